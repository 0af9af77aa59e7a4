#include "markets/HVQMarluneWeatherConditionsParser.h"

#include "markets/HVQWeatherIcon.h"

#include "foundation/DictionaryAdditions.h"

#include "platform/core/Strings.h"

#include <cctype>

namespace {

// A number, or a string that starts with digits (an optional sign first).
std::optional<std::int64_t> integerReading(core::Value const& value)
{
    if (value.isInteger() || value.isReal())
        return value.integerValue();
    auto const* text = value.asString();
    if (!text)
        return std::nullopt;
    std::string_view digits = *text;
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    std::size_t at = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    if (at >= digits.size() || !std::isdigit(static_cast<unsigned char>(digits[at])))
        return std::nullopt;
    return core::integerValue(digits);
}

std::optional<std::string> stringAt(core::Value const& dictionary, std::string_view key)
{
    if (auto const* text = stringForKey(dictionary, key))
        return std::string(*text);
    return std::nullopt;
}

std::uint64_t iconAt(core::Value const& dictionary)
{
    auto number = integerReading(dictionary["icon"]);
    return HVQWeatherIcon::translateFromAWRWeatherIconType(number.value_or(0));
}

}

std::shared_ptr<HVQWeatherConditions> HVQMarluneWeatherConditionsParser::currentConditionsWithDictionary(
    core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto temperature = integerReading(dictionary["temp"]);
    if (!temperature)
        return nullptr;
    return HVQWeatherConditions::conditionsWithTemperature(
        HVQWeatherTemperatureFahrenheit::temperatureWithValue(*temperature), stringAt(dictionary, "description"),
        iconAt(dictionary), stringAt(dictionary, "city"));
}

std::shared_ptr<HVQWeatherConditions> HVQMarluneWeatherConditionsParser::forecastConditionsWithDictionary(
    core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto high = integerReading(dictionary["high"]);
    auto low = integerReading(dictionary["low"]);
    if (!high || !low)
        return nullptr;
    return HVQWeatherConditions::conditionsWithHigh(HVQWeatherTemperatureFahrenheit::temperatureWithValue(*high),
        HVQWeatherTemperatureFahrenheit::temperatureWithValue(*low), stringAt(dictionary, "phrase"), iconAt(dictionary),
        stringAt(dictionary, "city"), stringAt(dictionary, "day"));
}
