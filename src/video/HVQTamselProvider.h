#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class HVQNetworkClient;
struct HVQPlaylist;

namespace gfx {
class Image;
}

// The id and environment (0 production, 1 staging) of a video-service fetch.
class HVQVideoRequest {
public:
    HVQVideoRequest(std::string assetIDString, std::uint64_t environment)
        : m_assetIDString(std::move(assetIDString))
        , m_environment(environment)
    {
    }
    std::string const& assetIDString() const { return m_assetIDString; }
    std::uint64_t environment() const { return m_environment; }

private:
    std::string m_assetIDString;
    std::uint64_t m_environment;
};

struct HVQVideoImage {
    gfx::Size size;
    std::string crop;
    std::string URLString; // a path on the image host
};

struct HVQVideoFormat {
    std::string URL;
    std::string MIMEType;
    std::string codec;
    gfx::Size size;
    std::string thumbnailURLString;
    std::string videoType;
    bool isLive = false;
};

struct HVQVideo {
    std::string videoID;
    std::string displayName;
    std::string headline;
    std::string summary;
    std::string byline;
    std::string sectionName;
    std::vector<std::string> keywords;
    double duration = 0;
    std::vector<HVQVideoFormat> formats;
    int geometry = 0; // 1: spherical
    std::string playlistID;
    std::string playlistName;
    std::string publishedURLString;
    std::string contentSeriesName;
    std::vector<HVQVideoImage> images;
    bool adsDisabled = false;

    // The duration as text; none when it is not above 0.
    std::optional<std::string> timeDisplayString() const;
};

// Durations as M:SS or H:MM:SS, and VAST durations (H:MM:SS.mmm) as seconds.
class HVQVideoAdDurationFormatter {
public:
    double timeIntervalWithString(std::string_view text) const;
    std::string stringWithTimeInterval(double seconds) const;
};

class HVQTamselVideoParser {
public:
    static std::shared_ptr<HVQVideo> videoFromJSONDictionary(core::Value const& json);
};

// Chooses the rendition for the screen and the network.
class HVQTamselVideoFormatProvider {
public:
    enum FormatType : unsigned { L3GMob = 0, XLBBMM, XXXLHBMM, P240, P360, P480, P720, P1080, HLS };
    static std::optional<std::string> videoTypeForFormatType(unsigned type);
    static unsigned formatTypeForDimension(double pixels);
    static HVQVideoFormat const* videoFormatForType(unsigned type, std::vector<HVQVideoFormat> const& formats);
    static HVQVideoFormat const* videoFormatForScreenSize(gfx::Size pixels, std::vector<HVQVideoFormat> const& formats);
    static HVQVideoFormat const* videoFormatForFallbackScreenSize(
        gfx::Size pixels, std::vector<HVQVideoFormat> const& formats);
};

// The process's memory cache of fetched videos, safe from any thread.
class HVQVideoCache {
public:
    static HVQVideoCache& appVideoCache();
    // "<type>+<environment>+<id>"; none without an id.
    static std::optional<std::string> keyForRequest(HVQVideoRequest const& request, int objectType);
    void cacheVideo(std::shared_ptr<HVQVideo const> video, HVQVideoRequest const& request);
    std::shared_ptr<HVQVideo const> cachedVideoOrNilForRequest(HVQVideoRequest const& request) const;
    void removeAllObjects();

private:
    // Guards m_entries.
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<HVQVideo const>> m_entries;
};

// Reads video documents from the video service.
class HVQTamselProvider {
public:
    using VideoCompletion = std::function<void(std::shared_ptr<HVQVideo const>, std::optional<core::Error>)>;

    explicit HVQTamselProvider(std::shared_ptr<HVQNetworkClient> networkClient);

    // The origin of the service for an environment: beside the content
    // service when a development feed is set (the demo backend), else the
    // endpoint of the environment. None for an environment without a host.
    static std::optional<std::string> serviceOrigin(std::uint64_t environment);
    static std::optional<std::string> imageOrigin(std::uint64_t environment);
    // The document's address; the id is one path segment, escaped.
    static std::optional<std::string> videoURLStringForRequest(HVQVideoRequest const& request);

    // The completion runs on the main queue, never before this returns.
    void fetchVideoForVideoRequest(HVQVideoRequest const& request, VideoCompletion completion);
    using PlaylistCompletion = std::function<void(std::shared_ptr<HVQPlaylist const>, std::optional<core::Error>)>;
    static std::optional<std::string> playlistURLStringForRequest(HVQVideoRequest const& request);
    void fetchPlaylistForVideoRequest(HVQVideoRequest const& request, PlaylistCompletion completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};

// Loads stills from the service's image host.
class HVQTamselImageFetcher {
public:
    explicit HVQTamselImageFetcher(std::shared_ptr<HVQNetworkClient> networkClient, std::uint64_t environment = 0)
        : m_networkClient(std::move(networkClient))
        , m_environment(environment)
    {
    }
    // The completion gets the image, or none on any failure, on the main queue.
    void requestImageFromURLPath(std::string const& path, std::function<void(std::shared_ptr<gfx::Image>)> completion);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::uint64_t m_environment;
};
