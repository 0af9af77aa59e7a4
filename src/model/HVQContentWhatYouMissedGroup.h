#pragma once

#include "model/HVQContentGroup.h"

// The "in case you missed it" strip of the top news front.
class HVQContentWhatYouMissedGroup : public HVQContentGroup {
public:
    static constexpr std::string_view archiveName = "HVQContentWhatYouMissedGroup";

    HVQContentWhatYouMissedGroup() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::vector<std::shared_ptr<HVQAsset>> const& whatYouMissedArticles() const { return m_whatYouMissedArticles; }
    void setWhatYouMissedArticles(std::vector<std::shared_ptr<HVQAsset>> value)
    {
        m_whatYouMissedArticles = std::move(value);
    }

    // A copy of the strip's articles, in order and uncapped.
    std::vector<std::shared_ptr<HVQAsset>> articles() const override { return m_whatYouMissedArticles; }
    // At most maximumArticles (0: no cap), none when fewer than minimumArticles.
    std::vector<std::shared_ptr<HVQAsset>> articlesForSectionFront() const;
    // Drops read and dismissed articles; saves the top news section when any went.
    void updateSectionFrontArticles();
    void dismissArticle(std::shared_ptr<HVQArticle> const& article);

private:
    void saveTopNewsSection() const;

    std::vector<std::shared_ptr<HVQAsset>> m_whatYouMissedArticles;
};
