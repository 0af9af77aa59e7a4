#pragma once

#include "markets/HVQWeatherConditions.h"

#include "platform/core/Date.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {
class Location;
}

inline constexpr std::string_view AWRAccuWeatherAPIVersion = "v1";

// A city of the commercial weather service: its key for the other requests.
class AWRLocation {
public:
    static std::shared_ptr<AWRLocation> locationWithJSON(core::Value const& json);
    void updateWithJSON(core::Value const& json);
    // The search by coordinates, latitude first with six decimals; no
    // location gives 0 for both.
    static std::optional<core::URL> requestURLWithSubdomain(
        std::string_view base, std::string_view version, std::string_view apiKey, sys::Location const* location);

    std::optional<std::string> locationKey;
    std::optional<std::string> name;
    std::string description() const;
};

// The current observation.
class AWRWeatherConditions {
public:
    static std::shared_ptr<AWRWeatherConditions> conditionsFromJSON(core::Value const& json);
    void updateWithJSON(core::Value const& json);
    static std::optional<core::URL> requestURLWithSubdomain(
        std::string_view base, std::string_view version, std::string_view apiKey, std::string_view locationKey);
    // Timestamped now; the temperature is always the Fahrenheit one.
    std::shared_ptr<HVQWeatherConditions> translateToHVQWeatherConditionsForLocation(AWRLocation const& location) const;

    std::optional<core::Date> date;
    std::int64_t weatherIcon = 0;
    std::optional<std::string> iconPhrase;
    double precipitationProbability = 0;
    std::optional<core::URL> mobileLink;
    std::optional<core::URL> link;
    std::shared_ptr<HVQWeatherTemperature const> temperature;
    std::string description() const;
};

// One hour of the 12-hour forecast.
class AWRWeatherForecastConditions {
public:
    static std::shared_ptr<AWRWeatherForecastConditions> forecastConditionsWithJSON(core::Value const& json);
    void updateWithJSON(core::Value const& json);
    static std::optional<core::URL> requestURLWithSubdomain(
        std::string_view base, std::string_view version, std::string_view apiKey, std::string_view locationKey);
    // Timestamped with the hour.
    std::shared_ptr<HVQWeatherConditions> translateToHVQWeatherConditionsForLocation(AWRLocation const& location) const;

    std::optional<core::Date> timestamp;
    std::int64_t weatherIcon = 0;
    std::optional<std::string> iconPhrase;
    std::int64_t precipitationProbability = 0;
    std::optional<core::URL> mobileLink;
    std::optional<core::URL> link;
    // In the unit the hour names; none for an unknown unit.
    std::shared_ptr<HVQWeatherTemperature const> temperature;
    std::string description() const;
};
