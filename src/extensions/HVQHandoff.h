#pragma once

#include "platform/core/Value.h"
#include "platform/system/UserActivity.h"

#include <memory>
#include <string>
#include <string_view>

class HVQArticle;
class HVQSection;

inline constexpr std::string_view HVQHandoffArticleViewingActivityType = "com.hovaquin.viewing.article";
inline constexpr std::string_view HVQHandoffArticleViewingActivityTitle = "Viewing Article";

// The activity an article screen advertises, so that another device of the
// reader continues the article in the app or in a browser.
class HVQHandoff {
public:
    // Of the article-viewing type, titled "Viewing Article".
    static std::shared_ptr<sys::UserActivity> newArticleViewingActivityWithDelegate(
        std::weak_ptr<sys::UserActivityDelegate> delegate);
    // Adds "url", "section" (the feed name) and "sourceType" (2 on the
    // tablet interface, 3 on the phone's) to the user info, leaving out
    // what is absent, and makes the web page URL the article's with the
    // hand-off query parameters.
    static void updateArticleUserActivity(
        sys::UserActivity& activity, HVQArticle const* article, HVQSection const* section);
    // "hvqsrc" and "hvqprod" of the interface in use.
    static core::Value queryParametersForWebHandoff();
    // Where a continued activity was made, as the "Handoff" event names it:
    // "Web", "iPadApp", "iPhoneApp", "Watch", "Spotlight Search", else "Unspecified".
    static std::string analyticsSourceAttributeForSourceType(unsigned sourceType);
};
