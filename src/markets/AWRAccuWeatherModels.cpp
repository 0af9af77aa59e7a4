/*
 * Turns the weather service's JSON answers into location, observation and hourly forecast objects,
 * builds the request addresses, and translates observations and hours into the app's own weather
 * conditions. A location comes first: its key goes into the address of the other two requests and
 * its name into the translated conditions. Reading is lenient: in a fresh object a missing field
 * leaves a null, an empty optional or a zero and raises no error, so callers have to check for
 * what they need.
 */
#include "markets/AWRAccuWeatherModels.h"

#include "markets/HVQWeatherIcon.h"

#include "foundation/DictionaryAdditions.h"

#include "platform/core/PercentEncoding.h"
#include "platform/system/Geocoder.h"

#include <fmt/format.h>

namespace {

std::optional<std::string> stringAt(core::Value const& json, std::string_view key)
{
    if (auto const* text = stringForKey(json, key))
        return std::string(*text);
    return std::nullopt;
}

// None comes back both for a missing key and for text that does not parse as a URL, so the two
// cases look alike to the caller.
std::optional<core::URL> urlAt(core::Value const& json, std::string_view key)
{
    auto text = stringAt(json, key);
    return text ? core::URL::parse(*text) : std::nullopt;
}

// The number is read as seconds since 1970: 3600 is one o'clock in the morning UTC on 1 January
// 1970.
std::optional<core::Date> epochAt(core::Value const& json, std::string_view key)
{
    if (auto const* number = numberForKey(json, key))
        return core::Date::fromTimeIntervalSince1970(number->doubleValue());
    return std::nullopt;
}

// A missing number gives 0, which the caller cannot tell from a 0 the service sent.
std::int64_t integerAt(core::Value const& json, std::string_view key)
{
    auto const* number = numberForKey(json, key);
    return number ? number->integerValue() : 0;
}

// Keys come from the service's answers: each is one path segment.
std::string segment(std::string_view text) { return core::escapeURIComponent(text); }

std::string orNil(std::optional<std::string> const& text) { return text.value_or("(null)"); }

}

// Returns an object for whatever JSON comes in, with both fields empty when neither key is there;
// the result is never null.
std::shared_ptr<AWRLocation> AWRLocation::locationWithJSON(core::Value const& json)
{
    auto location = std::make_shared<AWRLocation>();
    location->updateWithJSON(json);
    return location;
}

void AWRLocation::updateWithJSON(core::Value const& json)
{
    locationKey = stringAt(json, "Key");
    name = stringAt(json, "EnglishName");
}

std::optional<core::URL> AWRLocation::requestURLWithSubdomain(
    std::string_view base, std::string_view version, std::string_view apiKey, sys::Location const* location)
{
    // Fixed notation avoids exponents and uses a point whatever the locale: 40.7 and -74 become
    // q=40.700000,-74.000000. The base has to come without a trailing slash, since one follows it
    // directly.
    auto coordinate = location ? location->coordinate() : sys::LocationCoordinate2D {};
    return core::URL::parse(
        fmt::format("{}/locations/{}/cities/geoposition/search.json?q={:f},{:f}&apikey={}&language=en", base, version,
            coordinate.latitude, coordinate.longitude, core::escapeQueryValue(apiKey)));
}

std::string AWRLocation::description() const
{
    return fmt::format("AWRLocation - {} Key: {}", orNil(name), orNil(locationKey));
}

std::shared_ptr<AWRWeatherConditions> AWRWeatherConditions::conditionsFromJSON(core::Value const& json)
{
    auto conditions = std::make_shared<AWRWeatherConditions>();
    conditions->updateWithJSON(json);
    return conditions;
}

