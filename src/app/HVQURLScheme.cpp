/*
 * Recognises the app's own links, reads values out of them and builds new ones. The Today widget
 * readers all go through deepLinkURLParameterValueForKey, which answers only for a link with the
 * right scheme and host, so they need no check of their own unless they supply a default. The
 * functions that build links fall back to the URL they started from when parameters cannot be
 * added. The launch options parser uses the scheme test to choose between an opened URL and a
 * continued user activity.
 */
#include "app/HVQURLScheme.h"

#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/StringAdditions.h"
#include "network/HVQURLParameterHandling.h"

#include "platform/ui/Application.h"

#include <fmt/format.h>

namespace {

bool beginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The event tracker's identifier, by the interface the app runs under.
std::string eventTrackerIdentifier() { return isiPadUserInterface() ? "hvqcore-ipad" : "hvqcore-iphone"; }

}

bool isDeepLinkURL(core::URL const& url) { return isEqualToCaseInsensitiveString(url.scheme(), HVQDeepLinkScheme); }

bool isTodayWidgetDeepLinkURL(core::URL const& url)
{
    return isDeepLinkURL(url) && isEqualToCaseInsensitiveString(url.host(), HVQTodayWidgetDeepLinkHost);
}

bool hasHttpOrHttpsScheme(core::URL const& url)
{
    auto scheme = url.scheme();
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> deepLinkURLParameterValueForKey(core::URL const& url, std::string_view key)
{
    if (key.empty() || !isTodayWidgetDeepLinkURL(url))
        return std::nullopt;
    auto parameters = parametersDictionary(url);
    if (auto const* value = stringForKey(parameters, key))
        return std::string(*value);
    return std::nullopt;
}

std::optional<std::string> todayWidgetDeepLinkUniqueSectionFeedName(core::URL const& url)
{
    return deepLinkURLParameterValueForKey(url, HVQTodayWidgetDeepLinkSectionKey);
}

std::optional<std::string> todayWidgetDeepLinkArticleURLString(core::URL const& url)
{
    auto value = deepLinkURLParameterValueForKey(url, HVQTodayWidgetDeepLinkArticleKey);
    if (value && core::URL::parse(*value))
        return value;
    return std::nullopt;
}

std::optional<std::string> todayWidgetDeepLinkReferringSource(core::URL const& url)
{
    // The shared reader returns none both for a foreign URL and for a missing parameter. Without
    // this test a foreign URL would be given the default source too.
    if (!isTodayWidgetDeepLinkURL(url))
        return std::nullopt;
    auto value = deepLinkURLParameterValueForKey(url, HVQTodayWidgetDeepLinkSourceKey);
    if (value && !value->empty())
        return value;
    return std::string(HVQDeepLinkReferringSource);
}

core::URL URLForTodayWidgetDeepLinkingToSectionWithUniqueFeedName(std::optional<std::string> const& feedName,
    std::optional<std::string> const& articleURLString, std::optional<std::string> const& referringSource)
{
    auto base = *core::URL::parse(fmt::format("{}://{}", HVQDeepLinkScheme, HVQTodayWidgetDeepLinkHost));
    auto parameters = core::Value::dictionary({});
    // An absent argument adds no key, while an empty string is still set as a value.
    if (feedName)
        parameters.mutableDictionary().set(HVQTodayWidgetDeepLinkSectionKey, core::Value(*feedName));
    if (articleURLString)
        parameters.mutableDictionary().set(HVQTodayWidgetDeepLinkArticleKey, core::Value(*articleURLString));
    if (referringSource)
        parameters.mutableDictionary().set(HVQTodayWidgetDeepLinkSourceKey, core::Value(*referringSource));
    return URLWithURL(base, parameters).value_or(base);
}

bool hasInAppDeeplinkURLPrefix(core::URL const& url)
{
    auto const& text = url.absoluteString();
    return beginsWith(text, HVQInAppDeeplinkURLPrefix) || beginsWith(text, HVQInAppMobileDeeplinkURLPrefix);
}

bool isPresentLoginURL(core::URL const& url)
{
    // The whole address is compared, so the command with a query or path added is no longer
    // recognised.
    return isEqualToCaseInsensitiveString(url.absoluteString(), HVQPresentLoginURLString);
}

bool isPresentNotificationsViewURL(core::URL const& url)
{
    return isEqualToCaseInsensitiveString(url.absoluteString(), HVQPresentNotificationsViewURLString);
}

bool containsNewsSectionNavigationParameter(core::URL const& url)
{
    // Only the presence of the parameter counts; its value is not looked at.
    return parametersDictionary(url).find(HVQNewsSectionNavigationParameter) != nullptr;
}

core::URL URLByAppendingAppShareAttribution(core::URL const& url)
{
    // Under the iPad interface this gives "hvqsrc" the value "hvqcore-ipad-share" and "hvqprod"
    // the value "hvqcore-ipad".
    auto identifier = eventTrackerIdentifier();
    auto parameters = core::Value::dictionary({ { HVQShareAttributionSourceKey, core::Value(identifier + "-share") },
        { HVQShareAttributionProductKey, core::Value(identifier) } });
    return URLWithURL(url, parameters).value_or(url);
}

std::optional<std::string> firstComponentOfFirstQueryParameter(core::URL const& url)
{
    auto const& query = url.query();
    if (!query)
        return std::nullopt;
    std::string_view piece = *query;
    // From "a=1&b=2" the first cut leaves "a=1" and the second "a". A piece without "=" is kept
    // whole. "=1&b=2" gives none, as later pieces are not tried.
    piece = piece.substr(0, piece.find('&'));
    piece = piece.substr(0, piece.find('='));
    if (piece.empty())
        return std::nullopt;
    return std::string(piece);
}

std::optional<core::URL> HVQDeepLinkURLParser::deepLinkURLWithLaunchOptions(core::Value const& launchOptions)
{
    auto const* options = launchOptions.asDictionary();
    if (!options || options->empty())
        return std::nullopt;
    if (auto const* string = stringForKey(*options, ui::ApplicationLaunchOptionsURLKey)) {
        // A URL that does not parse or has another scheme does not end the search; the user
        // activity is looked at next.
        if (auto url = core::URL::parse(*string); url && isDeepLinkURL(*url))
            return url;
    }
    auto const* activities = dictionaryForKey(*options, ui::ApplicationLaunchOptionsUserActivityDictionaryKey);
    if (!activities)
        return std::nullopt;
    // The first value that reads as an activity decides the result, even when that result is none.
    // Values that are not activities are passed over. What is returned from here need not have the
    // app's scheme, so callers must also handle web addresses.
    for (auto const& [key, value] : *activities) {
        auto activity = ui::userActivityFromValue(value);
        if (!activity)
            continue;
        // A search item's identifier is the article's address.
        if (auto const* identifier = stringForKey(activity->userInfo, ui::SearchableItemActivityIdentifier);
            identifier && !identifier->empty())
            return core::URL::parse(*identifier);
        if (activity->webpageURL)
            return core::URL::parse(*activity->webpageURL);
        return std::nullopt;
    }
    return std::nullopt;
}
