#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQWeatherErrorDomain = "com.hovaquin.weather";

enum HVQWeatherErrorCode : std::int64_t {
    HVQWeatherErrorUnknown = 0,
    HVQWeatherErrorUnsupported = 1,
    HVQWeatherErrorResponseNotWellFormatted = 2,
    HVQWeatherErrorResponseEmpty = 3,
    HVQWeatherErrorNoLocation = 4,
};

// An error of the weather domain; its user info holds the description.
core::Error hvqErrorForWeatherErrorCode(std::int64_t code);
// The app's translation of the English text, or the text itself; empty for
// a code without one.
std::string hvqLocalizedDescriptionForWeatherErrorCode(std::int64_t code);
