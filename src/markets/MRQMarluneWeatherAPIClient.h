#pragma once

#include "markets/HVQWeatherConditions.h"

#include "platform/core/Error.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/system/Geocoder.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQNetworkClient;

namespace core {
class OperationQueue;
}

inline constexpr std::string_view MRQMarluneWeatherCurrentPath = "/services/weather/v2/current.json";
inline constexpr std::string_view MRQMarluneWeatherCurrentAtPath = "/services/weather/v2/current/iso-{}.json";
inline constexpr std::string_view MRQMarluneWeatherForecastPath
    = "/services/weather/v2/current-and-seven-day-forecast.json";
inline constexpr std::string_view MRQMarluneWeatherForecastAtPath
    = "/services/weather/v2/current-and-seven-day-forecast/iso-{}.json";
inline constexpr std::string_view MRQMarluneWeatherForecastKey = "seven_day_forecast";

// The publisher's weather service: current conditions, alone or with seven
// days, for a place (found by reverse geocoding) or for wherever the
// service places the network address. Errors are of the weather domain,
// besides the network client's own. Callbacks run on the geocoder's or the
// request queue's thread.
class MRQMarluneWeatherAPIClient : public std::enable_shared_from_this<MRQMarluneWeatherAPIClient> {
public:
    using Failure = std::function<void(core::Error const&)>;
    using ConditionsSuccess = std::function<void(std::shared_ptr<HVQWeatherConditions>)>;
    using Forecast = std::vector<std::shared_ptr<HVQWeatherConditions>>;
    using ForecastSuccess = std::function<void(std::shared_ptr<HVQWeatherConditions>, Forecast)>;

    explicit MRQMarluneWeatherAPIClient(std::shared_ptr<HVQNetworkClient> networkClient);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    std::shared_ptr<sys::Geocoder> geocoder();

    void fetchCurrentConditionsForLocation(
        std::optional<sys::Location> location, ConditionsSuccess success, Failure failure);
    void fetchCurrentConditionsWithSuccess(ConditionsSuccess success, Failure failure);
    void fetchCurrentConditionsAndSevenDayForecastForLocation(
        std::optional<sys::Location> location, ForecastSuccess success, Failure failure);
    void fetchCurrentConditionsAndSevenDayForecastWithSuccess(ForecastSuccess success, Failure failure);
    void fetchCurrentConditionsWithURL(std::optional<core::URL> url, ConditionsSuccess success, Failure failure);
    void fetchCurrentConditionsAndForecastWithURL(
        std::optional<core::URL> url, std::string forecastKey, ForecastSuccess success, Failure failure);

    // "City--CC", or "CityStateUS" in the U.S., escaped as one path segment;
    // none without a city and country (or a U.S. state).
    static std::optional<std::string> encodedLocationWithDictionary(core::Value const& address);
    // The service's URL for a path (none without an HTTPS address configured).
    static std::optional<core::URL> URLForPath(std::string_view path);

    static void runWeatherConditionsSuccessBlock(
        ConditionsSuccess const& success, std::shared_ptr<HVQWeatherConditions> const& conditions);
    static void runWeatherConditonsAndForecastSuccessBlock(ForecastSuccess const& success,
        std::shared_ptr<HVQWeatherConditions> const& conditions, Forecast const& forecast);
    static void runFailureBlock(Failure const& failure, core::Error const& error);
    // Concurrent, one for every client: reads the answers and runs the
    // callbacks; touches no member (the callbacks hold only what was given).
    static std::shared_ptr<core::OperationQueue> const& requestQueue();

private:
    // The path for the place, through the geocoder; failure when none.
    void pathForLocation(sys::Location const& location, std::string_view pathFormat,
        std::function<void(std::string path)> next, Failure failure);
    void getJSON(std::optional<core::URL> url, std::function<void(core::Value const&)> success, Failure failure);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::mutex m_mutex; // guards m_geocoder
    std::shared_ptr<sys::Geocoder> m_geocoder;
};
