/*
 * Keeps an ordered mix of articles and media for the top of a front, with one media item as its
 * lead, and lets subclasses change how it presents itself.
 */
#pragma once

#include "model/HVQMultimedia.h"

// A forward declaration is enough here, as only shared pointers to articles are named; the cast in
// the .cpp needs the full type.
class HVQArticle;

// Items shown together at the top of a front.
class HVQSectionCollection : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQSectionCollection";

    HVQSectionCollection() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Articles and media items, in order.
    std::vector<std::shared_ptr<HVQAsset>> const& packageItems() const { return m_packageItems; }
    void setPackageItems(std::vector<std::shared_ptr<HVQAsset>> value) { m_packageItems = std::move(value); }
    std::shared_ptr<HVQMultimedia> const& primaryMultimedia() const { return m_primaryMultimedia; }
    void setPrimaryMultimedia(std::shared_ptr<HVQMultimedia> value) { m_primaryMultimedia = std::move(value); }

    // Null when no primary media was set, so callers have to check. A subclass may choose another
    // item.
    virtual std::shared_ptr<HVQMultimedia> sectionFrontMedia() const { return m_primaryMultimedia; }
    virtual bool isPackage() const { return false; }
    // The articles among the items, in order.
    std::vector<std::shared_ptr<HVQArticle>> articles() const;

protected:
    void encodeCollectionWithCoder(core::KeyedArchiver&) const;
    void initCollectionWithCoder(core::KeyedUnarchiver&);

private:
    std::vector<std::shared_ptr<HVQAsset>> m_packageItems;
    std::shared_ptr<HVQMultimedia> m_primaryMultimedia;
};
