/*
 * Pins down the weather values and their storage: temperature conversions, equality and archiving
 * of conditions, icon numbers, error texts and the file cache. The fixture stops the clock and
 * registers the archive classes before each test, and its container member comes from the
 * temporary container helper. Temperatures are part of conditions, and the cache writes conditions
 * or lists of them to files, so the cache test relies on the equality and archive rules checked
 * before it.
 */
#include "markets/HVQWeatherCache.h"
#include "markets/HVQWeatherConditions.h"
#include "markets/HVQWeatherError.h"
#include "markets/HVQWeatherIcon.h"
#include "markets/HVQWeatherTemperature.h"

#include "support/TempContainer.h"

#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/gfx/Image.h"
#include "platform/system/Geocoder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Temperature = std::shared_ptr<HVQWeatherTemperature const>;

Temperature fahrenheit(std::int64_t v) { return HVQWeatherTemperatureFahrenheit::temperatureWithValue(v); }
Temperature celsius(std::int64_t v) { return HVQWeatherTemperatureCelsius::temperatureWithValue(v); }
Temperature kelvin(std::int64_t v) { return HVQWeatherTemperatureKelvin::temperatureWithValue(v); }

// Adds nothing to its base, so a comparison between the two can differ by class alone.
class SubclassedConditions : public HVQWeatherConditions { };

// Archives an object to bytes and reads it back as a T. Callers name T themselves: they pass a
// pointer to a non-const object, which converts to the const parameter only when T is not deduced.
// A failed decode gives null, so callers assert the result before using it.
template<typename T> std::shared_ptr<T> roundTrip(std::shared_ptr<T const> const& object)
{
    auto data = core::KeyedArchiver::archivedData(object);
    EXPECT_TRUE(data);
    auto decoded = core::KeyedUnarchiver::unarchiveObject<T>(*data);
    EXPECT_TRUE(decoded);
    return decoded ? *decoded : nullptr;
}

class WeatherModel : public ::testing::Test {
protected:
    WeatherModel()
    {
        // Conditions made without a time take the current one. With the clock stopped, two made
        // one after the other get the same timestamp, and the equality tests depend on that.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'500'000'000));
        HVQWeatherConditions::registerArchiveClasses();
    }
    // The test time is set for the whole process and would otherwise stay in force for later
    // tests.
    ~WeatherModel() override { core::Clock::resetForTesting(); }

    hvq::testing::TempContainer container;
};

}

// Conversions work on whole degrees and cut toward zero, and Fahrenheit and Kelvin reach each
// other by way of the already cut Celsius value. Errors therefore add up, and converting there and
// back need not give the first number again.
TEST_F(WeatherModel, ConversionsTruncateAtEachStepAndKeepTheReceiverInItsOwnUnit)
{
    struct Case {
        Temperature from;
        char const* expected; // as Fahrenheit, Celsius, Kelvin
    };
    // For 0°F, -32 × 5 / 9 is -17.78, cut to -17; adding 273.15 gives 256.15, cut to 256, where a
    // direct conversion would give 255. For 300 K, 26.85 is cut to 26, and 26 × 1.8 + 32 = 78.8 is
    // cut to 78.
    Case const cases[] = {
        { fahrenheit(0), "0°F -17°C 256°K" },
        { fahrenheit(72), "72°F 22°C 295°K" },
        { fahrenheit(-40), "-40°F -40°C 233°K" },
        { celsius(100), "212°F 100°C 373°K" },
        { celsius(20), "68°F 20°C 293°K" },
        { celsius(-5), "23°F -5°C 268°K" },
        { kelvin(300), "78°F 26°C 300°K" },
        { kelvin(0), "-459°F -273°C 0°K" },
        // A broken answer's reading stops at the integers' ends instead of overflowing.
        { kelvin(INT64_MAX), "9223372036854775807°F 9223372036854775807°C 9223372036854775807°K" },
        { celsius(INT64_MIN), "-9223372036854775808°F -9223372036854775808°C -9223372036854775808°K" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.from->description());
        auto text = c.from->fahrenheit()->temperatureString() + " " + c.from->celsius()->temperatureString() + " "
            + c.from->kelvin()->temperatureString();
        EXPECT_EQ(text, c.expected);
    }
    auto own = celsius(3);
    // Compares addresses: asking for the unit a temperature already has returns the same object,
    // not an equal copy.
    EXPECT_EQ(own->celsius().get(), own.get());
    EXPECT_EQ(celsius(-5)->temperatureStringWithoutUnit(), "-5°");
    EXPECT_EQ(fahrenheit(72)->description(), "HVQWeatherTemperatureFahrenheit: 72°F");
}

