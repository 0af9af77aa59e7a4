#pragma once

#include "demo/ContentGenerator.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// The publisher's video service beside the content service:
//   /services/video/api/video/<id>       the video document of a video asset
//   /services/video/api/playlist/<n>     a playlist of n videos (1 to 50)
//   /video-files/<id>/low.mp4, high.mp4  the clips (VideoClips.h), with byte ranges
//   /video-files/<id>/hls/master.m3u8    HLS: two renditions of MPEG-TS segments
// Two ids serve damaged input for the player's failure paths:
// "damaged" (its files have their middle overwritten) and "no-renditions"
// (a document without renditions); "live" is a live stream: its document
// says so and its HLS playlist (hls/live.m3u8) never ends; "spherical" is
// a 360-degree video.
inline constexpr std::string_view videoServicePath = "/services/video/api/";
inline constexpr std::string_view videoFilesPath = "/video-files/";
inline constexpr std::string_view damagedVideoID = "damaged";
inline constexpr std::string_view videoWithoutRenditionsID = "no-renditions";
inline constexpr std::string_view liveVideoID = "live";
// A 360-degree video: one MP4 rendition (sphere.mp4) of equirectangular frames.
inline constexpr std::string_view sphericalVideoID = "spherical";

struct VideoServiceAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Null for a path outside both folders.
std::optional<VideoServiceAnswer> videoServiceAnswer(ContentSet const&, std::string const& path);

}
