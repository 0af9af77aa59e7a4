/*
 * Plays two weather services from one made-up climate. handle records each request, gives a canned
 * answer if one matches, and otherwise passes the path after its prefix to accuWeather or marlune.
 * Both look a place up in the fixed table and take its weather from weatherAt, a pure function of
 * seed, place and hour, so their current conditions and forecasts agree with each other. Only the
 * canned answer and the request log change after construction, and both are guarded by the mutex.
 */
#include "demo/WeatherService.h"

#include "demo/JsonText.h"
#include "demo/Random.h"

#include "platform/core/Clock.h"
#include "platform/core/Value.h"

#include <fmt/format.h>
#include <httplib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace demo {

namespace {

    // One kind of weather: the number and the phrase are sent together, so a client sees a
    // matching pair.
    struct Sky {
        int icon; // the services' condition number
        std::string_view phrase;
    };
    // weatherAt refers to this table by position as well as by number: entry 4, "Cloudy", replaces
    // snow on warm days. Keep that entry in place when adding others.
    constexpr std::array<Sky, 12> skies { {
        { 1, "Sunny" },
        { 2, "Mostly sunny" },
        { 3, "Partly sunny" },
        { 6, "Mostly cloudy" },
        { 7, "Cloudy" },
        { 11, "Fog" },
        { 12, "Showers" },
        { 15, "Thunderstorms" },
        { 18, "Rain" },
        { 22, "Snow" },
        { 32, "Windy" },
        { 35, "Partly cloudy" },
    } };

    constexpr std::array<std::string_view, 7> weekdays { "Thursday", "Friday", "Saturday", "Sunday", "Monday",
        "Tuesday", "Wednesday" }; // 1 January 1970 was a Thursday

    struct Hour {
        int fahrenheit;
        Sky sky;
        int precipitation;
    };

    // The weather of a place in one hour (hours since 1970), the same in
    // every run for one seed.
    Hour weatherAt(std::uint64_t seed, WeatherService::Place const& place, std::int64_t hour)
    {
        // hour / 24 is the day since 1970 in UTC, so all 24 hours of a day start from the same
        // generator and share the draws taken from it. The location key makes places differ on the
        // same day.
        Rng day(Rng::mix(seed, Rng::hashString(place.locationKey) ^ static_cast<std::uint64_t>(hour / 24)));
        // This draw has to stay ahead of the other two from the day's generator, or the weather
        // for a given seed changes. Mixing in the hour gives each hour its own small variations.
        Rng rng(Rng::mix(day.next(), static_cast<std::uint64_t>(hour)));
        // The day's middle temperature falls with the distance from the equator. New York at 40.7
        // degrees gives 88 - 36.6, rounded to 51, so its days lie between 43 and 59 Fahrenheit.
        int base = static_cast<int>(std::lround(88 - std::abs(place.latitude) * 0.9)) + day.between(-8, 8);
        // A daily wave of 6 degrees either way: zero at 9:00, highest at 15:00 and lowest at 3:00,
        // in UTC for all places, as no time zone is applied.
        int daily = static_cast<int>(std::lround(6 * std::sin((static_cast<double>(hour % 24) - 9) / 24 * 6.283)));
        // Drawn from the day's generator, so the sky holds for the whole day. Snow stays only when
        // base is 38 or less: Berlin's base starts from 41 and can drop that far, New York's
        // cannot go below 43.
        Sky sky = skies[day.below(skies.size())];
        // Snow only where it is cold enough.
        if (sky.icon == 22 && base > 38)
            sky = skies[4];
        // The braces fix the order of the two draws: first the temperature's last degree, then the
        // chance of precipitation from 0 to 100.
        return { base + daily + rng.between(-1, 1), sky, rng.between(0, 100) };
    }

    // The code by which the second service names a place: "BostonMAUS" in the U.S., "Paris--FR"
    // elsewhere. A city's spaces are kept, so New York is "New YorkNYUS".
    std::string marluneCode(WeatherService::Place const& place)
    {
        if (place.countryCode != "US")
            return place.city + "--" + place.countryCode;
        return place.city + place.state + place.countryCode;
    }

