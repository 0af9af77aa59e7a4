#pragma once

#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HVQArticle;
class HVQArticleProvider;
class HVQNetworkClient;
class HVQSection;

namespace core {
class Operation;
class OperationQueue;
}

inline constexpr std::string_view HVQArticleDownloadedNotification = "HVQArticleDownloadedNotification";
inline constexpr std::string_view HVQArticleNotFoundNotification = "HVQArticleNotFoundNotification";
inline constexpr std::string_view HVQSearchManagerErrorDomain = "HVQSearchManagerError";

enum HVQSearchType : std::int64_t {
    HVQSearchTypeLocal = 0,
    HVQSearchTypeWeb = 1,
    HVQSearchTypeWebFollowUp = 2,
};

// The query was too short, or a search found nothing.
inline constexpr std::int64_t HVQSearchErrorNoResults = 1;
// A site-search request failed.
inline constexpr std::int64_t HVQSearchErrorRequestFailed = 3;

class HVQSearchDelegate {
public:
    virtual ~HVQSearchDelegate() = default;
    // A non-empty list in the search order, each article's searchRank set.
    virtual void searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const& articles, HVQSearchType type) = 0;
    virtual void searchFailedWithError(core::Error const& error, HVQSearchType type) = 0;
};

// An article with the rank a search gave it. searchRank lives on the shared
// article, which later searches overwrite, so results keep their own.
struct HVQArticleSearchResult {
    double searchRank = 0;
    std::shared_ptr<HVQArticle> article;
};

// Finds articles: in the sections on the device, as the reader types, and
// through the publisher's paged site search; fetches a found article's
// content. Called on the main thread; results reach the delegate on the main
// queue.
class HVQSearchManager : public std::enable_shared_from_this<HVQSearchManager> {
public:
    static constexpr std::size_t maximumLocalResults = 20;
    static constexpr double firstWebSearchRank = 10000;
    // The lower bound of publication dates sent to the services (yyyymmdd).
    static constexpr std::int64_t webSearchBeginDate = 20111101;

    static std::shared_ptr<HVQSearchManager> sharedSearchManager();
    static void resetForTesting();
    static std::string_view errorDomain() { return HVQSearchManagerErrorDomain; }

    HVQSearchManager(std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQArticleProvider> provider);
    ~HVQSearchManager();
    HVQSearchManager(HVQSearchManager const&) = delete;
    HVQSearchManager& operator=(HVQSearchManager const&) = delete;

    std::shared_ptr<HVQSearchDelegate> delegate() const { return weakDelegate().lock(); }
    void setDelegate(std::weak_ptr<HVQSearchDelegate> delegate)
    {
        std::lock_guard lock(m_delegateMutex);
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<HVQArticleProvider> const& articleProvider() const { return m_articleProvider; }
    void setArticleProvider(std::shared_ptr<HVQArticleProvider> provider) { m_articleProvider = std::move(provider); }

    // 0 the CSE service, 1 the ADD service, 2 web search off; read anew each time.
    static std::int64_t searchProvider();

    void searchForKeyword(std::string const& keyword, HVQSearchType type);
    void cancelCurrentSearches();
    void emptyLocalSearchResultsCache();

    // Local search.
    void searchLocally(std::string const& keyword);
    struct Tokens {
        std::vector<std::string> tokens; // lower-cased, replacements applied
        std::size_t wordCount = 0;
    };
    static Tokens tokensForKeyword(std::string_view keyword);
    // 16 headline, 16 sub-headline, 8 byline, 4 body, 2 kicker, -1 none: the
    // first field whose first case-insensitive occurrence of the lower-cased
    // needle starts a word. cancelled is asked between fields.
    static int relevanceFactorForString(
        std::string_view lowercasedNeedle, HVQArticle const& article, std::function<bool()> const& cancelled = {});
    // Ranks and orders the sections' searchable articles for the keyword,
    // without touching the articles. cancelled is asked before each section,
    // article and token; a cancelled run returns none.
    static std::optional<std::vector<HVQArticleSearchResult>> rankedResults(std::string_view keyword,
        std::vector<std::shared_ptr<HVQSection>> const& sections, std::function<bool()> const& cancelled = {});
    void cacheResults(std::vector<HVQArticleSearchResult> results, std::string const& searchString);
    std::vector<HVQArticleSearchResult> cachedResultsForString(std::string const& searchString) const;

    // Web search.
    void startNewSearchFromServer(std::string const& query);
    void followUpSearchFromServer();
    std::string searchBaseURLString() const;
    // The request URL of one page for a provider; the query escaped as a URI component.
    static std::string webSearchURLString(
        std::string const& baseURLString, std::int64_t provider, std::string_view query, std::int64_t page);
    // One response read into articles in the service's order, ranks handed
    // out from nextRank on (advanced past every article made); thumbnails to
    // spare are added to mediaToKeep.
    static std::vector<std::shared_ptr<HVQArticle>> articlesFromData(std::string_view data, std::int64_t provider,
        double& nextRank, std::map<std::string, bool>& mediaToKeep, std::string const& webSiteBaseURL);
    bool serverSearchInProgress() const;
    std::int64_t currentWebSearchPage() const;
    std::string currentSearchQuery() const;
    std::map<std::string, bool> mediaToKeep() const;

    // The exit of every search that ran to its end: on the main queue, a
    // non-empty list to searchCompleted, none to error 1.
    void resultsFound(std::vector<HVQArticleSearchResult> results, HVQSearchType type);

    // Found-article download: a notification on the main queue whose object
    // is the fetched article ("HVQArticleDownloadedNotification") or the one
    // given ("HVQArticleNotFoundNotification").
    void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article);
    static void postArticleFetchErrorWithArticle(std::shared_ptr<HVQArticle> const& article);

private:
    void startServerSearch();
    // On the main queue, unless stillCurrent says a newer search took over.
    void deliver(std::vector<HVQArticleSearchResult> results, HVQSearchType type, std::function<bool()> stillCurrent);
    void failOnMain(std::int64_t code, HVQSearchType type);
    std::weak_ptr<HVQSearchDelegate> weakDelegate() const
    {
        std::lock_guard lock(m_delegateMutex);
        return m_delegate;
    }

    // Set on the main thread, read by the search queues as they deliver.
    mutable std::mutex m_delegateMutex; // guards m_delegate
    std::weak_ptr<HVQSearchDelegate> m_delegate;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQArticleProvider> m_articleProvider;
    // Serial: one ranking of the local sections at a time, each new search
    // cancelling the one before; the results go to the main queue.
    std::shared_ptr<core::OperationQueue> m_localSearchQueue;
    // Serial: reads the web answers one at a time, in the order they came,
    // so the ranks follow the pages (the state it touches is under m_webMutex).
    std::shared_ptr<core::OperationQueue> m_webSearchQueue;
    core::ObserverToken m_sectionObserver;

    mutable std::mutex m_cacheMutex; // guards m_localSearchResultCache
    std::unordered_map<std::string, std::vector<HVQArticleSearchResult>> m_localSearchResultCache;

    // A search started later makes older answers stale: each local search
    // and each web search takes a new generation, and an answer of an older
    // one is dropped on arrival.
    std::atomic<std::uint64_t> m_localGeneration { 0 };

    mutable std::mutex m_webMutex; // guards the web-search state below
    std::uint64_t m_webGeneration = 0;
    std::string m_currentSearchQuery;
    std::int64_t m_currentWebSearchPage = 0;
    double m_currentWebSearchArticleRank = firstWebSearchRank;
    bool m_serverSearchInProgress = false;
    std::map<std::string, bool> m_mediaToKeep;
};
