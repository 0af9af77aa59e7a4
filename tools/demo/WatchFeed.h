#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}

namespace demo {

// The Watch feed of the content service: stories already cut into ranked
// elements (a one-line teaser, texts, bullet lists, pictures with a crop for
// each watch size), from the seed.
//   GET /mobile/v1/json/watch/feeds.watch.json      the feed
//   GET /hvq/watch/feed/demo/feed.json              the demo mode's feed (three stories)
//   GET /mobile/v1/json/watch/images/<n>-<38|42>.png a story's picture for that watch
class WatchFeed {
public:
    static constexpr std::string_view feedPath = "/mobile/v1/json/watch/feeds.watch.json";
    static constexpr std::string_view demoFeedPath = "/hvq/watch/feed/demo/feed.json";
    static constexpr std::string_view imagesPath = "/mobile/v1/json/watch/images/";

    WatchFeed(std::uint64_t seed, std::function<std::string()> baseURL);

    static bool handles(std::string_view path);
    std::string feedJSON(bool demo) const;
    void handle(httplib::Request const&, httplib::Response&) const;

private:
    std::uint64_t m_seed;
    std::function<std::string()> m_baseURL;
};

}