    // The pointer leads into the static table and stays valid for the program's life; null means
    // that no place has this key.
    WeatherService::Place const* placeWithKey(std::string_view key)
    {
        for (auto const& place : WeatherService::places())
            if (place.locationKey == key)
                return &place;
        return nullptr;
    }

    // The great-circle distance by the haversine formula, on a sphere of radius 6371 km. One
    // degree of latitude comes out as about 111.2 km.
    double distanceKilometres(double lat1, double lon1, double lat2, double lon2)
    {
        constexpr double toRadians = 3.141592653589793 / 180;
        double dLat = (lat2 - lat1) * toRadians;
        double dLon = (lon2 - lon1) * toRadians;
        double a = std::sin(dLat / 2) * std::sin(dLat / 2)
            + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
        // Rounding can push the root a hair above 1 for points on opposite sides of the globe,
        // where asin would return NaN; min prevents that.
        return 2 * 6371 * std::asin(std::min(1.0, std::sqrt(a)));
    }

    // The error shape of the commercial service. The publisher's service answers an unknown path
    // with a different body, written in handle.
    core::Value errorAnswer(std::string_view code, std::string_view message)
    {
        return core::Value::dictionary({ { "Code", core::Value(code) }, { "Message", core::Value(message) } });
    }

}

// The order matters: marlune uses the first entry as its default place. The coordinates also feed
// weatherAt, so changing a latitude changes that place's temperatures.
std::vector<WeatherService::Place> const& WeatherService::places()
{
    static std::vector<Place> const table {
        { "349727", "New York", "NY", "US", 40.7128, -74.0060 },
        { "348735", "Boston", "MA", "US", 42.3601, -71.0589 },
        { "2258536", "Santa Fe", "NM", "US", 35.6870, -105.9378 },
        { "347625", "Los Angeles", "CA", "US", 34.0522, -118.2437 },
        { "623", "Paris", "", "FR", 48.8566, 2.3522 },
        { "328328", "London", "", "GB", 51.5074, -0.1278 },
        { "226396", "Tokyo", "", "JP", 35.6762, 139.6503 },
        { "178087", "Berlin", "", "DE", 52.5200, 13.4050 },
    };
    return table;
}

WeatherService::WeatherService(std::uint64_t seed, std::string apiKey, std::function<double()> now)
    : m_seed(seed)
    , m_apiKey(std::move(apiKey))
    , m_now(std::move(now))
{
}

// Passing no value removes the canned answer and brings the real ones back.
void WeatherService::setCannedAnswer(std::optional<CannedAnswer> answer)
{
    std::lock_guard lock(m_mutex);
    m_canned = std::move(answer);
}

// Returns a copy made under the lock, because a worker may append to or trim the log as soon as
// the lock is released.
std::vector<std::string> WeatherService::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void WeatherService::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Runs on several server threads at once, so the shared members are touched only in the locked
// block. The log entry comes before any check: canned, refused and unknown requests are recorded
// too. A canned answer also comes before the method and key checks, so it applies to a POST or a
// request with a wrong key.
void WeatherService::handle(httplib::Request const& req, httplib::Response& res) const
{
    // A copy taken out of the locked block, so that the response is written without holding the
    // mutex even if setCannedAnswer replaces the original meanwhile.
    std::optional<CannedAnswer> canned;
    {
        std::lock_guard lock(m_mutex);
        // A long-running demo keeps only the latest requests.
        if (m_requests.size() >= maxRecordedRequests)
            m_requests.erase(m_requests.begin(), m_requests.begin() + maxRecordedRequests / 2);
        // Trimming drops the older half at once, so the shifting of entries happens once in 2048
        // requests and not on each one. At 4096 entries 2048 are erased and this one makes 2049.
        m_requests.push_back(req.target);
        if (m_canned && req.path.find(m_canned->pathContains) != std::string::npos)
            canned = m_canned;
    }
    if (canned) {
        res.status = canned->status;
        res.set_content(canned->body, canned->contentType);
        return;
    }
    if (req.method != "GET") {
        res.status = 405;
        res.set_content(toJSON(errorAnswer("MethodNotAllowed", "GET only")), "application/json");
        return;
    }
    std::string_view path = req.path;
    int status = 200;
    std::string body;
    if (path.starts_with(accuWeatherPrefix)) {
        // accuWeather changes status only for the failures that have an HTTP code of their own;
        // otherwise the 200 set above stands.
        body = accuWeather(path.substr(accuWeatherPrefix.size()), req, status);
    } else if (path.starts_with(marlunePrefix)) {
        body = marlune(path.substr(marlunePrefix.size()));
        // marlune reports an unknown path with an empty string, which cannot be mistaken for an
        // answer because its answers are JSON objects.
        if (body.empty()) {
            status = 404;
            body = R"({"status":"ERROR","message":"Not found"})";
        }
    } else {
        status = 404;
        body = R"({"status":"ERROR","message":"Not found"})";
    }
    res.status = status;
    res.set_content(body, "application/json");
}

