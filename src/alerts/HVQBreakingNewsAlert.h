#pragma once

#include "platform/core/Coding.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQSection;

inline constexpr std::string_view HVQBreakingNewsAlertArticleUpdateNotification
    = "HVQBreakingNewsAlertArticleUpdateNotification";
// The payload key under which the delivery adds the action the reader chose.
inline constexpr std::string_view HVQBreakingNewsAlertActionIdentifierKey = "UIUserNotificationActionIdentifier";

// A breaking-news alert: read from a push payload (every field typed, a
// field of the wrong type counting as absent, so no payload from outside
// can make the handling misread or crash), whether it is still current, and
// its fetched article. Alerts waiting for their article are kept in a keyed
// archive; it carries the asset id too, so a kept alert can still be served.
class HVQBreakingNewsAlert : public core::Coding {
public:
    enum class ActionType : int { None = 0, Share = 1, SaveForLater = 2, LoginAndSave = 3 };
    // How the app handles it: an invalid alert goes down the deep-link path.
    enum class Kind : int { Invalid, DeepLinking, WebPage, Article };

    // The whole payload as delivered.
    explicit HVQBreakingNewsAlert(core::Value const& payload);
    // An alert from its "aps" dictionary alone: the text only from an "alert" string.
    static HVQBreakingNewsAlert withAPSDictionary(core::Value const& aps);
    HVQBreakingNewsAlert(std::string title, std::string articleURL);
    explicit HVQBreakingNewsAlert(core::KeyedUnarchiver& coder);

    std::string_view archiveClassName() const override { return "HVQBreakingNewsAlert"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    // The payload it was read from (an empty dictionary for other alerts).
    core::Value const& payload() const { return m_payload; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::optional<core::URL> const& articleURL() const { return m_articleURL; }
    void setArticleURL(std::optional<core::URL> url) { m_articleURL = std::move(url); }
    // The alert's identifier where one was given (the canned testing alert).
    std::optional<std::string> const& GUID() const { return m_GUID; }
    void setGUID(std::optional<std::string> guid) { m_GUID = std::move(guid); }
    std::optional<std::int64_t> const& assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> id) { m_assetID = id; }
    std::string const& alertText() const { return m_alertText; }
    void setAlertText(std::string text) { m_alertText = std::move(text); }
    std::string const& publishedDateText() const { return m_publishedDateText; }
    void setPublishedDateText(std::string text) { m_publishedDateText = std::move(text); }
    double timeSinceUNIXEpoch() const { return m_timeSinceUNIXEpoch; }
    void setTimeSinceUNIXEpoch(double seconds) { m_timeSinceUNIXEpoch = seconds; }
    std::optional<std::string> const& sectionString() const { return m_sectionString; }
    void setSectionString(std::optional<std::string> name) { m_sectionString = std::move(name); }
    std::string const& sectionUniqueFeedName() const { return m_sectionUniqueFeedName; }
    void setSectionUniqueFeedName(std::string name) { m_sectionUniqueFeedName = std::move(name); }
    std::vector<std::string> const& forcedSubscriptions() const { return m_forcedSubscriptions; }
    std::optional<core::URL> const& webViewURL() const { return m_webViewURL; }
    void setWebViewURL(std::optional<core::URL> url) { m_webViewURL = std::move(url); }
    // A "deeplink" that is not a web page: opened through the system.
    std::optional<core::URL> const& deeplinkURL() const { return m_deeplinkURL; }
    std::string const& notificationActionIdentifier() const { return m_notificationActionIdentifier; }
    void setNotificationActionIdentifier(std::string identifier)
    {
        m_notificationActionIdentifier = std::move(identifier);
    }
    // The open action's title: the payload's "action", else "View Story"
    // ("View" for a deep link), stored once asked.
    std::string const& actionTitle() const;
    void setActionTitle(std::string title) { m_actionTitle = std::move(title); }

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    // Stores a newly fetched article and marks whether it differs from the
    // one held before; an article read before stays read only when unchanged.
    void setArticle(std::shared_ptr<HVQArticle> article);
    bool bodyUnchangedInNewArticle(HVQArticle const* article) const;
    bool headlineUnchangedInNewArticle(HVQArticle const* article) const;
    bool bylineUnchangedInNewArticle(HVQArticle const* article) const;
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isLinked() const { return m_linked; }
    void setLinked(bool linked) { m_linked = linked; }
    bool articleChangedOnLatestFetch() const { return m_articleChanged; }
    void setArticleChangedOnLatestFetch(bool changed) { m_articleChanged = changed; }

    // Text, publication date and time, and an asset id or a web page.
    bool isValid() const;
    bool shouldUseWebView() const { return m_webViewURL.has_value(); }
    ActionType notificationActionType() const;
    bool hasDeepLinkingTarget() const;
    Kind kind() const;
    // The loaded section the alert names (the international one in that
    // edition), else the current edition's top news.
    std::shared_ptr<HVQSection> section() const;
    std::string alertViewTitle() const;

    // The configured display time (10 minutes when none) and article length
    // limit (2000 when none).
    static double maximumDisplayTimeInSeconds();
    static std::uint64_t maximumArticleLengthForActiveAlerts();
    bool ageIsWithinExpirationPeriod() const;
    bool articleIsWithinLengthLimit() const;
    bool shouldShowExpiredBreakingNewsAlert() const;
    bool shouldIndicateUpdated() const;

    // Same class and same asset id.
    bool isEqual(HVQBreakingNewsAlert const& other) const { return m_assetID == other.m_assetID; }
    std::size_t hash() const;
    std::string description() const;

private:
    HVQBreakingNewsAlert() = default;
    void readAPS(core::Value const& aps, bool alertStringOnly);

    core::Value m_payload = core::Value::dictionary({});
    std::string m_title;
    std::optional<core::URL> m_articleURL;
    std::shared_ptr<HVQArticle> m_article;
    bool m_active = true;
    std::optional<std::int64_t> m_assetID;
    std::optional<std::string> m_GUID;
    std::string m_alertText;
    std::string m_publishedDateText;
    double m_timeSinceUNIXEpoch = 0;
    std::optional<std::string> m_sectionString;
    std::string m_sectionUniqueFeedName;
    std::vector<std::string> m_forcedSubscriptions;
    std::optional<core::URL> m_webViewURL;
    std::optional<core::URL> m_deeplinkURL;
    mutable std::string m_actionTitle;
    std::string m_notificationActionIdentifier;
    bool m_linked = false;
    bool m_articleChanged = false;
};