TEST_F(WeatherModel, UnitStringsAndEquality)
{
    EXPECT_EQ(HVQWeatherTemperature::temperatureWithUnitString("C", 4)->celsius()->value(), 4);
    EXPECT_EQ(HVQWeatherTemperature::temperatureWithUnitString("K", 4)->unit(), HVQWeatherTemperatureUnitKelvin);
    EXPECT_EQ(HVQWeatherTemperature::temperatureWithUnitString("F", 4)->unitString(), "F");
    // Unit strings are matched exactly and by case: "F" works, while "f" and the full word give
    // null.
    for (auto unit : { "f", "c", "", "Fahrenheit", "R" })
        EXPECT_FALSE(HVQWeatherTemperature::temperatureWithUnitString(unit, 4)) << unit;
    // An unknown unit number has no name and makes no temperature. Both calls answer with an empty
    // result that callers have to check for.
    EXPECT_FALSE(HVQWeatherTemperature::unitName(3));
    EXPECT_FALSE(HVQWeatherTemperature::temperatureWithUnit(3, 1));

    EXPECT_TRUE(fahrenheit(72)->isEqual(*fahrenheit(72)));
    EXPECT_EQ(fahrenheit(72)->hash(), fahrenheit(72)->hash());
    // Fixes the formula itself and not just its consistency: (1 × 32 + 0) × 32 + 72 = 1096.
    EXPECT_EQ(fahrenheit(72)->hash(), (1u * 32 + 0) * 32 + 72);
    EXPECT_FALSE(fahrenheit(72)->isEqual(*fahrenheit(71)));
    // The same number of degrees in another unit is another temperature.
    EXPECT_FALSE(fahrenheit(72)->isEqual(*celsius(72)));
    EXPECT_FALSE(celsius(1)->isEqual(*kelvin(1)));
}

// Conditions hold up to three readings, and an accessor whose own reading was not given answers
// from another one.
TEST_F(WeatherModel, TemperaturesFallBackBetweenTheThreeReadings)
{
    auto current = HVQWeatherConditions::conditionsWithTemperature(fahrenheit(60), "Sunny", 12, "Here");
    EXPECT_EQ(current->high()->value(), 60);
    EXPECT_EQ(current->low()->value(), 60);
    // An exact match is possible because the fixture has stopped the clock.
    EXPECT_EQ(current->timestamp(), core::Clock::now());
    auto day = HVQWeatherConditions::conditionsWithHigh(fahrenheit(80), fahrenheit(55), "Hot", 3, "Here", "Tue");
    // With just a high and a low given, the temperature is the high: 80 here, not 55 and not a
    // mean.
    EXPECT_EQ(day->temperature()->value(), 80);
    EXPECT_EQ(day->high()->value(), 80);
    EXPECT_EQ(day->low()->value(), 55);
    EXPECT_EQ(day->day(), "Tue");
    // The text starts with HVQWeatherStatus although the class has another name, so the prefix
    // cannot be derived from the class.
    EXPECT_EQ(current->description(), "HVQWeatherStatus - Here: Sunny, 60°F, (Icon 12)");
}

TEST_F(WeatherModel, ConditionsSurviveAnArchiveAndOnlyTheirOwnClassComparesEqual)
{
    auto conditions = HVQWeatherConditions::conditionsWithTemperature(fahrenheit(72), "Clear", 12, "Paris");
    auto copy = roundTrip<HVQWeatherConditions>(conditions);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(conditions->isEqual(*copy));
    EXPECT_EQ(conditions->hash(), copy->hash());
    // The temperature's class comes back with it.
    ASSERT_TRUE(copy->temperature());
    // The unit lives in the object's class and not just in a number. If the class were lost in the
    // archive, 72 would come back without its meaning.
    EXPECT_NE(std::dynamic_pointer_cast<HVQWeatherTemperatureFahrenheit const>(copy->temperature()), nullptr);

    // The high and the low are in different units, which shows that each reading keeps its own
    // class and is not brought to a common unit.
    auto day = HVQWeatherConditions::conditionsWithHigh(celsius(30), kelvin(290), "Warm", 3, "Rome", "Mon");
    auto dayCopy = roundTrip<HVQWeatherConditions>(day);
    ASSERT_TRUE(dayCopy && dayCopy->low());
    EXPECT_TRUE(day->isEqual(*dayCopy));
    EXPECT_NE(std::dynamic_pointer_cast<HVQWeatherTemperatureKelvin const>(dayCopy->low()), nullptr);
    EXPECT_EQ(dayCopy->day(), "Mon");

    // Takes over the first object's timestamp, so that the class is the one difference left.
    auto sub = HVQWeatherConditions::conditionsWithTemperature<SubclassedConditions>(
        fahrenheit(72), "Clear", 12, "Paris", conditions->timestamp());
    // Equality is not symmetric here, as the argument's class decides: a subclassed argument does
    // not match a plain receiver, while a plain argument matches a subclassed one. Swapping the
    // two sides changes the answer.
    EXPECT_FALSE(conditions->isEqual(*sub));
    EXPECT_TRUE(sub->isEqual(*conditions));

    struct Change {
        char const* name;
        std::shared_ptr<HVQWeatherConditions> other;
    };
    // Each entry differs from the first conditions in one field. The first four take the stopped
    // clock's time, the same as the original, so their timestamps cannot be what makes them
    // unequal.
    Change const changes[] = {
        { "temperature", HVQWeatherConditions::conditionsWithTemperature(fahrenheit(73), "Clear", 12, "Paris") },
        { "phrase", HVQWeatherConditions::conditionsWithTemperature(fahrenheit(72), "Fair", 12, "Paris") },
        { "icon", HVQWeatherConditions::conditionsWithTemperature(fahrenheit(72), "Clear", 13, "Paris") },
        { "place", HVQWeatherConditions::conditionsWithTemperature(fahrenheit(72), "Clear", 12, std::nullopt) },
        { "time",
            HVQWeatherConditions::conditionsWithTemperature(
                fahrenheit(72), "Clear", 12, "Paris", core::Date::fromTimeIntervalSince1970(1)) },
    };
    for (auto const& c : changes)
        EXPECT_FALSE(conditions->isEqual(*c.other)) << c.name;
}

