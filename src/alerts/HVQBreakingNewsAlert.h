#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQArticle;

inline constexpr std::string_view HVQBreakingNewsAlertArticleUpdateNotification
    = "HVQBreakingNewsAlertArticleUpdateNotification";

// A breaking-news alert: its text, whether it is still current, and its
// fetched article. Alerts waiting for their article are kept in a keyed
// archive; it carries the asset id too, so a kept alert can still be served.
class HVQBreakingNewsAlert : public core::Coding {
public:
    HVQBreakingNewsAlert(std::string title, std::string articleURL);
    explicit HVQBreakingNewsAlert(core::KeyedUnarchiver& coder);

    std::string_view archiveClassName() const override { return "HVQBreakingNewsAlert"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    std::string const& title() const { return m_title; }
    std::string const& articleURL() const { return m_articleURL; }
    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle> article) { m_article = std::move(article); }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    std::optional<std::int64_t> const& assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> id) { m_assetID = id; }
    std::string const& alertText() const { return m_alertText; }
    void setAlertText(std::string text) { m_alertText = std::move(text); }
    std::string const& publishedDateText() const { return m_publishedDateText; }
    void setPublishedDateText(std::string text) { m_publishedDateText = std::move(text); }
    double timeSinceUNIXEpoch() const { return m_timeSinceUNIXEpoch; }
    void setTimeSinceUNIXEpoch(double seconds) { m_timeSinceUNIXEpoch = seconds; }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string name) { m_sectionUniqueFeedName = std::move(name); }
    bool isLinked() const { return m_linked; }
    void setLinked(bool linked) { m_linked = linked; }
    bool articleChangedOnLatestFetch() const { return m_articleChanged; }
    // Text, publication date and time, and an asset id to fetch the article by.
    bool isValid() const
    {
        return !m_alertText.empty() && !m_publishedDateText.empty() && m_timeSinceUNIXEpoch != 0 && m_assetID;
    }
    void setArticleChangedOnLatestFetch(bool changed) { m_articleChanged = changed; }

private:
    std::string m_title;
    std::string m_articleURL;
    std::shared_ptr<HVQArticle> m_article;
    bool m_active = true;
    std::optional<std::int64_t> m_assetID;
    std::string m_alertText;
    std::string m_publishedDateText;
    double m_timeSinceUNIXEpoch = 0;
    std::string m_sectionUniqueFeedName;
    bool m_linked = false;
    bool m_articleChanged = false;
};
