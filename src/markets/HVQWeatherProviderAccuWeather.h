#pragma once

#include "markets/AWRAccuWeatherAPIClient.h"
#include "markets/HVQWeatherCache.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// What a screen showing weather from the commercial service uses: answers
// are kept in a weather cache and reused for 30 minutes; every result and
// error is delivered on the main queue, also a cache hit or a missing
// location. A failed fetch leaves the cache as it was.
class HVQWeatherProviderAccuWeather {
public:
    static constexpr double expiryInterval = 1800;
    static constexpr std::string_view cacheName = "HVQWeatherProviderAccuWeatherCache";
    using Failure = std::function<void(core::Error const&)>;
    using ConditionsSuccess = std::function<void(std::shared_ptr<HVQWeatherConditions>)>;
    using ForecastSuccess = std::function<void(std::vector<std::shared_ptr<HVQWeatherConditions>>)>;

    // With a new cache of its own.
    static std::shared_ptr<HVQWeatherProviderAccuWeather> providerWithAPIKey(
        std::string apiKey, std::shared_ptr<HVQNetworkClient> networkClient);
    // With the key of the app's configuration (HVQWeatherSettings).
    static std::shared_ptr<HVQWeatherProviderAccuWeather> providerWithConfiguredAPIKey(
        std::shared_ptr<HVQNetworkClient> networkClient);
    HVQWeatherProviderAccuWeather(std::string apiKey, std::shared_ptr<HVQWeatherCache> weatherCache,
        std::shared_ptr<HVQNetworkClient> networkClient);

    std::string const& apiKey() const { return m_apiKey; }
    std::shared_ptr<HVQWeatherCache> const& weatherCache() const { return m_weatherCache; }
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate() const;
    // A different delegate drops the client, so the next request asks it for the host.
    void setDelegate(std::weak_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate);
    // Made on first use from the key, the delegate and the network client.
    std::shared_ptr<AWRAccuWeatherAPIClient> accuWeatherProvider();

    void fetchCurrentConditionsForLocation(
        std::optional<sys::Location> location, ConditionsSuccess success, Failure failure);
    void fetchTwelveHourForecastForLocation(
        std::optional<sys::Location> location, ForecastSuccess success, Failure failure);

    // Nothing cached for the place, or what is cached is over 30 minutes old
    // (a forecast by its first hour; an empty one always updates).
    bool shouldUpdateWeatherConditionsForLocation(sys::Location const& location) const;
    bool shouldUpdateWeatherForecastForLocation(sys::Location const& location) const;
    void flushSharedCache();

private:
    std::string m_apiKey;
    std::shared_ptr<HVQWeatherCache> m_weatherCache;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    mutable std::mutex m_mutex; // guards the two below
    std::weak_ptr<HVQWeatherProviderAccuWeatherDelegate> m_delegate;
    std::shared_ptr<AWRAccuWeatherAPIClient> m_client;
};
