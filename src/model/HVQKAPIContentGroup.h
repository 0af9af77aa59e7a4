/*
 * Holds one group of feed assets with its section labels and article limits, as plain storage in
 * which no setter checks or changes another field.
 */
#pragma once

#include "model/HVQKAPIAsset.h"

// A content group (0) or what-you-missed strip (1) as the content API gives it.
class HVQKAPIContentGroup {
public:
    // A plain int, 0 until set, so a feed number other than 0 or 1 is kept as it came.
    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }
    std::string const& displayName() const { return m_displayName; }
    void setDisplayName(std::string value) { m_displayName = std::move(value); }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string value) { m_sectionUniqueFeedName = std::move(value); }
    std::string const& sectionTitlePrefix() const { return m_sectionTitlePrefix; }
    void setSectionTitlePrefix(std::string value) { m_sectionTitlePrefix = std::move(value); }
    // The limits are stored, not applied: with a maximum of 3 and five articles set, articles()
    // still gives five.
    int minimumArticles() const { return m_minimumArticles; }
    void setMinimumArticles(int value) { m_minimumArticles = value; }
    int maximumArticles() const { return m_maximumArticles; }
    void setMaximumArticles(int value) { m_maximumArticles = value; }
    // Shared owners of articles and media items alike, in the order given. Setting replaces the
    // whole list, and neither nulls nor duplicates are filtered out.
    std::vector<std::shared_ptr<HVQKAPIAsset>> const& articles() const { return m_articles; }
    void setArticles(std::vector<std::shared_ptr<HVQKAPIAsset>> value) { m_articles = std::move(value); }
    std::vector<std::shared_ptr<HVQKAPIAsset>> const& whatYouMissedArticles() const { return m_whatYouMissedArticles; }
    void setWhatYouMissedArticles(std::vector<std::shared_ptr<HVQKAPIAsset>> value)
    {
        m_whatYouMissedArticles = std::move(value);
    }

private:
    int m_groupType = 0;
    std::string m_displayName;
    std::string m_sectionUniqueFeedName;
    std::string m_sectionTitlePrefix;
    int m_minimumArticles = 0;
    int m_maximumArticles = 0;
    std::vector<std::shared_ptr<HVQKAPIAsset>> m_articles;
    // Kept apart from m_articles whatever m_groupType says, so changing the type moves nothing
    // between the lists.
    std::vector<std::shared_ptr<HVQKAPIAsset>> m_whatYouMissedArticles;
};
