#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Error;
}

// Event type number to the URLs pinged for it.
using HVQVastTrackingEvents = std::map<int, std::vector<std::string>>;

struct HVQVastAdSystem {
    std::optional<std::string> version;
    std::optional<std::string> value;
};

struct HVQVastTrackingInfo {
    std::optional<std::string> ID;
    std::optional<std::string> URLString;
};

struct HVQVastVideoClick {
    std::optional<HVQVastTrackingInfo> clickthroughInfo;
    std::vector<HVQVastTrackingInfo> clickTrackingInfos;
    std::vector<HVQVastTrackingInfo> customClickInfos;
};

struct HVQVastMediaFile {
    std::optional<std::string> protocol;
    std::optional<std::string> bitrate;
    std::optional<std::string> width;
    std::optional<std::string> height;
    std::optional<std::string> mimeType;
    std::optional<std::string> APIFramework;
    std::optional<std::string> ID;
    bool maintainAspectRatio = false;
    bool scalable = false;
    std::optional<std::string> URLString;
};

struct HVQVastStaticResource {
    std::optional<std::string> creativeType;
    std::optional<std::string> URLString;
};

struct HVQVastLinear {
    double duration = 0;
    std::optional<std::string> adParameters;
    std::optional<HVQVastTrackingEvents> trackingEvents;
    std::optional<HVQVastVideoClick> videoClick;
    std::optional<std::vector<HVQVastMediaFile>> mediaFiles;
};

struct HVQVastNonLinear {
    std::optional<std::string> APIFramework, expandedHeight, expandedWidth, height, ID;
    bool maintainAspectRatio = false;
    std::optional<std::string> minSuggestedDuration;
    bool scalable = false;
    std::optional<std::string> width;
    HVQVastStaticResource staticResource;
    std::optional<std::string> iFrameResourceURL, htmlResource, adParameters, nonLinearClickthroughURLString;
};

struct HVQVastNonLinearAd {
    std::optional<HVQVastTrackingEvents> trackingEvents;
    std::vector<HVQVastNonLinear> nonLinearAds;
};

struct HVQVastCompanion {
    std::optional<std::string> ID, width, height, APIFramework, expandedWidth, expandedHeight;
    std::optional<HVQVastTrackingEvents> trackingEvents;
    std::optional<std::string> iFrameResourceURLString, htmlResource, companionClickthroughURLString, altText,
        adParameters;
    HVQVastStaticResource staticResource;
};

struct HVQVastCreative {
    std::optional<std::string> sequence;
    std::optional<std::string> adID;
    std::optional<std::string> ID;
    HVQVastLinear linearAd;
    HVQVastNonLinearAd nonLinearAd;
    std::vector<HVQVastCompanion> companionAds;
};

struct HVQVastAd {
    HVQVastAdSystem adSystem;
    std::optional<std::vector<std::string>> errorURLStrings;
    std::vector<std::string> impressionURLStrings;
    std::vector<HVQVastCreative> creatives;
    std::optional<std::vector<std::string>> extensionURLStrings;
    std::optional<std::string> redirectURLString; // present exactly for a wrapper
};

struct HVQVast {
    std::vector<HVQVastAd> ads;
};

// What a document and the wrappers it leads to resolve to.
struct HVQVastVideoFile {
    std::optional<HVQVastMediaFile> mediaFile;
    double duration = 0;
    std::optional<std::string> clickURLString;
    std::vector<std::string> impressionURLStrings;
    std::vector<HVQVastTrackingInfo> clickTrackingInfos;
    std::vector<std::string> errorURLStrings;
    std::optional<HVQVastTrackingEvents> trackingEvents;
    HVQVastAdSystem adSystem;
    std::optional<std::string> survey;
};

class HVQVastParser {
public:
    // Error "XML data is nil." for missing bytes, the XML reader's error for
    // a document it rejects.
    static std::optional<HVQVast> parseVastData(std::optional<std::string> const& data, core::Error* error = nullptr);
    // The file to play on a screen this many points wide, or none.
    static std::optional<HVQVastMediaFile> mediaFileToUseFromMediaFiles(
        std::vector<HVQVastMediaFile> const& files, double screenWidth);
};

// Fetches a document, follows its wrappers and folds the chain into one
// video file. Blocks the calling thread on each fetch, so it runs off the
// main thread; one handler serves one resolution.
class HVQVastHandler {
public:
    // The body of a GET answered 200-299, with its status; none on any error.
    struct FetchResult {
        int status = 0;
        std::optional<std::string> body;
    };
    using Fetcher = std::function<FetchResult(std::string const& URLString)>;

    // Wrapper chains deeper than this are cut: the chain would otherwise
    // follow a document that names itself for ever.
    static constexpr int maximumWrapperDepth = 5;
    // Larger documents are not read.
    static constexpr std::size_t maximumDocumentBytes = 1 << 20;

    // The screen width is read by the caller on the main thread.
    HVQVastHandler(double screenWidth, Fetcher fetcher);

    std::optional<HVQVastVideoFile> videoFileFromVastAtURLString(std::string const& URLString);
    std::optional<HVQVastVideoFile> videoFileFromVastAtLocalPath(std::string const& path);
    std::optional<HVQVastVideoFile> videoFileFromVastData(std::optional<std::string> const& data);

private:
    void parseVideoFileFromVast(HVQVast const& vast, HVQVastVideoFile& file, int depth);
    void parseAd(HVQVastAd const& ad, HVQVastVideoFile& file, int depth);
    static void parseCreative(HVQVastCreative const& creative, HVQVastVideoFile& file);
    static bool isVideoFileReady(HVQVastVideoFile const& file) { return file.mediaFile.has_value(); }
    std::optional<HVQVast> vastFromURI(std::string const& URLString);

    double m_screenWidth;
    Fetcher m_fetcher;
    std::vector<std::string> m_visited; // addresses of this resolution, so a loop ends
};
