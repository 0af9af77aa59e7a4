#pragma once

#include "markets/HVQWeatherConditions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class Location;
}

// Conditions and forecasts kept on disk, one file per place (rounded to
// two decimals, so places within about a kilometre share it) in a folder of
// the Caches directory named after the cache. Nothing expires here; the
// provider judges the age from the conditions' timestamps. Holds nothing in
// memory but its name; every read goes to the file.
class HVQWeatherCache {
public:
    static constexpr std::string_view defaultName = "HVQWeatherCacheDefaultName";
    using Forecast = std::vector<std::shared_ptr<HVQWeatherConditions>>;

    HVQWeatherCache();
    // An empty name gives the default.
    explicit HVQWeatherCache(std::optional<std::string> name);

    std::string const& cacheName() const { return m_cacheName; }

    // A location of none reads and writes the entry of 0.00, 0.00.
    std::shared_ptr<HVQWeatherConditions> cachedConditionsForLocation(sys::Location const* location) const;
    void setCachedConditions(std::shared_ptr<HVQWeatherConditions const> conditions, sys::Location const* location);
    std::optional<Forecast> cachedForecastForLocation(sys::Location const* location) const;
    void setCachedForecast(std::optional<Forecast> forecast, sys::Location const* location);
    std::shared_ptr<HVQWeatherConditions> cachedConditionsForIPLocation() const;
    void setCachedConditionsForIPLocation(std::shared_ptr<HVQWeatherConditions const> conditions);
    std::optional<Forecast> cachedForecastForIPLocation() const;
    void setCachedForecastForIPLocation(std::optional<Forecast> forecast);

    std::string cacheKeyForConditionsAtLocation(sys::Location const* location) const;
    std::string cacheKeyForForecastAtLocation(sys::Location const* location) const;
    std::string cacheKeyForIPConditions() const;
    std::string cacheKeyForIPForecast() const;

    std::string cacheDirectoryURL() const;
    void createCacheDirectoryIfNecessary() const;
    std::string URLForCacheKey(std::string_view key) const;
    // Removes the whole folder.
    void flushCache();

    // The archive of the key's file; none for a missing, damaged or foreign
    // file. A conditions key reads one object, a forecast key an array.
    std::shared_ptr<HVQWeatherConditions> cachedConditionsForKey(std::string_view key) const;
    std::optional<Forecast> cachedForecastForKey(std::string_view key) const;
    // Written atomically; no object deletes the file. Failures are ignored.
    void cacheObject(std::optional<std::string> archive, std::string_view key) const;

private:
    std::string m_cacheName;
};
