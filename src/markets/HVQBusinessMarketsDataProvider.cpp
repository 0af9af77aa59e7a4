/*
 * Supplies the list of market indexes: the cached answer fills it at construction, fetchData gets
 * a new one through the base class, and a block on the main queue swaps the parsed result in. The
 * request address is put together from a per-process override, the stored settings or the endpoint
 * table. Date, staleness and cache path go to the base class under one shared feed description, so
 * they belong to the feed and not to an instance. Two separate mutexes guard the override, shared
 * by the process, and each instance's list.
 */
#include "markets/HVQBusinessMarketsDataProvider.h"

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

// In seconds; an age of exactly 7200 still counts as recent.
constexpr double offlineShowInterval = 7200;

// Guards serviceBase.
std::mutex serviceBaseMutex;
std::optional<std::string> serviceBase; // guarded by serviceBaseMutex

// An empty stored string counts as not set, so the endpoint table's value is used for it too.
std::string setting(std::string_view key, std::string_view endpoint)
{
    if (auto stored = core::UserDefaults::standard().objectForKey(key).asString(); stored && !stored->empty())
        return std::string(*stored);
    return HVQRouter::endpoint(endpoint);
}

// The cached body goes through the same parser as a fresh one; without a cached answer the list
// starts empty.
std::vector<std::shared_ptr<HVQBusinessMarket>> cachedMarkets()
{
    auto cached = HVQNativeInteractiveDataFetcher::cachedJSONDictionary(HVQBusinessMarketsDataProvider::feed());
    return cached ? HVQBusinessMarketsDataProvider::marketsWithJSON(*cached)
                  : std::vector<std::shared_ptr<HVQBusinessMarket>> {};
}

}

HVQBusinessMarketsDataProvider::HVQBusinessMarketsDataProvider(std::shared_ptr<HVQNetworkClient> networkClient)
    : HVQNativeInteractiveDataFetcher(std::move(networkClient))
    , m_markets(cachedMarkets())
{
}

HVQNativeInteractiveFeed const& HVQBusinessMarketsDataProvider::feed()
{
    // Built once, on first use. It holds a function for the address and not a finished URL, so a
    // base set later is seen the next time that function is called.
    static HVQNativeInteractiveFeed const markets { "HVQBusinessMarketsDataProvider", [] { return feedURL(); },
        fetchInterval };
    return markets;
}

std::optional<core::URL> HVQBusinessMarketsDataProvider::feedURL()
{
    // The lock covers just the copy, so the settings are read outside it. An override set to an
    // empty string acts like none.
    std::string base;
    {
        std::lock_guard lock(serviceBaseMutex);
        if (serviceBase)
            base = *serviceBase;
    }
    if (base.empty())
        base = setting(HVQBusinessMarketsBaseURLDefaultsKey, "markets");
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    auto key = setting(HVQBusinessMarketsAPIKeyDefaultsKey, "marketsAPIKey");
    auto url
        = core::URL::parse(base + std::string(HVQBusinessMarketsFeedPath) + "?api-key=" + core::escapeQueryValue(key));
    // The key travels in the query: never in the clear.
    if (!url || url->scheme() != "https" || url->host().empty()) {
        // The base is logged and not the full URL, which has the query key appended.
        core::log::warning("markets: the service address \"{}\" is not HTTPS; nothing is fetched", base);
        return std::nullopt;
    }
    // The endpoint table's placeholder host is never asked.
    if (auto host = url->host(); host == "example" || host.ends_with(".example"))
        return std::nullopt;
    return url;
}

void HVQBusinessMarketsDataProvider::setServiceBaseURL(std::optional<std::string> base)
{
    std::lock_guard lock(serviceBaseMutex);
    serviceBase = std::move(base);
}

std::string HVQBusinessMarketsDataProvider::cacheFilePath() { return cachePath(feed()); }

std::vector<std::shared_ptr<HVQBusinessMarket>> HVQBusinessMarketsDataProvider::marketsWithDictionaries(
    core::Array const& dictionaries)
{
    std::vector<std::shared_ptr<HVQBusinessMarket>> markets;
    for (auto const& element : dictionaries) {
        // Unusable elements are dropped one by one: of ten with one lacking its symbol, nine
        // remain, in their order.
        if (auto market = HVQBusinessMarket::marketWithDictionary(element))
            markets.push_back(std::move(market));
    }
    return markets;
}

