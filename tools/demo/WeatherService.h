#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}

namespace demo {

// The two weather services the app's weather library talks to, played over
// HTTPS on the account server with weather made from the seed and the hour.
//
// The commercial service takes its key in the query; the host's first label
// ("api" or "apidev") becomes the first path segment after the prefix:
//   GET /accuweather/{api|apidev}/locations/v1/cities/geoposition/search.json?q=LAT,LON&apikey=KEY&language=en
//       {"Key", "EnglishName", ...}; no place near: {"Code": "ServiceError", "Message": ...}
//   GET /accuweather/{api|apidev}/currentconditions/v1/<key>.json?apikey=KEY&language=en   [one observation]
//   GET /accuweather/{api|apidev}/forecasts/v1/hourly/12hour/<key>?apikey=KEY               [12 hours]
//   a wrong key: 401 with {"Code": "Unauthorized", ...}
// The publisher's own service needs no key:
//   GET /services/weather/v2/current.json                                  where the network address is
//   GET /services/weather/v2/current/iso-<City><State><CC>.json           a U.S. place (City--CC elsewhere)
//   GET /services/weather/v2/current-and-seven-day-forecast.json           and the same with iso-... .json
//   an unknown place gets the default place's weather with "is_default": true.
class WeatherService {
public:
    static constexpr std::string_view accuWeatherPrefix = "/accuweather/";
    static constexpr std::string_view marlunePrefix = "/services/weather/v2/";
    // The key the demo app is configured with.
    static constexpr std::string_view defaultAPIKey = "WxDemo7Kq2Lm";

    struct Place {
        std::string locationKey;
        std::string city;
        std::string state; // empty outside the U.S.
        std::string countryCode;
        double latitude;
        double longitude;
    };
    // The places the service knows (the bundle's geocoder table names the same).
    static std::vector<Place> const& places();

    // now: seconds since 1970 the weather is made for (core::Clock's by default).
    WeatherService(std::uint64_t seed, std::string apiKey, std::function<double()> now = {});

    void handle(httplib::Request const&, httplib::Response&) const;

    // The next requests whose path contains pathContains get this answer
    // instead (for a client's bad-input paths); none goes back to the real one.
    struct CannedAnswer {
        std::string pathContains;
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    void setCannedAnswer(std::optional<CannedAnswer> answer);
    // The requests' targets as sent (path and query, still escaped), in
    // order; the latest few thousand.
    static constexpr std::size_t maxRecordedRequests = 4096;
    std::vector<std::string> requests() const;
    void clearRequests();

private:
    std::string accuWeather(std::string_view rest, httplib::Request const&, int& status) const;
    std::string marlune(std::string_view rest) const;

    std::uint64_t m_seed;
    std::string m_apiKey;
    std::function<double()> m_now;
    mutable std::mutex m_mutex; // guards the two below, touched by the server's workers
    std::optional<CannedAnswer> m_canned;
    mutable std::vector<std::string> m_requests;
};

}