// The checks run from the outside in: environment, then key, then resource. A wrong key therefore
// gets 401 even for a path that does not exist.
std::string WeatherService::accuWeather(std::string_view rest, httplib::Request const& req, int& status) const
{
    // The environment's label, then the service's own path.
    auto slash = rest.find('/');
    // Without a slash this is the whole rest, and the check for npos below refuses it even if the
    // label itself is known.
    auto environment = rest.substr(0, slash);
    if (slash == std::string_view::npos || (environment != "api" && environment != "apidev")) {
        status = 404;
        return toJSON(errorAnswer("ResourceNotFound", "No such host"));
    }
    // The slash itself stays, so the paths compared from here on begin with one.
    rest.remove_prefix(slash);
    if (req.get_param_value("apikey") != m_apiKey) {
        status = 401;
        return toJSON(errorAnswer("Unauthorized", "Api Authorization failed"));
    }
    double now = m_now ? m_now() : core::Clock::nowSeconds();
    // Whole hours since 1970: 7199 seconds is still hour 1, 7200 is hour 2. Answers therefore
    // change on the hour.
    auto hourNow = static_cast<std::int64_t>(std::floor(now / 3600));

    if (rest == "/locations/v1/cities/geoposition/search.json") {
        auto q = req.get_param_value("q");
        auto comma = q.find(',');
        char* end = nullptr;
        double latitude = std::strtod(q.c_str(), &end);
        // The query is "LAT,LON"; strtod stops at the comma for the first number and starts after
        // it for the second. Without a comma the longitude becomes NaN, which the check below
        // turns into a 400.
        double longitude = comma == std::string::npos ? NAN : std::strtod(q.c_str() + comma + 1, &end);
        if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
            status = 400;
            return toJSON(errorAnswer("BadRequest", "Invalid query q"));
        }
        Place const* nearest = nullptr;
        // Also the search radius in kilometres: a place must be within 50 km to be chosen, and
        // each hit narrows the limit to its own distance.
        double best = 50;
        for (auto const& place : places()) {
            double d = distanceKilometres(latitude, longitude, place.latitude, place.longitude);
            if (d <= best) {
                best = d;
                nearest = &place;
            }
        }
        // The status stays 200 here, so a client has to look for "Code" in the body to see that no
        // city was found.
        if (!nearest)
            return toJSON(errorAnswer("ServiceError", "No city near the position"));
        return toJSON(core::Value::dictionary({ { "Version", core::Value(1) },
            { "Key", core::Value(nearest->locationKey) }, { "Type", core::Value("City") },
            { "LocalizedName", core::Value(nearest->city) }, { "EnglishName", core::Value(nearest->city) },
            { "Country",
                core::Value::dictionary({ { "ID", core::Value(nearest->countryCode) },
                    { "EnglishName", core::Value(nearest->countryCode) } }) },
            { "GeoPosition",
                core::Value::dictionary({ { "Latitude", core::Value(nearest->latitude) },
                    { "Longitude", core::Value(nearest->longitude) } }) } }));
    }

    constexpr std::string_view currentPrefix = "/currentconditions/v1/";
    constexpr std::string_view hourlyPrefix = "/forecasts/v1/hourly/12hour/";
    Place const* place = nullptr;
    bool hourly = false;
    if (rest.starts_with(currentPrefix) && rest.ends_with(".json")) {
        // The last 5 characters are ".json". For "/currentconditions/v1/623.json" that leaves
        // "623".
        place = placeWithKey(rest.substr(currentPrefix.size(), rest.size() - currentPrefix.size() - 5));
    } else if (rest.starts_with(hourlyPrefix)) {
        // Unlike the current conditions, this path ends in the bare key, with no ".json" to cut
        // off.
        place = placeWithKey(rest.substr(hourlyPrefix.size()));
        hourly = true;
    } else {
        status = 404;
        return toJSON(errorAnswer("ResourceNotFound", "No such resource"));
    }
    if (!place) {
        status = 400;
        return toJSON(errorAnswer("BadRequest", "Invalid location key"));
    }
    std::string link = fmt::format("https://weather.hovaquin.example/{}", place->locationKey);
    core::Array answer;
    if (!hourly) {
        auto hour = weatherAt(m_seed, *place, hourNow);
        // Converted from the rounded Fahrenheit value, so both units describe the same reading: 59
        // gives 27 / 1.8 = 15.
        int celsius = static_cast<int>(std::lround((hour.fahrenheit - 32) / 1.8));
        answer.push_back(core::Value::dictionary({ { "LocalObservationDateTime", core::Value("") },
            { "EpochDateTime", core::Value(static_cast<long long>(hourNow * 3600)) },
            { "WeatherText", core::Value(hour.sky.phrase) }, { "WeatherIcon", core::Value(hour.sky.icon) },
            { "PrecipitationProbability", core::Value(hour.precipitation) }, { "IsDayTime", core::Value(true) },
            { "Temperature",
                core::Value::dictionary({ { "Metric",
                                              core::Value::dictionary({ { "Value", core::Value(celsius) },
                                                  { "Unit", core::Value("C") }, { "UnitType", core::Value(17) } }) },
                    { "Imperial",
                        core::Value::dictionary({ { "Value", core::Value(hour.fahrenheit) },
                            { "Unit", core::Value("F") }, { "UnitType", core::Value(18) } }) } }) },
            { "MobileLink", core::Value(link + "/current?mobile") }, { "Link", core::Value(link + "/current") } }));
    } else {
        bool metric = req.get_param_value("metric") == "true";
        // The forecast starts with the next hour and leaves out the current one. As it uses the
        // same weatherAt, the value promised for an hour is what the current conditions report
        // once that hour comes.
        for (std::int64_t i = 1; i <= 12; ++i) {
            auto hour = weatherAt(m_seed, *place, hourNow + i);
            int value = metric ? static_cast<int>(std::lround((hour.fahrenheit - 32) / 1.8)) : hour.fahrenheit;
            answer.push_back(core::Value::dictionary({ { "DateTime", core::Value("") },
                { "EpochDateTime", core::Value(static_cast<long long>((hourNow + i) * 3600)) },
                { "WeatherIcon", core::Value(hour.sky.icon) }, { "IconPhrase", core::Value(hour.sky.phrase) },
                { "IsDaylight", core::Value(true) },
                { "Temperature",
                    core::Value::dictionary({ { "Value", core::Value(value) },
                        { "Unit", core::Value(metric ? "C" : "F") }, { "UnitType", core::Value(metric ? 17 : 18) } }) },
                { "PrecipitationProbability", core::Value(hour.precipitation) },
                { "MobileLink", core::Value(fmt::format("{}/hourly/{}?mobile", link, i)) },
                { "Link", core::Value(fmt::format("{}/hourly/{}", link, i)) } }));
        }
    }
    return toJSON(core::Value(std::move(answer)));
}

