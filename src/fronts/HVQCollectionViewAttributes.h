#pragma once

#include "fronts/HVQFrontConstants.h"
#include "model/HVQModelObject.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/Attributes.h"
#include "platform/ui/CollectionViewLayout.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Keys of a front record's user info, with the type stored under each.
// HVQCustomAttributes: text attributes by article field name.
inline constexpr std::string_view HVQTextKitCustomAttributesKey = "textKitCustomAttributes";
// std::vector<std::string>: the article fields to show, in order.
inline constexpr std::string_view HVQFieldsKey = "fields";
// double: column width of a multimedia item.
inline constexpr std::string_view HVQWidthKey = "width";
// bool: YES for the slots of a package.
inline constexpr std::string_view HVQIsPackageCellKey = "isPackageCell";
// std::shared_ptr<HVQMultimediaSectionFrontItem>: the multimedia item record.
inline constexpr std::string_view HVQiPadMultimediaSectionFrontItemKey = "HVQiPadMultimediaSectionFrontItemKey";
// gfx::Color: the colour of a rule.
inline constexpr std::string_view HVQRuleColorKey = "color";
// std::string: the headline of a package banner (the record's object is
// typed as a model object, so the text rides here).
inline constexpr std::string_view HVQBannerHeadlineKey = "bannerHeadline";

// The article field names of the front cells.
namespace HVQArticleField {
inline constexpr std::string_view Headline = "headline";
inline constexpr std::string_view SubHeadline = "subHeadline";
inline constexpr std::string_view Kicker = "kicker";
inline constexpr std::string_view Summary = "summary";
inline constexpr std::string_view Byline = "byline";
inline constexpr std::string_view Timestamp = "timestamp";
}

// Text attributes by article field name (the cells' headers name it too).
using HVQCustomAttributes = std::map<std::string, text::Attributes, std::less<>>;

// The per-element extras of a front record: values of any type by key, as a
// dictionary of objects holds them. Readers ask for the type the key list
// above gives; a value of another type reads as absent.
class HVQUserInfo {
public:
    HVQUserInfo() = default;

    template<class T> void set(std::string_view key, T value)
    {
        m_values.insert_or_assign(std::string(key), std::any(std::move(value)));
    }
    template<class T> T const* find(std::string_view key) const
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    bool contains(std::string_view key) const { return m_values.find(key) != m_values.end(); }
    bool remove(std::string_view key);
    bool empty() const { return m_values.empty(); }
    std::size_t size() const { return m_values.size(); }
    // Keys in sorted order, for tools and logs.
    std::vector<std::string> keys() const;

private:
    std::map<std::string, std::any, std::less<>> m_values;
};

// The attribute record of every element of the tablet front: cells, banners,
// ad slots, rules, headers, footers and section backgrounds.
class HVQCollectionViewAttributes : public ui::CollectionViewLayoutAttributes {
public:
    HVQCollectionViewAttributes() = default;

    static std::shared_ptr<HVQCollectionViewAttributes> forCell(ui::IndexPath indexPath);
    static std::shared_ptr<HVQCollectionViewAttributes> forSupplementaryView(std::string kind, ui::IndexPath indexPath);

    // A copy keeps the record's class and its extras, so an element handed a
    // copy during an update still knows what it shows. Equality stays the
    // platform's, over the platform's fields only.
    std::shared_ptr<ui::CollectionViewLayoutAttributes> copy() const override
    {
        return std::make_shared<HVQCollectionViewAttributes>(*this);
    }

    bool isCell() const { return category == ui::CollectionElementCategory::Cell; }
    bool isSupplementaryView() const { return category == ui::CollectionElementCategory::SupplementaryView; }

    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string value) { m_identifier = std::move(value); }
    std::shared_ptr<HVQUserInfo const> const& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<HVQUserInfo const> value) { m_userInfo = std::move(value); }
    gfx::EdgeInsets insets() const { return m_insets; }
    void setInsets(gfx::EdgeInsets value) { m_insets = value; }
    // Every item a front shows is a model object; the data source tells
    // the kinds apart by class. A banner's headline text is in its user info.
    std::shared_ptr<HVQModelObject> const& object() const { return m_object; }
    void setObject(std::shared_ptr<HVQModelObject> value) { m_object = std::move(value); }
    std::shared_ptr<HVQModelObject> const& representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<HVQModelObject> value) { m_representedObject = std::move(value); }

    // The user-info value of key and type T, or null.
    template<class T> T const* userInfoValue(std::string_view key) const
    {
        return m_userInfo ? m_userInfo->find<T>(key) : nullptr;
    }

private:
    // Empty stands for nil: no element has an empty reuse identifier.
    std::string m_identifier;
    std::shared_ptr<HVQUserInfo const> m_userInfo;
    gfx::EdgeInsets m_insets = HVQSectionFrontDefaultInsets;
    std::shared_ptr<HVQModelObject> m_object;
    std::shared_ptr<HVQModelObject> m_representedObject;
};

using HVQCollectionViewAttributesList = std::vector<std::shared_ptr<HVQCollectionViewAttributes>>;
