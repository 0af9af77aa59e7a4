#pragma once

#include "foundation/HVQExternalLinks.h"

#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

// Every URL form the app recognises or builds for itself: its deep-link
// scheme with the Today widget's links, the fixed app commands, the
// external-browser prefix, the section-navigation parameter and the share
// attribution. Queries are read with parametersDictionary and written with
// URLWithURL.

inline constexpr std::string_view HVQDeepLinkScheme = "hovaquin";
inline constexpr std::string_view HVQTodayWidgetDeepLinkHost = "deeplink";
inline constexpr std::string_view HVQTodayWidgetDeepLinkSectionKey = "section";
inline constexpr std::string_view HVQTodayWidgetDeepLinkArticleKey = "article";
inline constexpr std::string_view HVQTodayWidgetDeepLinkSourceKey = "source";
inline constexpr std::string_view HVQDeepLinkReferringSource = "Deep Link";
inline constexpr std::string_view HVQPresentNotificationsViewURLString = "hovaquin://displayNotificationsView";
inline constexpr std::string_view HVQPresentLoginURLString = "com.hovaquin.mobile://displayLoginView";
inline constexpr std::string_view HVQInAppDeeplinkURLPrefix = "hovaquin://";
inline constexpr std::string_view HVQInAppMobileDeeplinkURLPrefix = "com.hovaquin.mobile://";
inline constexpr std::string_view HVQNewsSectionNavigationParameter = "hvqsection";
inline constexpr std::string_view HVQShareAttributionSourceKey = "hvqsrc";
inline constexpr std::string_view HVQShareAttributionProductKey = "hvqprod";

// --- Deep links and the Today widget's links

// The scheme is "hovaquin", in any letter case.
bool isDeepLinkURL(core::URL const& url);
// An app deep link whose host is "deeplink", in any letter case.
bool isTodayWidgetDeepLinkURL(core::URL const& url);
// The scheme is "http" or "https" exactly as written.
bool hasHttpOrHttpsScheme(core::URL const& url);
// Only a Today-widget link carries parameters; none for an empty key.
std::optional<std::string> deepLinkURLParameterValueForKey(core::URL const& url, std::string_view key);
std::optional<std::string> todayWidgetDeepLinkUniqueSectionFeedName(core::URL const& url);
// The "article" value, only when it reads as a URL.
std::optional<std::string> todayWidgetDeepLinkArticleURLString(core::URL const& url);
// The "source" value, "Deep Link" when it is empty or missing; none for a
// URL that is not a Today-widget link.
std::optional<std::string> todayWidgetDeepLinkReferringSource(core::URL const& url);
// "hovaquin://deeplink" with the parameters that are given.
core::URL URLForTodayWidgetDeepLinkingToSectionWithUniqueFeedName(std::optional<std::string> const& feedName,
    std::optional<std::string> const& articleURLString, std::optional<std::string> const& referringSource);

// --- In-app links, commands and parameters

// Begins "hovaquin://" or "com.hovaquin.mobile://", letter case as written.
bool hasInAppDeeplinkURLPrefix(core::URL const& url);
// The whole string equals the command, ignoring case.
bool isPresentLoginURL(core::URL const& url);
bool isPresentNotificationsViewURL(core::URL const& url);
bool containsNewsSectionNavigationParameter(core::URL const& url);
// "hvqsrc" and "hvqprod" set to the event tracker's identifier.
core::URL URLByAppendingAppShareAttribution(core::URL const& url);
// The first query piece up to its "="; none when that is empty.
std::optional<std::string> firstComponentOfFirstQueryParameter(core::URL const& url);

// Picks the deep link out of the launch options: an app deep link under the
// URL key, else the first continued user activity's search item or page.
class HVQDeepLinkURLParser {
public:
    static std::optional<core::URL> deepLinkURLWithLaunchOptions(core::Value const& launchOptions);
};
