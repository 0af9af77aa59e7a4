#pragma once

#include "markets/HVQWeatherTemperature.h"

#include "platform/core/Clock.h"
#include "platform/core/Coding.h"
#include "platform/core/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What both weather services are translated into: current conditions, one
// hour of a forecast or one day of it. Immutable once made, so it may cross
// threads.
class HVQWeatherConditions : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQWeatherConditions";
    using Temperature = std::shared_ptr<HVQWeatherTemperature const>;

    // The factories make an object of the class they are called for.
    template<typename T = HVQWeatherConditions>
    static std::shared_ptr<T> conditionsWithTemperature(Temperature temperature, std::optional<std::string> phrase,
        std::uint64_t icon, std::optional<std::string> locationName, std::optional<core::Date> timestamp)
    {
        auto conditions = std::make_shared<T>();
        conditions->m_temperature = std::move(temperature);
        conditions->m_phrase = std::move(phrase);
        conditions->m_weatherIcon = icon;
        conditions->m_locationName = std::move(locationName);
        conditions->m_timestamp = timestamp;
        return conditions;
    }
    // Timestamped now.
    template<typename T = HVQWeatherConditions>
    static std::shared_ptr<T> conditionsWithTemperature(Temperature temperature, std::optional<std::string> phrase,
        std::uint64_t icon, std::optional<std::string> locationName)
    {
        return conditionsWithTemperature<T>(
            std::move(temperature), std::move(phrase), icon, std::move(locationName), core::Clock::now());
    }
    // A day of a forecast, timestamped now.
    template<typename T = HVQWeatherConditions>
    static std::shared_ptr<T> conditionsWithHigh(Temperature high, Temperature low, std::optional<std::string> phrase,
        std::uint64_t icon, std::optional<std::string> locationName, std::optional<std::string> day)
    {
        auto conditions = std::make_shared<T>();
        conditions->m_high = std::move(high);
        conditions->m_low = std::move(low);
        conditions->m_phrase = std::move(phrase);
        conditions->m_weatherIcon = icon;
        conditions->m_locationName = std::move(locationName);
        conditions->m_day = std::move(day);
        conditions->m_timestamp = core::Clock::now();
        return conditions;
    }

    HVQWeatherConditions() = default;
    // Fields whose stored object is of another class stay empty.
    explicit HVQWeatherConditions(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClasses();

    // The stored temperature, else the high.
    Temperature temperature() const { return m_temperature ? m_temperature : m_high; }
    // The stored high, else the temperature.
    Temperature high() const { return m_high ? m_high : m_temperature; }
    // The stored low, else the temperature.
    Temperature low() const { return m_low ? m_low : m_temperature; }
    std::optional<std::string> const& phrase() const { return m_phrase; }
    // 0-14, else no icon (HVQWeatherIcon).
    std::uint64_t weatherIcon() const { return m_weatherIcon; }
    std::optional<core::Date> timestamp() const { return m_timestamp; }
    std::optional<std::string> const& day() const { return m_day; }
    std::optional<std::string> const& locationName() const { return m_locationName; }

    // The other is exactly of this base class, with equal temperature (after
    // the fallback), phrase, day, place, time and icon.
    bool isEqual(HVQWeatherConditions const& other) const;
    std::uint32_t hash() const;
    std::string description() const;

private:
    Temperature m_temperature;
    Temperature m_high;
    Temperature m_low;
    std::optional<std::string> m_phrase;
    std::uint64_t m_weatherIcon = 0;
    std::optional<core::Date> m_timestamp;
    std::optional<std::string> m_day;
    std::optional<std::string> m_locationName;
};
