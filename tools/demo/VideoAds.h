#pragma once

#include "demo/VideoService.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

namespace sql {
    class Database;
}

// The video-ad server beside the content service:
//   /ad/g/1?<global>;<key-values>;<slot>;   the pre-roll request; a JSON ad response
//   /video-ads/vast/<name>.xml              VAST 2 and 3 documents (wrappers and inline ads)
//   /video-ads/files/ad-<seconds>.mp4       ad clips, numbered like the content clips
//   /video-ads/track/<event>?<query>        tracking endpoints: each call is recorded
//   /video-ads/click?<query>                the advertiser's page (the call is recorded too)
// The asset id ("caid") picks the answer; see the names below. Any other id
// gets a 20-second ad behind a VAST 3 wrapper, a VAST 2 wrapper and a VAST 2
// inline ad.
namespace videoAds {
    inline constexpr std::string_view requestPath = "/ad/g/1";
    inline constexpr std::string_view filesPath = "/video-ads/";
    inline constexpr std::string_view plainAd = "ad-plain"; // the 20-second clip without a wrapper
    inline constexpr std::string_view shortAd = "ad-short"; // a 10-second clip without a wrapper
    inline constexpr std::string_view noAd = "ad-none"; // a pre-roll slot the server left empty
    inline constexpr std::string_view emptyAnswer = "ad-empty"; // 200 with no body
    inline constexpr std::string_view malformedAnswer = "ad-malformed"; // broken JSON
    inline constexpr std::string_view hugeAnswer = "ad-huge"; // 10 MB of JSON
    inline constexpr std::string_view selfWrapper = "ad-loop"; // a wrapper that names itself
    inline constexpr std::string_view endlessWrappers = "ad-deep"; // each wrapper names a new one
    inline constexpr std::string_view malformedVast = "ad-bad-vast"; // the wrapper's document is broken XML
    inline constexpr std::string_view hugeVast = "ad-huge-vast"; // a 10 MB document
    inline constexpr std::string_view failingMedia = "ad-bad-media"; // the media file is a 404
    inline constexpr double adSeconds = 20, shortAdSeconds = 10;
}

struct VideoAdPing {
    std::string event; // the last path segment after /video-ads/track/, or "click"
    std::string query;
};

// Thread-safe; pings are kept in SQLite in memory for the server's life.
class VideoAdServer {
public:
    VideoAdServer();
    ~VideoAdServer();
    VideoAdServer(VideoAdServer const&) = delete;
    VideoAdServer& operator=(VideoAdServer const&) = delete;

    // rawQuery is the query as sent, before any decoding. Null for a path
    // that is not the ad server's.
    std::optional<VideoServiceAnswer> answer(
        std::string const& baseURL, std::string const& path, std::string const& rawQuery);

    // Answers every ad request as if its asset id were this name (one of
    // those above); none goes back to the asset ids.
    void setScenario(std::optional<std::string> name);

    // In the order they arrived.
    std::vector<VideoAdPing> pings() const;
    void clearPings();
    // The ad requests' queries as sent, in order.
    std::vector<std::string> adRequestQueries() const;

    // The three sections of an ad request's query, each as decoded pairs.
    using Section = std::vector<std::pair<std::string, std::string>>;
    static std::vector<Section> querySections(std::string const& rawQuery);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
