#pragma once

#include <memory>
#include <string_view>

class HVQArticle;

inline constexpr std::string_view HVQReloadRecentlyViewedSectionNotification
    = "HVQReloadRecentlyViewedSectionNotification";
inline constexpr std::string_view HVQRecentlyViewedSectionChangedArticleKey
    = "HVQRecentlyViewedSectionChangedArticleKey";

// The recently viewed section's notice: posted on the main queue whenever
// an article or media item is added or removed or the list is cleared, the
// changed article (when there is one) as the notification's payload.
class HVQRecentlyViewedSection {
public:
    static void postReloadForArticle(std::shared_ptr<HVQArticle const> article);
};
