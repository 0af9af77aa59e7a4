#pragma once

#include <memory>
#include <string_view>

class HVQArticle;
class HVQArticleProvider;

inline constexpr std::string_view HVQArticleDownloadedNotification = "HVQArticleDownloadedNotification";
inline constexpr std::string_view HVQArticleNotFoundNotification = "HVQArticleNotFoundNotification";

// Fetches found articles' content. The result is a notification on the main
// queue whose payload is the article: the fetched one
// ("HVQArticleDownloadedNotification") or the one given
// ("HVQArticleNotFoundNotification").
class HVQSearchManager {
public:
    static HVQSearchManager& sharedSearchManager();
    static void resetForTesting();

    // Through the article provider by the article's URL, not looking locally.
    void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article);
    void setArticleProvider(std::shared_ptr<HVQArticleProvider> provider) { m_articleProvider = std::move(provider); }

private:
    std::shared_ptr<HVQArticleProvider> m_articleProvider;
};
