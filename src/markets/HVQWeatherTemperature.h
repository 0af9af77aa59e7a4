#pragma once

#include "platform/core/Coding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum HVQWeatherTemperatureUnit : std::uint64_t {
    HVQWeatherTemperatureUnitFahrenheit = 0,
    HVQWeatherTemperatureUnitCelsius = 1,
    HVQWeatherTemperatureUnitKelvin = 2,
};

// A temperature in whole degrees of one unit. Each unit is a subclass of its
// own, and an archive keeps that class, so a decoded temperature is of the
// same unit. Immutable, so safe to share across threads.
class HVQWeatherTemperature : public core::Coding, public std::enable_shared_from_this<HVQWeatherTemperature> {
public:
    static constexpr std::string_view archiveName = "HVQWeatherTemperature";

    // "C", "F" or "K" (upper case only); none for another unit string.
    static std::shared_ptr<HVQWeatherTemperature> temperatureWithUnitString(std::string_view unit, std::int64_t value);
    // The subclass of the unit; none for a unit beyond Kelvin.
    static std::shared_ptr<HVQWeatherTemperature> temperatureWithUnit(std::uint64_t unit, std::int64_t value);
    // The unit's letter, or none.
    static std::optional<std::string> unitName(std::uint64_t unit);
    static void registerArchiveClasses();

    std::uint64_t unit() const { return m_unit; }
    std::int64_t value() const { return m_value; }

    // The same temperature in that unit, truncated toward zero at each step;
    // the receiver itself when it already is in that unit.
    virtual std::shared_ptr<HVQWeatherTemperature const> fahrenheit() const = 0;
    virtual std::shared_ptr<HVQWeatherTemperature const> celsius() const = 0;
    virtual std::shared_ptr<HVQWeatherTemperature const> kelvin() const = 0;

    std::string unitString() const;
    // "72°F".
    std::string temperatureString() const;
    // "72°".
    std::string temperatureStringWithoutUnit() const;
    std::string description() const;

    // Same class, unit and value.
    bool isEqual(HVQWeatherTemperature const& other) const;
    std::uint32_t hash() const;

    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

protected:
    HVQWeatherTemperature(std::uint64_t unit, std::int64_t value)
        : m_unit(unit)
        , m_value(value)
    {
    }

private:
    std::uint64_t m_unit;
    std::int64_t m_value;
};

class HVQWeatherTemperatureFahrenheit final : public HVQWeatherTemperature {
public:
    static constexpr std::string_view archiveName = "HVQWeatherTemperatureFahrenheit";
    static std::shared_ptr<HVQWeatherTemperatureFahrenheit> temperatureWithValue(std::int64_t value);
    explicit HVQWeatherTemperatureFahrenheit(std::int64_t value)
        : HVQWeatherTemperature(HVQWeatherTemperatureUnitFahrenheit, value)
    {
    }
    explicit HVQWeatherTemperatureFahrenheit(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    std::shared_ptr<HVQWeatherTemperature const> fahrenheit() const override { return shared_from_this(); }
    std::shared_ptr<HVQWeatherTemperature const> celsius() const override;
    std::shared_ptr<HVQWeatherTemperature const> kelvin() const override;
};

class HVQWeatherTemperatureCelsius final : public HVQWeatherTemperature {
public:
    static constexpr std::string_view archiveName = "HVQWeatherTemperatureCelsius";
    static std::shared_ptr<HVQWeatherTemperatureCelsius> temperatureWithValue(std::int64_t value);
    explicit HVQWeatherTemperatureCelsius(std::int64_t value)
        : HVQWeatherTemperature(HVQWeatherTemperatureUnitCelsius, value)
    {
    }
    explicit HVQWeatherTemperatureCelsius(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    std::shared_ptr<HVQWeatherTemperature const> fahrenheit() const override;
    std::shared_ptr<HVQWeatherTemperature const> celsius() const override { return shared_from_this(); }
    std::shared_ptr<HVQWeatherTemperature const> kelvin() const override;
};

class HVQWeatherTemperatureKelvin final : public HVQWeatherTemperature {
public:
    static constexpr std::string_view archiveName = "HVQWeatherTemperatureKelvin";
    static std::shared_ptr<HVQWeatherTemperatureKelvin> temperatureWithValue(std::int64_t value);
    explicit HVQWeatherTemperatureKelvin(std::int64_t value)
        : HVQWeatherTemperature(HVQWeatherTemperatureUnitKelvin, value)
    {
    }
    explicit HVQWeatherTemperatureKelvin(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    std::shared_ptr<HVQWeatherTemperature const> fahrenheit() const override;
    std::shared_ptr<HVQWeatherTemperature const> celsius() const override;
    std::shared_ptr<HVQWeatherTemperature const> kelvin() const override { return shared_from_this(); }
};
