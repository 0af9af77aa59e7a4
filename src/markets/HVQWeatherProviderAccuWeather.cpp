/*
 * Answers weather requests from a cache while the entry is fresh and asks the service's client
 * otherwise. Both fetches have the same shape: the caller's handlers are wrapped to hop to the
 * main queue, a missing location fails at once, and then either the client or the cache feeds the
 * same success wrapper, which stores the result before reporting it. The client is made lazily
 * under the mutex that also guards the delegate.
 */
#include "markets/HVQWeatherProviderAccuWeather.h"

#include "markets/HVQWeatherError.h"
#include "markets/HVQWeatherSettings.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

namespace {

bool isOlderThanExpiry(std::optional<core::Date> timestamp)
{
    // Without a timestamp the age is unknown, so the entry counts as expired and is fetched again.
    if (!timestamp)
        return true;
    // The comparison is strict: an entry exactly 1800 seconds old is still used.
    return core::Clock::nowSeconds() - timestamp->timeIntervalSince1970()
        > HVQWeatherProviderAccuWeather::expiryInterval;
}

}

std::shared_ptr<HVQWeatherProviderAccuWeather> HVQWeatherProviderAccuWeather::providerWithAPIKey(
    std::string apiKey, std::shared_ptr<HVQNetworkClient> networkClient)
{
    return std::make_shared<HVQWeatherProviderAccuWeather>(
        std::move(apiKey), std::make_shared<HVQWeatherCache>(std::string(cacheName)), std::move(networkClient));
}

std::shared_ptr<HVQWeatherProviderAccuWeather> HVQWeatherProviderAccuWeather::providerWithConfiguredAPIKey(
    std::shared_ptr<HVQNetworkClient> networkClient)
{
    return providerWithAPIKey(HVQWeatherSettings::accuWeatherAPIKey(), std::move(networkClient));
}

// A null cache is replaced by a new one, so later calls through m_weatherCache need no null check.
HVQWeatherProviderAccuWeather::HVQWeatherProviderAccuWeather(
    std::string apiKey, std::shared_ptr<HVQWeatherCache> weatherCache, std::shared_ptr<HVQNetworkClient> networkClient)
    : m_apiKey(std::move(apiKey))
    , m_weatherCache(weatherCache ? std::move(weatherCache) : std::make_shared<HVQWeatherCache>())
    , m_networkClient(std::move(networkClient))
{
}

std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> HVQWeatherProviderAccuWeather::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void HVQWeatherProviderAccuWeather::setDelegate(std::weak_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    // Compares the objects still alive, so setting the same delegate again keeps the client. This
    // has to come before the move, which empties the argument.
    bool changed = m_delegate.lock() != delegate.lock();
    m_delegate = std::move(delegate);
    if (changed)
        m_client = nullptr;
}

std::shared_ptr<AWRAccuWeatherAPIClient> HVQWeatherProviderAccuWeather::accuWeatherProvider()
{
    // One lock spans test and creation, so racing first calls share a client. m_delegate is read
    // directly because delegate() would take the same non-recursive mutex again.
    std::lock_guard lock(m_mutex);
    if (!m_client)
        m_client = AWRAccuWeatherAPIClient::providerWithAPIKey(m_apiKey, m_delegate.lock(), m_networkClient);
    return m_client;
}

bool HVQWeatherProviderAccuWeather::shouldUpdateWeatherConditionsForLocation(sys::Location const& location) const
{
    auto cached = m_weatherCache->cachedConditionsForLocation(&location);
    return !cached || isOlderThanExpiry(cached->timestamp());
}

bool HVQWeatherProviderAccuWeather::shouldUpdateWeatherForecastForLocation(sys::Location const& location) const
{
    auto cached = m_weatherCache->cachedForecastForLocation(&location);
    // The order of the tests matters: the list must have an element before front() is read, and
    // that element must be non-null before its timestamp is.
    return !cached || cached->empty() || !cached->front() || isOlderThanExpiry(cached->front()->timestamp());
}

void HVQWeatherProviderAccuWeather::flushSharedCache() { m_weatherCache->flushCache(); }

void HVQWeatherProviderAccuWeather::fetchCurrentConditionsForLocation(
    std::optional<sys::Location> location, ConditionsSuccess success, Failure failure)
{
    // The wrappers hold the cache and not this object, so an answer that arrives after the
    // provider is gone can still be stored.
    auto cache = m_weatherCache;
    auto wrappedFailure = [failure](core::Error const& error) {
        if (failure)
            core::DispatchQueue::main().async([failure, error] { failure(error); });
    };
    if (!location) {
        wrappedFailure(hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    // The location is copied because the wrapper can outlive this call. The cache is written on
    // whatever thread the answer arrives; only the caller's handler moves to the main queue, and
    // without a handler the answer is cached all the same.
    auto wrappedSuccess = [cache, place = *location, success](std::shared_ptr<HVQWeatherConditions> conditions) {
        cache->setCachedConditions(conditions, &place);
        if (success)
            core::DispatchQueue::main().async([success, conditions] { success(conditions); });
    };
    if (shouldUpdateWeatherConditionsForLocation(*location)) {
        accuWeatherProvider()->getCurrentConditionsForLocation(location, wrappedSuccess, wrappedFailure);
        return;
    }
    // A hit takes the path of a fresh answer, so the caller can't tell them apart by how they
    // arrive.
    wrappedSuccess(cache->cachedConditionsForLocation(&*location));
}

void HVQWeatherProviderAccuWeather::fetchTwelveHourForecastForLocation(
    std::optional<sys::Location> location, ForecastSuccess success, Failure failure)
{
    auto cache = m_weatherCache;
    auto wrappedFailure = [failure](core::Error const& error) {
        if (failure)
            core::DispatchQueue::main().async([failure, error] { failure(error); });
    };
    if (!location) {
        wrappedFailure(hvqErrorForWeatherErrorCode(HVQWeatherErrorNoLocation));
        return;
    }
    auto wrappedSuccess
        = [cache, place = *location, success](std::vector<std::shared_ptr<HVQWeatherConditions>> forecast) {
              cache->setCachedForecast(forecast, &place);
              if (success)
                  core::DispatchQueue::main().async([success, forecast] { success(forecast); });
          };
    if (shouldUpdateWeatherForecastForLocation(*location)) {
        accuWeatherProvider()->getTwelveHourForecastForLocation(location, wrappedSuccess, wrappedFailure);
        return;
    }
    // This is a second lookup after the check. If the entry has gone in between, say through a
    // flush, the caller gets an empty forecast, which counts as due for an update next time.
    wrappedSuccess(cache->cachedForecastForLocation(&*location).value_or(HVQWeatherCache::Forecast {}));
}
