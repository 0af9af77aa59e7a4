#pragma once

#include "markets/HVQWeatherConditions.h"

#include "platform/core/Value.h"

#include <memory>

// Reads the publisher's weather objects. Numbers may come as numbers or as
// strings of digits; an object without its temperatures reads as none.
class HVQMarluneWeatherConditionsParser {
public:
    // "temp" (°F), "description", "city", "icon"; timestamped now.
    static std::shared_ptr<HVQWeatherConditions> currentConditionsWithDictionary(core::Value const& dictionary);
    // "high" and "low" (°F), "phrase", "city", "day", "icon"; timestamped now.
    static std::shared_ptr<HVQWeatherConditions> forecastConditionsWithDictionary(core::Value const& dictionary);
};
