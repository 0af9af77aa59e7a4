// Links arrive from other apps, the Today widget, notifications and web
// pages: no URL may crash the router or the readers of the app's URL forms.
#include "app/HVQDeepLinkRouter.h"
#include "app/HVQURLScheme.h"

#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    if (auto url = core::URL::parse(text)) {
        (void)HVQDeepLinkRouter::fallbackURLForURL(url);
        (void)HVQDeepLinkRouter::hostIsHovaquinForURL(url);
        (void)HVQDeepLinkRouter::hostIsWhitelistedForURL(url);
        (void)HVQDeepLinkRouter::shouldDisplayNativelyForURL(url);
        (void)HVQDeepLinkRouter::URLCanBeHVQAsset(url);
        (void)HVQDeepLinkRouter::sectionForURL(url);
        (void)isTodayWidgetDeepLinkURL(*url);
        (void)todayWidgetDeepLinkUniqueSectionFeedName(*url);
        (void)todayWidgetDeepLinkArticleURLString(*url);
        (void)todayWidgetDeepLinkReferringSource(*url);
        (void)isPresentLoginURL(*url);
        (void)isPresentNotificationsViewURL(*url);
        (void)hasInAppDeeplinkURLPrefix(*url);
        (void)containsNewsSectionNavigationParameter(*url);
        (void)safariURL(*url);
        (void)URLByAppendingAppShareAttribution(*url);
        (void)firstComponentOfFirstQueryParameter(*url);
    }
    // The same bytes as launch options.
    if (auto options = core::Json::parse(text))
        (void)HVQDeepLinkURLParser::deepLinkURLWithLaunchOptions(options.value());
    return 0;
}