TEST_F(WeatherModel, IconsMapTheServicesNumbersAndNothingElse)
{
    // Pairs a number from the service with the icon expected for it. Several numbers may share an
    // icon, as 1 and 2 do, so the mapping cannot be turned round.
    struct Case {
        std::int64_t service;
        std::uint64_t icon;
    };
    Case const cases[] = { { 1, HVQWeatherIconSunny }, { 2, HVQWeatherIconSunny }, { 3, HVQWeatherIconPartlySunny },
        { 6, HVQWeatherIconMostlyCloudy }, { 11, HVQWeatherIconFog }, { 18, HVQWeatherIconRain },
        { 24, HVQWeatherIconIce }, { 29, HVQWeatherIconRainAndSnow }, { 30, HVQWeatherIconHot },
        { 31, HVQWeatherIconCold }, { 32, HVQWeatherIconWindy }, { 34, HVQWeatherIconClearNight },
        { 35, HVQWeatherIconPartlyCloudy }, { 37, HVQWeatherIconCloudy }, { 42, HVQWeatherIconThunderStorms },
        { 44, HVQWeatherIconSnow }, { 0, HVQWeatherIcon::none }, { 45, HVQWeatherIcon::none },
        { -1, HVQWeatherIcon::none } };
    for (auto const& c : cases)
        EXPECT_EQ(HVQWeatherIcon::translateFromAWRWeatherIconType(c.service), c.icon) << c.service;
    // The table above is a sample; this loop takes the whole range. From 1 to 44 there is no gap:
    // each number gives an icon type below 15.
    for (std::int64_t n = 1; n <= 44; ++n)
        EXPECT_LT(HVQWeatherIcon::translateFromAWRWeatherIconType(n), 15u) << n;
    // Together with the loop before it, this means that any service number from 1 to 44 ends in a
    // picture.
    for (std::uint64_t type = 0; type < 15; ++type)
        EXPECT_NE(HVQWeatherIcon::iconImageWithType(type), nullptr) << type;
    // 0 and 45 lie just outside the range on either side. They translate to none, and none has no
    // image, so callers must expect null.
    EXPECT_EQ(HVQWeatherIcon::iconImageWithType(HVQWeatherIcon::translateFromAWRWeatherIconType(0)), nullptr);
    EXPECT_EQ(HVQWeatherIcon::iconImageWithType(HVQWeatherIcon::translateFromAWRWeatherIconType(45)), nullptr);
}

TEST_F(WeatherModel, ErrorsCarryTheirDescriptionsInTheWeatherDomain)
{
    // The last two codes are unknown. They still make an error in the weather domain that keeps
    // its code, but the description is empty.
    std::pair<std::int64_t, char const*> const cases[]
        = { { 0, "An unknown error occurred." }, { 1, "Unsupported." }, { 2, "Response data is not well formatted." },
              { 3, "Response data is empty." }, { 4, "A location was not provided." }, { 5, "" }, { -1, "" } };
    for (auto const& [code, text] : cases) {
        auto error = hvqErrorForWeatherErrorCode(code);
        EXPECT_EQ(error.domain(), "com.hovaquin.weather");
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(hvqLocalizedDescriptionForWeatherErrorCode(code), text);
        EXPECT_EQ(error.userInfo()[core::Error::localizedDescriptionKey].stringView(), text);
    }
}

