#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace gfx {
class Image;
}

enum HVQWeatherIconType : std::uint64_t {
    HVQWeatherIconCloudy = 0,
    HVQWeatherIconCold = 1,
    HVQWeatherIconFog = 2,
    HVQWeatherIconHot = 3,
    HVQWeatherIconIce = 4,
    HVQWeatherIconMostlyCloudy = 5,
    HVQWeatherIconPartlyCloudy = 6,
    HVQWeatherIconRain = 7,
    HVQWeatherIconThunderStorms = 8,
    HVQWeatherIconSnow = 9,
    HVQWeatherIconRainAndSnow = 10,
    HVQWeatherIconWindy = 11,
    HVQWeatherIconSunny = 12,
    HVQWeatherIconPartlySunny = 13,
    HVQWeatherIconClearNight = 14,
};

// The app's fifteen weather pictures, and how the services' condition
// numbers (1-44, as both services number them) map onto them.
class HVQWeatherIcon {
public:
    // Outside 0-14: no icon.
    static constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

    static std::uint64_t translateFromAWRWeatherIconType(std::int64_t serviceIcon);
    // The bundle's picture of the type; none for other values.
    static std::shared_ptr<gfx::Image> iconImageWithType(std::uint64_t type);
};