std::vector<std::shared_ptr<HVQBusinessMarket>> HVQBusinessMarketsDataProvider::marketsWithJSON(core::Value const& body)
{
    std::vector<std::shared_ptr<HVQBusinessMarket>> markets;
    auto const& results = body["results"];
    if (!results.asDictionary())
        return markets;
    // The order of these keys is the order of the list. A missing one is skipped, and an index
    // found under both appears twice.
    for (auto key : { "indexes", "intlIndexes" }) {
        if (auto const* list = results[key].asArray()) {
            auto some = marketsWithDictionaries(*list);
            markets.insert(markets.end(), some.begin(), some.end());
        }
    }
    return markets;
}

std::vector<std::shared_ptr<HVQBusinessMarket>> HVQBusinessMarketsDataProvider::markets() const
{
    // The vector is copied under the lock, but its pointers refer to the same market objects as
    // the stored list.
    std::lock_guard lock(m_mutex);
    return m_markets;
}

void HVQBusinessMarketsDataProvider::setMarkets(std::vector<std::shared_ptr<HVQBusinessMarket>> markets)
{
    std::lock_guard lock(m_mutex);
    m_markets = std::move(markets);
}

std::optional<core::Date> HVQBusinessMarketsDataProvider::lastUpdatedDate()
{
    return HVQNativeInteractiveDataFetcher::lastUpdatedDate(feed());
}

void HVQBusinessMarketsDataProvider::setLastUpdatedDate(std::optional<core::Date> date)
{
    HVQNativeInteractiveDataFetcher::setLastUpdatedDate(feed(), date);
}

bool HVQBusinessMarketsDataProvider::dataIsStale() { return HVQNativeInteractiveDataFetcher::dataIsStale(feed()); }

bool HVQBusinessMarketsDataProvider::shouldShowMarkets() const
{
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Background)
        return false;
    if (HVQDefaults::marketsDisabled())
        return false;
    // Online, neither the list nor its age matters, so the answer can be true before there are any
    // markets.
    if (!HVQNetworkReachability::isOffline())
        return true;
    // markets() locks m_mutex itself, so this method must not be called with it held.
    if (markets().empty())
        return false;
    auto last = lastUpdatedDate();
    return last && core::Clock::now().timeIntervalSince1970() - last->timeIntervalSince1970() <= offlineShowInterval;
}

void HVQBusinessMarketsDataProvider::fetchData(Completion completion)
{
    // The weak pointer keeps a pending fetch from prolonging the provider's life. The provider has
    // to be owned by a shared_ptr, or weak_from_this is empty and the result is dropped.
    std::weak_ptr<HVQBusinessMarketsDataProvider> weak = weak_from_this();
    fetchDataWithCompletion(feed(),
        [weak, completion = std::move(completion)](std::optional<core::Value> dictionary, core::Error const* error) {
            std::optional<core::Error> failure;
            // The error is copied because the block below runs later, when the pointer may no
            // longer hold. Neither error nor dictionary becomes an error with code 0, so the
            // completion can tell it from an empty list.
            if (error)
                failure = *error;
            else if (!dictionary)
                failure = core::Error(std::string(HVQNativeAPIDataFetcherErrorDomain), 0, "");
            std::optional<std::vector<std::shared_ptr<HVQBusinessMarket>>> markets;
            if (!failure)
                markets = marketsWithJSON(*dictionary);
            // Parsing is done before the hop, so the main queue only stores the list and reports
            // it.
            core::DispatchQueue::main().async(
                [weak, completion, markets = std::move(markets), failure = std::move(failure)]() mutable {
                    auto provider = weak.lock();
                    if (!provider) {
                        if (completion)
                            completion(std::nullopt, nullptr);
                        return;
                    }
                    // The list shown stays until a good answer replaces it.
                    if (markets)
                        provider->setMarkets(*markets);
                    if (!completion)
                        return;
                    // The pointer refers to the block's own copy, so a completion that needs the
                    // error for longer has to copy it. The list can be moved out here because
                    // setMarkets was given a copy.
                    if (failure)
                        completion(std::nullopt, &*failure);
                    else
                        completion(std::move(markets), nullptr);
                });
        });
}
