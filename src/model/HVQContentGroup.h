/*
 * Holds a list of assets with its titles and its article limits, and serves as the base for groups
 * that supply their list differently. Readers go through the virtual articles(), while the setter
 * and the group coding helpers work on the private member.
 */
#pragma once

#include "model/HVQAsset.h"

class HVQArticle;

// A strip of items from other sections (the phone's carousel).
class HVQContentGroup : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQContentGroup";

    HVQContentGroup() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Returns a new vector that shares the assets: reordering the result leaves the group alone,
    // but changing an asset is seen by both. For an iterator pair, keep the result in a variable,
    // as two calls give two vectors.
    virtual std::vector<std::shared_ptr<HVQAsset>> articles() const { return m_articles; }
    void setArticles(std::vector<std::shared_ptr<HVQAsset>> value) { m_articles = std::move(value); }
    std::string const& sectionTitlePrefix() const { return m_sectionTitlePrefix; }
    void setSectionTitlePrefix(std::string value) { m_sectionTitlePrefix = std::move(value); }
    std::string const& displayName() const { return m_displayName; }
    void setDisplayName(std::string value) { m_displayName = std::move(value); }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string value) { m_sectionUniqueFeedName = std::move(value); }
    // The limits are only stored here; neither articles() nor setArticles() applies them.
    int minimumArticles() const { return m_minimumArticles; }
    void setMinimumArticles(int value) { m_minimumArticles = value; }
    int maximumArticles() const { return m_maximumArticles; }
    void setMaximumArticles(int value) { m_maximumArticles = value; }

    // The articles of the group the pager can swipe to: no interactives.
    std::vector<std::shared_ptr<HVQArticle>> swipeableArticles() const;

protected:
    void encodeGroupWithCoder(core::KeyedArchiver&) const;
    void initGroupWithCoder(core::KeyedUnarchiver&);

private:
    std::vector<std::shared_ptr<HVQAsset>> m_articles;
    std::string m_sectionTitlePrefix;
    std::string m_displayName;
    std::string m_sectionUniqueFeedName;
    int m_minimumArticles = 0;
    int m_maximumArticles = 0;
};
