#pragma once

#include "markets/AWRAccuWeatherModels.h"

#include "platform/core/Error.h"
#include "platform/system/Geocoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQNetworkClient;

namespace core {
class OperationQueue;
}

// Chooses the commercial weather service's host: production or development.
class HVQWeatherProviderAccuWeatherDelegate {
public:
    virtual ~HVQWeatherProviderAccuWeatherDelegate() = default;
    virtual bool shouldUseProduction() const = 0;
};

// The commercial weather service's three requests: the city near a
// position, its current observation and its next twelve hours. Callbacks
// run on the client's request queue. A get with no location or no success
// callback does nothing at all.
class AWRAccuWeatherAPIClient {
public:
    using Failure = std::function<void(core::Error const&)>;
    template<typename T> using Success = std::function<void(T)>;
    using Forecast = std::vector<std::shared_ptr<HVQWeatherConditions>>;

    static std::shared_ptr<AWRAccuWeatherAPIClient> providerWithAPIKey(std::string apiKey,
        std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate,
        std::shared_ptr<HVQNetworkClient> networkClient);
    AWRAccuWeatherAPIClient(std::string apiKey, std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> delegate,
        std::shared_ptr<HVQNetworkClient> networkClient);

    std::string const& apiKey() const { return m_apiKey; }
    std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> const& delegate() const { return m_delegate; }
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    // "api" when the delegate says production, else "apidev".
    std::string currentAccuWeatherAPISubdomain() const;

    void getCurrentConditionsForLocation(std::optional<sys::Location> location,
        Success<std::shared_ptr<HVQWeatherConditions>> success, Failure failure) const;
    void getTwelveHourForecastForLocation(
        std::optional<sys::Location> location, Success<Forecast> success, Failure failure) const;
    void getAccuWeatherLocationWithLocation(
        std::optional<sys::Location> location, Success<std::shared_ptr<AWRLocation>> success, Failure failure) const;
    void getAccuWeatherConditionsWithLocation(std::shared_ptr<AWRLocation> location,
        Success<std::shared_ptr<AWRWeatherConditions>> success, Failure failure) const;
    void getAccuWeatherTwelveHourForecastWithLocation(std::shared_ptr<AWRLocation> location,
        Success<std::vector<std::shared_ptr<AWRWeatherForecastConditions>>> success, Failure failure) const;

    // The service's error answer carries a "Code".
    static bool responseObjectIsError(core::Value const& answer);
    static void fail(Failure const& failure, core::Error const& error);
    // Concurrent, one for every client: reads the answers and runs the
    // callbacks; touches no member (the callbacks hold only what was given).
    static std::shared_ptr<core::OperationQueue> const& requestQueue();

private:
    // The JSON answer of a GET, or the network client's error.
    void get(std::optional<core::URL> url, core::Value::Type root, std::function<void(core::Value const&)> success,
        Failure failure) const;

    std::string m_apiKey;
    std::shared_ptr<HVQWeatherProviderAccuWeatherDelegate> m_delegate;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};
