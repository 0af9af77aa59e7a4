#pragma once

#include "extensions/HVQWatchArticle.h"

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/gfx/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVQNetworkClient;
namespace core {
class OperationQueue;
}
namespace net {
class URLRequest;
}

inline constexpr std::string_view HVQWatchFeedAccessPath = "/mobile/v1/json/watch";
inline constexpr std::string_view HVQWatchFeedErrorDomain = "com.hovaquin.HVQWatchFeedDownloader";

using HVQWatchArticles = std::vector<std::shared_ptr<HVQWatchArticle>>;

// Fetches the Watch feed with the CDN access cookie of its path.
class HVQWatchFeedDownloader {
public:
    explicit HVQWatchFeedDownloader(std::shared_ptr<HVQNetworkClient> networkClient);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    // (the feed's root object, none) or (none, the error); on the client's threads.
    void downloadWatchFeedWithCompletion(
        std::function<void(std::optional<core::Value>, core::Error const*)> completion);

    // The feed URL, or the demo feed's in demo-feed mode.
    static std::optional<core::URL> watchFeedURL();
    static std::optional<net::URLRequest> URLRequestForWatchFeedURL(std::optional<core::URL> const& url);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};

// The feed's JSON into Watch records; never fails, mistyped keys read as absent.
class HVQWatchFeedParser {
public:
    static void parseWatchArticlesFromFeedDictionary(core::Value const& dictionary,
        std::function<void(HVQWatchArticles const&, core::Error const*)> const& completion);
    static std::shared_ptr<HVQWatchArticle> watchArticleForArticleDictionary(core::Value const& dictionary);
    // Bullet lists are flattened into their place, to any depth.
    static std::vector<std::shared_ptr<HVQWatchArticleElement>> articleElementsForElementDictionaries(
        core::Value const& dictionaries);
    static std::shared_ptr<HVQWatchArticleElement> watchArticleElementForElementDictionary(
        core::Value const& dictionary);
    static std::optional<gfx::Color> colorFromDictionary(core::Value const& dictionary);
};

// Downloads the picture of every element.
class HVQWatchArticleImageDownloader {
public:
    explicit HVQWatchArticleImageDownloader(std::shared_ptr<HVQNetworkClient> networkClient);

    // Once, after every element of every article reported: the same articles
    // and the first error of any picture (none when all came). The reports
    // run on the one-at-a-time completion queue.
    void downloadImagesForWatchArticles(
        HVQWatchArticles articles, std::function<void(HVQWatchArticles const&, core::Error const*)> completion);
    void downloadImageForWatchArticleElement(HVQWatchArticleElement const& element,
        std::function<void(std::shared_ptr<gfx::Image const>, core::Error const*)> completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    // Serial: the pictures' reports and the count of those still out run on it alone.
    std::shared_ptr<core::OperationQueue> m_completionQueue;
};
