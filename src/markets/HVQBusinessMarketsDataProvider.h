#pragma once

#include "markets/HVQBusinessMarket.h"

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQNetworkClient;

// The markets feed's query key; a setting, with the publisher's value as
// its default.
inline constexpr std::string_view HVQBusinessMarketsAPIKeyDefaultsKey = "HVQBusinessMarketsAPIKey";
inline constexpr std::string_view HVQBusinessMarketsLastUpdatedDefaultsKey
    = "HVQBusinessMarketsDataProviderLastUpdatedDate";

// Fetches the markets feed, keeps the indexes (U.S. first, then the rest)
// and says whether the front shows the markets strip. The last good answer
// is cached in Caches/"HVQBusinessMarketsDataProvider.json" with its date in
// the user defaults, both shared by every provider.
class HVQBusinessMarketsDataProvider : public std::enable_shared_from_this<HVQBusinessMarketsDataProvider> {
public:
    static constexpr double fetchInterval = 60;

    using Completion = std::function<void(
        std::optional<std::vector<std::shared_ptr<HVQBusinessMarket>>> markets, core::Error const* error)>;

    // Starts with the cached list.
    explicit HVQBusinessMarketsDataProvider(std::shared_ptr<HVQNetworkClient> networkClient);

    std::vector<std::shared_ptr<HVQBusinessMarket>> markets() const;
    // Background: NO; markets switched off: NO; online: YES; offline: YES
    // with markets fetched within 2 hours.
    bool shouldShowMarkets() const;
    // Nothing fetched yet, or the last fetch is older than the interval.
    static bool dataIsStale();
    static std::optional<double> lastUpdatedDate();
    // On the network client's thread; the completion gets the list or the error.
    void fetchData(Completion completion);

    static std::string feedURL();
    static std::string cacheFilePath();
    static std::vector<std::shared_ptr<HVQBusinessMarket>> marketsWithJSON(core::Value const& body);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<HVQBusinessMarket>> m_markets;
};