TEST_F(WeatherModel, CacheKeysRoundCoordinatesLongitudeFirst)
{
    HVQWeatherCache cache("Example");
    // Latitude comes first here and second in the key. -7.254 becomes -7.25 and 12.506 becomes
    // 12.51. The hyphen is both separator and minus sign, so a key is not meant to be split back
    // into numbers.
    sys::Location location(12.506, -7.254);
    EXPECT_EQ(cache.cacheKeyForConditionsAtLocation(&location), "-7.25-12.51-Example-Conditions");
    EXPECT_EQ(cache.cacheKeyForForecastAtLocation(&location), "-7.25-12.51-Example-Forecast");
    // A null location gives the same key as latitude 0, longitude 0.
    EXPECT_EQ(cache.cacheKeyForConditionsAtLocation(nullptr), "0.00-0.00-Example-Conditions");
    EXPECT_EQ(cache.cacheKeyForIPConditions(), "Example-IP-Conditions");
    EXPECT_EQ(cache.cacheKeyForIPForecast(), "Example-IP-Forecast");
    EXPECT_EQ(HVQWeatherCache().cacheName(), "HVQWeatherCacheDefaultName");
    EXPECT_EQ(HVQWeatherCache("").cacheName(), "HVQWeatherCacheDefaultName");
}

TEST_F(WeatherModel, CacheEntriesRoundTripAreSharedNearbyAndReadForeignFilesAsNone)
{
    HVQWeatherCache cache("Example");
    sys::Location here(40.7128, -74.0060);
    // Both places round to -74.01 and 40.71, so they have the same keys: -74.0060 and -74.0051
    // meet at -74.01, and 40.7128 and 40.7149 at 40.71.
    sys::Location nextDoor(40.7149, -74.0051);
    auto now = HVQWeatherConditions::conditionsWithTemperature(fahrenheit(50), "Cloudy", 0, "New York");
    HVQWeatherCache::Forecast forecast { HVQWeatherConditions::conditionsWithTemperature(
                                             celsius(9), "Rain", 7, "New York", core::Clock::now()),
        HVQWeatherConditions::conditionsWithTemperature(celsius(8), "Rain", 7, "New York", core::Clock::now()) };
    EXPECT_FALSE(cache.cachedConditionsForLocation(&here));
    cache.setCachedConditions(now, &here);
    cache.setCachedForecast(forecast, &here);
    cache.setCachedConditionsForIPLocation(now);

    auto read = cache.cachedConditionsForLocation(&nextDoor);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(*now));
    auto readForecast = cache.cachedForecastForLocation(&nextDoor);
    ASSERT_TRUE(readForecast);
    ASSERT_EQ(readForecast->size(), 2u);
    EXPECT_TRUE((*readForecast)[1]->isEqual(*forecast[1]));
    EXPECT_TRUE(cache.cachedConditionsForIPLocation());
    // Conditions and forecasts have separate keys, and the lines above stored just the conditions
    // for the IP location.
    EXPECT_FALSE(cache.cachedForecastForIPLocation());
    // Another cache name is another folder.
    EXPECT_FALSE(HVQWeatherCache("Other").cachedConditionsForLocation(&here));

    // A forecast file read as conditions, conditions read as a forecast, and
    // damaged bytes all read as none.
    auto& files = core::FileManager::defaultManager();
    // The conditions file goes first, so that the forecast file moved to its name is the one thing
    // this key can find. The bytes are then a valid archive of the wrong kind.
    ASSERT_TRUE(files.removeItem(cache.URLForCacheKey(cache.cacheKeyForConditionsAtLocation(&here))));
    ASSERT_TRUE(files.moveItem(cache.URLForCacheKey(cache.cacheKeyForForecastAtLocation(&here)),
        cache.URLForCacheKey(cache.cacheKeyForConditionsAtLocation(&here))));
    EXPECT_FALSE(cache.cachedConditionsForLocation(&here));
    EXPECT_FALSE(cache.cachedForecastForKey(cache.cacheKeyForIPConditions()));
    // The text opens with the marker of a binary property list, so a look at the first bytes is
    // not enough to reject it; decoding has to fail and be reported as no entry.
    ASSERT_TRUE(core::writeFileAtomically(cache.URLForCacheKey(cache.cacheKeyForIPConditions()), "bplist00 broken"));
    EXPECT_FALSE(cache.cachedConditionsForIPLocation());

    // No object removes the entry; a flush removes the folder.
    cache.setCachedConditions(now, &here);
    // Stored just before, so that there is an entry to remove and the empty result below is not
    // left over from the moved forecast file.
    cache.setCachedConditions(nullptr, &here);
    EXPECT_FALSE(cache.cachedConditionsForLocation(&here));
    cache.flushCache();
    EXPECT_FALSE(files.fileExists(cache.cacheDirectoryURL()));
    // The flush has removed the folder, so this write has to create it again; the cache object
    // stays usable afterwards.
    cache.setCachedConditionsForIPLocation(now);
    EXPECT_TRUE(cache.cachedConditionsForIPLocation());
}
