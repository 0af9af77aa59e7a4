#pragma once

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQSection;

inline constexpr std::string_view HVQPushPayloadActionIdentifierKey = "UIUserNotificationActionIdentifier";

// The breaking-news push payload as the application delegate reads it:
// every field typed, a field of the wrong type counting as absent, so no
// payload from outside can make the handling misread or crash.
class HVQPushPayload {
public:
    enum class ActionType : int { None = 0, Share = 1, SaveForLater = 2, LoginAndSave = 3 };
    enum class Kind : int { Invalid, DeepLinking, WebPage, Article };

    // The whole payload as delivered.
    explicit HVQPushPayload(core::Value const& payload);
    // An alert from its "aps" dictionary alone: the text only from an "alert" string.
    static HVQPushPayload withAPSDictionary(core::Value const& aps);

    core::Value const& payload() const { return m_payload; }
    std::string const& alertText() const { return m_alertText; }
    std::string const& title() const { return m_title; }
    std::optional<std::string> const& sectionString() const { return m_sectionString; }
    std::vector<std::string> const& forcedSubscriptions() const { return m_tags; }
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    std::string const& pubDate() const { return m_pubDate; }
    double unixPubDate() const { return m_unixPubDate; }
    std::optional<core::URL> const& webViewURL() const { return m_webViewURL; }
    void setWebViewURL(std::optional<core::URL> url) { m_webViewURL = std::move(url); }
    std::optional<core::URL> const& articleURL() const { return m_articleURL; }
    // A "deeplink" that is not a web page: opened through the system.
    std::optional<core::URL> const& deeplinkURL() const { return m_deeplinkURL; }
    std::string const& actionIdentifier() const { return m_actionIdentifier; }

    // Text, publication date and time, and an article id or a web page.
    bool isValid() const;
    bool shouldUseWebView() const { return m_webViewURL.has_value(); }
    ActionType notificationActionType() const;
    std::string actionTitle() const;
    bool hasDeepLinkingTarget() const;
    Kind kind() const;
    // The loaded section the payload names, else the current edition's top news.
    std::shared_ptr<HVQSection> section() const;

    // The alert manager's fetch as the shell does it until the alert manager
    // exists: by asset id through a deep-link router, from the device only
    // when offline, typed "breakingNewsArticle". Valid alerts only.
    static void fetchArticleThroughRouter(HVQPushPayload const& alert,
        std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>
            completion);

private:
    HVQPushPayload() = default;
    void readAPS(core::Value const& aps, bool alertStringOnly);

    core::Value m_payload;
    std::string m_alertText;
    std::string m_title;
    std::optional<std::string> m_sectionString;
    std::vector<std::string> m_tags;
    std::optional<std::int64_t> m_assetID;
    std::string m_pubDate;
    double m_unixPubDate = 0;
    std::optional<core::URL> m_webViewURL;
    std::optional<core::URL> m_articleURL;
    std::optional<core::URL> m_deeplinkURL;
    std::string m_action;
    std::string m_actionIdentifier;
};