// First reads the path into two facts, whether the week is wanted and which place is asked for,
// then builds the answer. An empty return means the path is not one of the four forms.
std::string WeatherService::marlune(std::string_view rest) const
{
    bool forecast = false;
    std::string_view asked;
    constexpr std::string_view forecastName = "current-and-seven-day-forecast";
    // Nothing to set: without a place in the path, the default place and the current weather are
    // what is asked for.
    if (rest == "current.json") {
    } else if (rest == std::string(forecastName) + ".json") {
        forecast = true;
    } else if (rest.starts_with("current/iso-") && rest.ends_with(".json")) {
        // "current/iso-" has 12 characters and ".json" 5, together 17.
        // "current/iso-Paris--FR.json" has 26, which leaves the 9 of "Paris--FR".
        asked = rest.substr(12, rest.size() - 17);
    } else if (rest.starts_with(std::string(forecastName) + "/iso-") && rest.ends_with(".json")) {
        forecast = true;
        // The same cut with the longer name: 5 for "/iso-" in front, and 5 more for ".json" at the
        // end.
        asked = rest.substr(forecastName.size() + 5, rest.size() - forecastName.size() - 10);
    } else {
        return {};
    }
    // The network's address is placed in the first city.
    Place const* place = &places().front();
    bool isDefault = false;
    // The second test catches "current/iso-.json", where the code is empty: a place was asked for,
    // so the answer must still be marked as the default.
    if (!asked.empty() || rest.find("/iso-") != std::string_view::npos) {
        isDefault = true;
        for (auto const& candidate : places()) {
            if (marluneCode(candidate) == asked) {
                place = &candidate;
                isDefault = false;
            }
        }
    }
    double now = m_now ? m_now() : core::Clock::nowSeconds();
    auto hourNow = static_cast<std::int64_t>(std::floor(now / 3600));
    auto hour = weatherAt(m_seed, *place, hourNow);
    core::Array current { core::Value::dictionary(
        { { "temp", core::Value(hour.fahrenheit) }, { "description", core::Value(hour.sky.phrase) },
            { "city", core::Value(place->city) }, { "icon", core::Value(hour.sky.icon) } }) };
    // The two answers differ in shape: here "is_default" stands beside a "results" array, while
    // the forecast puts it inside a "results" object.
    if (!forecast) {
        return toJSON(core::Value::dictionary(
            { { "is_default", core::Value(isDefault) }, { "results", core::Value(std::move(current)) } }));
    }
    core::Array days;
    // The day number since 1970 in UTC. Taken modulo 7 it indexes weekdays: day 19723 leaves 4, a
    // Monday.
    auto today = hourNow / 24;
    for (std::int64_t d = 0; d < 7; ++d) {
        // Starting from the opposite ends of the range lets the first hour replace both values.
        int high = std::numeric_limits<int>::min();
        int low = std::numeric_limits<int>::max();
        // Covers the full day from midnight, so today's extremes include hours already past and
        // stay the same all day.
        for (int h = 0; h < 24; ++h) {
            int f = weatherAt(m_seed, *place, (today + d) * 24 + h).fahrenheit;
            high = std::max(high, f);
            low = std::min(low, f);
        }
        // weatherAt keeps one sky for a whole day, so noon's phrase and icon fit all the hours
        // behind the extremes.
        auto noon = weatherAt(m_seed, *place, (today + d) * 24 + 12);
        // The service sends the day's extremes as strings of digits.
        days.push_back(
            core::Value::dictionary({ { "phrase", core::Value(noon.sky.phrase) }, { "city", core::Value(place->city) },
                { "day", core::Value(weekdays[static_cast<std::size_t>((today + d) % 7)]) },
                { "high", core::Value(std::to_string(high)) }, { "low", core::Value(std::to_string(low)) },
                { "icon", core::Value(noon.sky.icon) } }));
    }
    core::Dictionary results;
    results.set("is_default", core::Value(isDefault));
    results.set("current", core::Value(std::move(current)));
    results.set("seven_day_forecast", core::Value(std::move(days)));
    return toJSON(core::Value::dictionary({ { "results", core::Value(std::move(results)) } }));
}

}
