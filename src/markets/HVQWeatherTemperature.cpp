/*
 * Models temperatures in whole degrees of three units and converts between them. The factories
 * pick a subclass from a letter or a unit number, and a conversion creates a new object through
 * the truncating helpers, leaving its source unchanged. Celsius is the hub: Fahrenheit and Kelvin
 * reach each other through whole Celsius degrees. In an archive the class name selects the
 * subclass, and with it the unit, so only the value is read back.
 */
#include "markets/HVQWeatherTemperature.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

// Both names are part of the archived form; after a change to valueKey, the constructors below
// would no longer find values stored earlier.
constexpr std::string_view unitKey = "HVQWeatherTemperatureKeyUnit";
constexpr std::string_view valueKey = "HVQWeatherTemperatureKeyValue";
constexpr std::string_view degreeSign = "°";

// Each conversion is worked in double precision and truncated toward zero;
// a reading beyond the integers' range (only a broken answer has one) stops
// at their ends.
std::int64_t truncated(double value)
{
    // As a double this literal rounds up to 2^63, one more than the largest integer, so the upper
    // test must be >= to keep 2^63 itself away from the cast.
    constexpr double limit = 9223372036854775807.0; // 2^63
    // NaN fails every ordered comparison, so without this test it would slip past the range checks
    // into a cast that is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}
// The factor is 5/9 rounded slightly up, which keeps whole results whole: 50 gives 18 ×
// 0.5555555555555556 and so 10, not 9. 31 gives about -0.56 and 33 about 0.56, and both become 0.
std::int64_t fahrenheitToCelsius(std::int64_t value)
{
    return truncated((static_cast<double>(value) - 32) * 0.5555555555555556);
}
// 21 gives 69.8 and so 69. As 70 °F converts to 21 °C, converting there and back need not return
// the starting value.
std::int64_t celsiusToFahrenheit(std::int64_t value) { return truncated(value * 1.8 + 32); }
std::int64_t celsiusToKelvin(std::int64_t value) { return truncated(value + 273.15); }
// 293 gives 19.85 and so 19, although 20 °C converts to 293 K.
std::int64_t kelvinToCelsius(std::int64_t value) { return truncated(value - 273.15); }

}

// The match is exact and case-sensitive: "f" or an empty string gives null, which callers must
// handle.
std::shared_ptr<HVQWeatherTemperature> HVQWeatherTemperature::temperatureWithUnitString(
    std::string_view unit, std::int64_t value)
{
    if (unit == "F")
        return HVQWeatherTemperatureFahrenheit::temperatureWithValue(value);
    if (unit == "C")
        return HVQWeatherTemperatureCelsius::temperatureWithValue(value);
    if (unit == "K")
        return HVQWeatherTemperatureKelvin::temperatureWithValue(value);
    return nullptr;
}

std::shared_ptr<HVQWeatherTemperature> HVQWeatherTemperature::temperatureWithUnit(
    std::uint64_t unit, std::int64_t value)
{
    switch (unit) {
    case HVQWeatherTemperatureUnitFahrenheit:
        return HVQWeatherTemperatureFahrenheit::temperatureWithValue(value);
    case HVQWeatherTemperatureUnitCelsius:
        return HVQWeatherTemperatureCelsius::temperatureWithValue(value);
    case HVQWeatherTemperatureUnitKelvin:
        return HVQWeatherTemperatureKelvin::temperatureWithValue(value);
    default:
        return nullptr;
    }
}

std::optional<std::string> HVQWeatherTemperature::unitName(std::uint64_t unit)
{
    // A unit's number is its position here, so the letters must stay in step with the unit
    // constants: 0 gives "F", and 3 or more gives no name.
    static std::array<std::string_view, 3> const letters { "F", "C", "K" };
    if (unit >= letters.size())
        return std::nullopt;
    return std::string(letters[unit]);
}

std::string HVQWeatherTemperature::unitString() const { return unitName(m_unit).value_or(""); }

// 21 in Celsius reads "21°C".
std::string HVQWeatherTemperature::temperatureString() const
{
    return fmt::format("{}{}{}", m_value, degreeSign, unitString());
}

std::string HVQWeatherTemperature::temperatureStringWithoutUnit() const
{
    return fmt::format("{}{}", m_value, degreeSign);
}

std::string HVQWeatherTemperature::description() const
{
    return fmt::format("{}: {}", archiveClassName(), temperatureString());
}

bool HVQWeatherTemperature::isEqual(HVQWeatherTemperature const& other) const
{
    // Equality means the same class, unit and number, not the same warmth: 0 °C and 32 °F differ.
    return typeid(*this) == typeid(other) && m_unit == other.m_unit && m_value == other.m_value;
}

