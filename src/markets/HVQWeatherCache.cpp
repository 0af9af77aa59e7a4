#include "markets/HVQWeatherCache.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/system/Geocoder.h"

#include <fmt/format.h>

namespace {

std::string coordinateKey(sys::Location const* location, std::string_view cacheName, std::string_view entry)
{
    auto coordinate = location ? location->coordinate() : sys::LocationCoordinate2D {};
    // Longitude first, as the entries have always been named.
    return fmt::format("{:.2f}-{:.2f}-{}-{}", coordinate.longitude, coordinate.latitude, cacheName, entry);
}

std::optional<std::string> archiveOf(std::shared_ptr<HVQWeatherConditions const> const& conditions)
{
    if (!conditions)
        return std::nullopt;
    auto data = core::KeyedArchiver::archivedData(conditions);
    return data ? std::optional<std::string>(std::move(*data)) : std::nullopt;
}

std::optional<std::string> archiveOf(std::optional<HVQWeatherCache::Forecast> const& forecast)
{
    if (!forecast)
        return std::nullopt;
    auto data = core::KeyedArchiver::archivedDataWithRootObjects(*forecast);
    return data ? std::optional<std::string>(std::move(*data)) : std::nullopt;
}

}

HVQWeatherCache::HVQWeatherCache()
    : HVQWeatherCache(std::nullopt)
{
}

HVQWeatherCache::HVQWeatherCache(std::optional<std::string> name)
    : m_cacheName(name && !name->empty() ? std::move(*name) : std::string(defaultName))
{
    HVQWeatherConditions::registerArchiveClasses();
}

std::string HVQWeatherCache::cacheKeyForConditionsAtLocation(sys::Location const* location) const
{
    return coordinateKey(location, m_cacheName, "Conditions");
}

std::string HVQWeatherCache::cacheKeyForForecastAtLocation(sys::Location const* location) const
{
    return coordinateKey(location, m_cacheName, "Forecast");
}

std::string HVQWeatherCache::cacheKeyForIPConditions() const { return m_cacheName + "-IP-Conditions"; }
std::string HVQWeatherCache::cacheKeyForIPForecast() const { return m_cacheName + "-IP-Forecast"; }

std::string HVQWeatherCache::cacheDirectoryURL() const
{
    return core::joinPath(core::Container::cachesPath(), m_cacheName);
}

void HVQWeatherCache::createCacheDirectoryIfNecessary() const
{
    (void)core::FileManager::defaultManager().createDirectory(cacheDirectoryURL(), true);
}

std::string HVQWeatherCache::URLForCacheKey(std::string_view key) const
{
    return core::joinPath(cacheDirectoryURL(), key);
}

void HVQWeatherCache::flushCache() { (void)core::FileManager::defaultManager().removeItem(cacheDirectoryURL()); }

void HVQWeatherCache::cacheObject(std::optional<std::string> archive, std::string_view key) const
{
    // A key is a file name: one that could leave the folder is never used.
    if (key.empty() || key.find('/') != std::string_view::npos || key == "." || key == "..")
        return;
    auto path = URLForCacheKey(key);
    if (!archive) {
        (void)core::FileManager::defaultManager().removeItem(path);
        return;
    }
    createCacheDirectoryIfNecessary();
    (void)core::writeFileAtomically(path, *archive);
}

std::shared_ptr<HVQWeatherConditions> HVQWeatherCache::cachedConditionsForKey(std::string_view key) const
{
    if (key.empty() || key.find('/') != std::string_view::npos)
        return nullptr;
    auto bytes = core::readFile(URLForCacheKey(key));
    if (!bytes)
        return nullptr;
    auto conditions = core::KeyedUnarchiver::unarchiveObject<HVQWeatherConditions>(*bytes);
    return conditions ? *conditions : nullptr;
}

std::optional<HVQWeatherCache::Forecast> HVQWeatherCache::cachedForecastForKey(std::string_view key) const
{
    if (key.empty() || key.find('/') != std::string_view::npos)
        return std::nullopt;
    auto bytes = core::readFile(URLForCacheKey(key));
    if (!bytes)
        return std::nullopt;
    auto forecast = core::KeyedUnarchiver::unarchiveObjects<HVQWeatherConditions>(*bytes);
    if (!forecast)
        return std::nullopt;
    return std::move(*forecast);
}

std::shared_ptr<HVQWeatherConditions> HVQWeatherCache::cachedConditionsForLocation(sys::Location const* location) const
{
    return cachedConditionsForKey(cacheKeyForConditionsAtLocation(location));
}

void HVQWeatherCache::setCachedConditions(
    std::shared_ptr<HVQWeatherConditions const> conditions, sys::Location const* location)
{
    cacheObject(archiveOf(conditions), cacheKeyForConditionsAtLocation(location));
}

std::optional<HVQWeatherCache::Forecast> HVQWeatherCache::cachedForecastForLocation(sys::Location const* location) const
{
    return cachedForecastForKey(cacheKeyForForecastAtLocation(location));
}

void HVQWeatherCache::setCachedForecast(std::optional<Forecast> forecast, sys::Location const* location)
{
    cacheObject(archiveOf(forecast), cacheKeyForForecastAtLocation(location));
}

std::shared_ptr<HVQWeatherConditions> HVQWeatherCache::cachedConditionsForIPLocation() const
{
    return cachedConditionsForKey(cacheKeyForIPConditions());
}

void HVQWeatherCache::setCachedConditionsForIPLocation(std::shared_ptr<HVQWeatherConditions const> conditions)
{
    cacheObject(archiveOf(conditions), cacheKeyForIPConditions());
}

std::optional<HVQWeatherCache::Forecast> HVQWeatherCache::cachedForecastForIPLocation() const
{
    return cachedForecastForKey(cacheKeyForIPForecast());
}

void HVQWeatherCache::setCachedForecastForIPLocation(std::optional<Forecast> forecast)
{
    cacheObject(archiveOf(forecast), cacheKeyForIPForecast());
}