void AWRWeatherConditions::updateWithJSON(core::Value const& json)
{
    date = epochAt(json, "EpochDateTime");
    weatherIcon = integerAt(json, "WeatherIcon");
    iconPhrase = stringAt(json, "WeatherText");
    // Without this key the field keeps its value, which is 0 in a fresh object.
    if (auto const* number = numberForKey(json, "PrecipitationProbability"))
        precipitationProbability = number->doubleValue();
    mobileLink = urlAt(json, "MobileLink");
    link = urlAt(json, "Link");
    // Cleared first, so that updating the object from an answer without a Fahrenheit reading
    // leaves no old temperature behind.
    temperature = nullptr;
    if (auto const* value = numberForKey(json["Temperature"]["Imperial"], "Value"))
        temperature = HVQWeatherTemperatureFahrenheit::temperatureWithValue(value->integerValue());
}

std::optional<core::URL> AWRWeatherConditions::requestURLWithSubdomain(
    std::string_view base, std::string_view version, std::string_view apiKey, std::string_view locationKey)
{
    // The location key is escaped as a path segment and the API key as a query value, so a slash
    // in the one adds no path level and an ampersand in the other starts no new parameter.
    return core::URL::parse(fmt::format("{}/currentconditions/{}/{}.json?apikey={}&language=en", base, version,
        segment(locationKey), core::escapeQueryValue(apiKey)));
}

std::shared_ptr<HVQWeatherConditions> AWRWeatherConditions::translateToHVQWeatherConditionsForLocation(
    AWRLocation const& location) const
{
    // The observation's own date and links are not handed over; the city name comes from the
    // location, as this class keeps none.
    return HVQWeatherConditions::conditionsWithTemperature(
        temperature, iconPhrase, HVQWeatherIcon::translateFromAWRWeatherIconType(weatherIcon), location.name);
}

std::string AWRWeatherConditions::description() const
{
    return fmt::format("<AWRWeatherConditions: {}>", orNil(iconPhrase));
}

std::shared_ptr<AWRWeatherForecastConditions> AWRWeatherForecastConditions::forecastConditionsWithJSON(
    core::Value const& json)
{
    auto conditions = std::make_shared<AWRWeatherForecastConditions>();
    conditions->updateWithJSON(json);
    return conditions;
}

void AWRWeatherForecastConditions::updateWithJSON(core::Value const& json)
{
    timestamp = epochAt(json, "EpochDateTime");
    weatherIcon = integerAt(json, "WeatherIcon");
    iconPhrase = stringAt(json, "IconPhrase");
    precipitationProbability = integerAt(json, "PrecipitationProbability");
    mobileLink = urlAt(json, "MobileLink");
    link = urlAt(json, "Link");
    temperature = nullptr;
    // The reading sits directly under Temperature with its unit beside it, unlike the
    // observation's, which is nested one level deeper. Both parts are needed: a value of 71
    // without a Unit leaves the temperature null, since the scale would be unknown.
    auto const& reading = json["Temperature"];
    auto const* value = numberForKey(reading, "Value");
    auto const* unit = stringForKey(reading, "Unit");
    if (value && unit)
        temperature = HVQWeatherTemperature::temperatureWithUnitString(*unit, value->integerValue());
}

std::optional<core::URL> AWRWeatherForecastConditions::requestURLWithSubdomain(
    std::string_view base, std::string_view version, std::string_view apiKey, std::string_view locationKey)
{
    return core::URL::parse(fmt::format("{}/forecasts/{}/hourly/12hour/{}?apikey={}", base, version,
        segment(locationKey), core::escapeQueryValue(apiKey)));
}

std::shared_ptr<HVQWeatherConditions> AWRWeatherForecastConditions::translateToHVQWeatherConditionsForLocation(
    AWRLocation const& location) const
{
    // The timestamp handed on is empty when the hour had no EpochDateTime.
    return HVQWeatherConditions::conditionsWithTemperature(temperature, iconPhrase,
        HVQWeatherIcon::translateFromAWRWeatherIconType(weatherIcon), location.name, timestamp);
}

std::string AWRWeatherForecastConditions::description() const
{
    return fmt::format("<AWRWeatherForecastConditions: {}>", orNil(iconPhrase));
}
