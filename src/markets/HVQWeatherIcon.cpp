/*
 * Maps a service's condition number to an icon type through a table built at compile time, and an
 * icon type to a bundled picture through its name. Both steps rely on one convention: a type is an
 * index into the names, and the value for no icon lies past their end, so a number without an icon
 * ends as a null picture.
 */
#include "markets/HVQWeatherIcon.h"

#include "platform/gfx/Image.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// HVQWeatherIconType values index this array, so the orders must match: type 7 picks "Rain".
constexpr std::array<std::string_view, 15> imageNames { "Cloudy", "Cold", "Fog", "Hot", "Ice", "MostlyCloudy",
    "PartlyCloudy", "Rain", "ThunderStorms", "Snow", "RainAndSnow", "Windy", "Sunny", "PartlySunny", "ClearNight" };

// Index: the service's number 1-44; value: the icon type.
constexpr std::array<std::uint64_t, 45> serviceIcons = [] {
    std::array<std::uint64_t, 45> table {};
    // A zero entry would read as cloudy, hence the fill; after the assignments only index 0 still
    // holds none.
    table.fill(HVQWeatherIcon::none);
    auto assign = [&table](std::uint64_t type, std::initializer_list<int> numbers) {
        for (int number : numbers)
            table[static_cast<std::size_t>(number)] = type;
    };
    assign(HVQWeatherIconCloudy, { 4, 5, 7, 8, 9, 10, 27, 28, 36, 37 });
    assign(HVQWeatherIconCold, { 31 });
    assign(HVQWeatherIconFog, { 11 });
    assign(HVQWeatherIconHot, { 30 });
    assign(HVQWeatherIconIce, { 24 });
    assign(HVQWeatherIconMostlyCloudy, { 6, 38 });
    assign(HVQWeatherIconPartlyCloudy, { 35 });
    assign(HVQWeatherIconRain, { 12, 13, 14, 18, 26, 39, 40 });
    assign(HVQWeatherIconThunderStorms, { 15, 16, 17, 41, 42 });
    assign(HVQWeatherIconSnow, { 19, 20, 21, 22, 23, 43, 44 });
    assign(HVQWeatherIconRainAndSnow, { 25, 29 });
    assign(HVQWeatherIconWindy, { 32 });
    assign(HVQWeatherIconSunny, { 1, 2 });
    assign(HVQWeatherIconPartlySunny, { 3 });
    assign(HVQWeatherIconClearNight, { 33, 34 });
    return table;
}();

}

std::uint64_t HVQWeatherIcon::translateFromAWRWeatherIconType(std::int64_t serviceIcon)
{
    // The sign is tested before the cast, which would turn a negative number into a huge index. 18
    // gives 7 (rain), and 45 is refused.
    if (serviceIcon < 0 || serviceIcon >= static_cast<std::int64_t>(serviceIcons.size()))
        return none;
    return serviceIcons[static_cast<std::size_t>(serviceIcon)];
}

std::shared_ptr<gfx::Image> HVQWeatherIcon::iconImageWithType(std::uint64_t type)
{
    if (type >= imageNames.size())
        return nullptr;
    return gfx::Image::named("weather/" + std::string(imageNames[type]));
}