std::uint32_t HVQWeatherTemperature::hash() const
{
    // Uses only fields that isEqual compares, so equal temperatures hash alike. The unsigned
    // arithmetic wraps, and just the low 32 bits of the value count. Unit 1 with value 21 gives (1
    // × 32 + 1) × 32 + 21 = 1077.
    std::uint32_t h = 1;
    h = h * 32 + static_cast<std::uint32_t>(m_unit);
    h = h * 32 + static_cast<std::uint32_t>(m_value);
    return h;
}

std::vector<std::string> HVQWeatherTemperature::archiveClassHierarchy() const
{
    // Most derived class first, root last.
    return { std::string(archiveClassName()), std::string(archiveName), "NSObject" };
}

void HVQWeatherTemperature::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Written for the record's sake only as far as this code goes: the decoding constructors read
    // the value alone.
    coder.encodeInt64(unitKey, static_cast<std::int64_t>(m_unit));
    coder.encodeInt64(valueKey, m_value);
}

// Ties each archive name to the class built for it; a further unit's subclass would need its own
// entry.
void HVQWeatherTemperature::registerArchiveClasses()
{
    core::ArchiveClassRegistry::registerClass<HVQWeatherTemperatureFahrenheit>(
        std::string(HVQWeatherTemperatureFahrenheit::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQWeatherTemperatureCelsius>(
        std::string(HVQWeatherTemperatureCelsius::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQWeatherTemperatureKelvin>(
        std::string(HVQWeatherTemperatureKelvin::archiveName));
}

std::shared_ptr<HVQWeatherTemperatureFahrenheit> HVQWeatherTemperatureFahrenheit::temperatureWithValue(
    std::int64_t value)
{
    return std::make_shared<HVQWeatherTemperatureFahrenheit>(value);
}

HVQWeatherTemperatureFahrenheit::HVQWeatherTemperatureFahrenheit(core::KeyedUnarchiver& coder)
    : HVQWeatherTemperatureFahrenheit(coder.decodeInt64(valueKey))
{
}

std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureFahrenheit::celsius() const
{
    return HVQWeatherTemperatureCelsius::temperatureWithValue(fahrenheitToCelsius(value()));
}

// Truncates twice on the way: 39 °F becomes 3 °C and then 276 K, where a direct conversion would
// give 277.
std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureFahrenheit::kelvin() const
{
    return HVQWeatherTemperatureKelvin::temperatureWithValue(celsiusToKelvin(fahrenheitToCelsius(value())));
}

std::shared_ptr<HVQWeatherTemperatureCelsius> HVQWeatherTemperatureCelsius::temperatureWithValue(std::int64_t value)
{
    return std::make_shared<HVQWeatherTemperatureCelsius>(value);
}

HVQWeatherTemperatureCelsius::HVQWeatherTemperatureCelsius(core::KeyedUnarchiver& coder)
    : HVQWeatherTemperatureCelsius(coder.decodeInt64(valueKey))
{
}

// From Celsius each conversion is a single step with a single truncation.
std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureCelsius::fahrenheit() const
{
    return HVQWeatherTemperatureFahrenheit::temperatureWithValue(celsiusToFahrenheit(value()));
}

std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureCelsius::kelvin() const
{
    return HVQWeatherTemperatureKelvin::temperatureWithValue(celsiusToKelvin(value()));
}

std::shared_ptr<HVQWeatherTemperatureKelvin> HVQWeatherTemperatureKelvin::temperatureWithValue(std::int64_t value)
{
    return std::make_shared<HVQWeatherTemperatureKelvin>(value);
}

HVQWeatherTemperatureKelvin::HVQWeatherTemperatureKelvin(core::KeyedUnarchiver& coder)
    : HVQWeatherTemperatureKelvin(coder.decodeInt64(valueKey))
{
}

// Also truncates twice: 300 K becomes 26 °C and then 78 °F, where a direct conversion would give
// 80.
std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureKelvin::fahrenheit() const
{
    return HVQWeatherTemperatureFahrenheit::temperatureWithValue(celsiusToFahrenheit(kelvinToCelsius(value())));
}

// Truncation is toward zero, so 273 K gives -0.15 and so 0, and 272 K gives -1.
std::shared_ptr<HVQWeatherTemperature const> HVQWeatherTemperatureKelvin::celsius() const
{
    return HVQWeatherTemperatureCelsius::temperatureWithValue(kelvinToCelsius(value()));
}
