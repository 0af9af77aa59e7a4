#include "markets/HVQWeatherConditions.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

#include <functional>
#include <typeinfo>

namespace {

constexpr std::string_view temperatureKey = "HVQWeatherConditionsKeyTemperature";
constexpr std::string_view phraseKey = "HVQWeatherConditionsKeyPhrase";
constexpr std::string_view iconKey = "HVQWeatherConditionsKeyWeatherIcon";
constexpr std::string_view timestampKey = "HVQWeatherConditionsKeyTimestamp";
constexpr std::string_view locationNameKey = "HVQWeatherConditionsKeyLocationName";
constexpr std::string_view highKey = "HVQWeatherConditionsKeyHigh";
constexpr std::string_view lowKey = "HVQWeatherConditionsKeyLow";
constexpr std::string_view dayKey = "HVQWeatherConditionsKeyDay";

bool sameTemperature(HVQWeatherConditions::Temperature const& a, HVQWeatherConditions::Temperature const& b)
{
    if (!a || !b)
        return !a && !b;
    return a->isEqual(*b);
}

std::uint32_t stringHash(std::optional<std::string> const& text)
{
    return text ? static_cast<std::uint32_t>(std::hash<std::string> {}(*text)) : 0;
}

void encodeOptionalString(core::KeyedArchiver& coder, std::string_view key, std::optional<std::string> const& text)
{
    if (text)
        coder.encodeString(key, *text);
}

void encodeTemperature(
    core::KeyedArchiver& coder, std::string_view key, HVQWeatherConditions::Temperature const& temperature)
{
    if (temperature)
        coder.encodeObject(key, temperature);
}

}

HVQWeatherConditions::HVQWeatherConditions(core::KeyedUnarchiver& coder)
    : m_temperature(coder.decodeObject<HVQWeatherTemperature>(temperatureKey))
    , m_high(coder.decodeObject<HVQWeatherTemperature>(highKey))
    , m_low(coder.decodeObject<HVQWeatherTemperature>(lowKey))
    , m_phrase(coder.decodeString(phraseKey))
    , m_weatherIcon(static_cast<std::uint64_t>(coder.decodeInt64(iconKey)))
    , m_timestamp(coder.decodeDate(timestampKey))
    , m_day(coder.decodeString(dayKey))
    , m_locationName(coder.decodeString(locationNameKey))
{
}

void HVQWeatherConditions::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeTemperature(coder, temperatureKey, m_temperature);
    encodeOptionalString(coder, phraseKey, m_phrase);
    coder.encodeInt64(iconKey, static_cast<std::int64_t>(m_weatherIcon));
    if (m_timestamp)
        coder.encodeDate(timestampKey, *m_timestamp);
    encodeOptionalString(coder, locationNameKey, m_locationName);
    encodeTemperature(coder, highKey, m_high);
    encodeTemperature(coder, lowKey, m_low);
    encodeOptionalString(coder, dayKey, m_day);
}

void HVQWeatherConditions::registerArchiveClasses()
{
    HVQWeatherTemperature::registerArchiveClasses();
    core::ArchiveClassRegistry::registerClass<HVQWeatherConditions>(std::string(archiveName));
}

bool HVQWeatherConditions::isEqual(HVQWeatherConditions const& other) const
{
    return typeid(other) == typeid(HVQWeatherConditions) && sameTemperature(temperature(), other.temperature())
        && m_phrase == other.m_phrase && m_day == other.m_day && m_locationName == other.m_locationName
        && m_timestamp == other.m_timestamp && m_weatherIcon == other.m_weatherIcon;
}

std::uint32_t HVQWeatherConditions::hash() const
{
    std::uint32_t h = 1;
    auto fold = [&h](std::uint32_t x) { h = h * 32 + x; };
    fold(static_cast<std::uint32_t>(m_weatherIcon));
    auto shown = temperature();
    fold(shown ? shown->hash() : 0);
    fold(stringHash(m_phrase));
    fold(stringHash(m_day));
    fold(stringHash(m_locationName));
    fold(m_timestamp ? static_cast<std::uint32_t>(std::hash<double> {}(m_timestamp->timeIntervalSince1970())) : 0);
    return h;
}

std::string HVQWeatherConditions::description() const
{
    auto shown = temperature();
    return fmt::format("HVQWeatherStatus - {}: {}, {}, (Icon {})", m_locationName.value_or("(null)"),
        m_phrase.value_or("(null)"), shown ? shown->temperatureString() : "(null)", m_weatherIcon);
}
