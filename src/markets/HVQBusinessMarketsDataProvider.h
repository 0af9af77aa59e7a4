#pragma once

#include "markets/HVQBusinessMarket.h"
#include "markets/HVQNativeInteractiveDataFetcher.h"

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQNetworkClient;

// The markets service's address (scheme and host) and its query key are
// settings; without them the bundle's endpoint table gives the defaults.
inline constexpr std::string_view HVQBusinessMarketsBaseURLDefaultsKey = "HVQBusinessMarketsBaseURL";
inline constexpr std::string_view HVQBusinessMarketsAPIKeyDefaultsKey = "HVQBusinessMarketsAPIKey";
inline constexpr std::string_view HVQBusinessMarketsLastUpdatedDefaultsKey = "HVQBusinessMarketsDataProviderDateKey";
inline constexpr std::string_view HVQBusinessMarketsFeedPath = "/services/topics/v2/markets/us,intl.json";

// Fetches the markets feed, keeps the indexes (U.S. first, then the rest)
// and says whether the front shows the markets strip. The answer, its date
// and its chart images are the feed's, shared by every provider.
class HVQBusinessMarketsDataProvider : public HVQNativeInteractiveDataFetcher,
                                       public std::enable_shared_from_this<HVQBusinessMarketsDataProvider> {
public:
    static constexpr double fetchInterval = 60;

    using Completion = std::function<void(
        std::optional<std::vector<std::shared_ptr<HVQBusinessMarket>>> markets, core::Error const* error)>;

    // Starts with the cached list.
    explicit HVQBusinessMarketsDataProvider(std::shared_ptr<HVQNetworkClient> networkClient);

    static HVQNativeInteractiveFeed const& feed();

    std::vector<std::shared_ptr<HVQBusinessMarket>> markets() const;
    void setMarkets(std::vector<std::shared_ptr<HVQBusinessMarket>> markets);
    // Background: NO; markets switched off: NO; online: YES; offline: YES
    // with markets fetched within 2 hours.
    bool shouldShowMarkets() const;
    // Nothing fetched yet, or the last fetch is at least the interval old.
    static bool dataIsStale();
    static std::optional<core::Date> lastUpdatedDate();
    static void setLastUpdatedDate(std::optional<core::Date> date);
    // A new list replaces the old on the main queue, and the completion runs
    // there after it with the list; a failed fetch keeps the old list and
    // hands on the error. A provider gone meanwhile stores nothing and the
    // completion gets neither.
    void fetchData(Completion completion);

    // Over HTTPS only: none when the configured address is another scheme.
    static std::optional<core::URL> feedURL();
    // The service's scheme and host for this process (the demo's), before
    // the setting and the endpoint table; none drops it.
    static void setServiceBaseURL(std::optional<std::string> base);
    static std::string cacheFilePath();
    static std::vector<std::shared_ptr<HVQBusinessMarket>> marketsWithJSON(core::Value const& body);
    static std::vector<std::shared_ptr<HVQBusinessMarket>> marketsWithDictionaries(core::Array const& dictionaries);

private:
    // Guards m_markets: read from any thread, replaced on the main queue.
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<HVQBusinessMarket>> m_markets;
};
