/*
 * Fetches videos, playlists and stills from the video service and turns its JSON into the app's
 * own values, with helpers that format durations and choose a rendition. A video request tries the
 * shared cache first; failing that, it builds an address, queues a network request, checks and
 * parses the answer, and caches the video. Completions are posted to the main run loop, for cache
 * hits and early failures too, while parsing stays off it. The network callbacks hold copies of
 * what they need and not the provider, and the cache locks its map because several threads reach
 * it.
 */
#include "video/HVQTamselProvider.h"

#include "video/HVQPlaylist.h"

#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"
#include "network/HVQRequestItemSerializer.h"

#include "platform/core/Json.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/RunLoop.h"
#include "platform/core/URL.h"
#include "platform/net/URLResponse.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

// An id may come as text or as a number, and 100 and "100" both give "100", so cache keys and
// comparisons do not depend on which was sent. Other kinds of value give empty text.
std::string stringOrNumber(core::Value const& value)
{
    if (value.isString())
        return std::string(value.stringView());
    if (value.isInteger())
        return std::to_string(value.integerValue());
    if (value.isReal())
        return fmt::format("{}", value.doubleValue());
    return {};
}

// Only the first character of a text decides: "yes", "True" and "1" are live; "no", "0", empty
// text and text starting with a space are not.
bool liveFlag(core::Value const& value)
{
    if (value.isNumber())
        return value.boolValue();
    if (value.isString()) {
        auto text = value.stringView();
        if (text.empty())
            return false;
        // The cast matters: toupper is undefined for a negative char, which a byte beyond ASCII
        // can be.
        char c = char(std::toupper(static_cast<unsigned char>(text[0])));
        return c == 'Y' || c == 'T' || (c >= '1' && c <= '9');
    }
    return false;
}

// Validates as the JSON deserializer does, then refuses an error body: a
// "type" of 400 or more with a "message", whatever the HTTP status said.
class HVQTamselResponseDeserializer : public HVQJSONResponseDeserializer {
public:
    std::optional<core::Error> validateResponse(
        net::HTTPURLResponse const* response, std::string const* data) const override
    {
        // The inherited check goes first, so its error takes precedence over the one built from
        // the body.
        if (auto error = HVQJSONResponseDeserializer::validateResponse(response, data))
            return error;
        if (!response || !data || response->statusCode() < 200 || response->statusCode() >= 400)
            return std::nullopt;
        // A body that does not parse raises no error at this step.
        auto json = core::Json::parse(*data);
        if (!json)
            return std::nullopt;
        auto const& type = json.value()["type"];
        auto const& message = json.value()["message"];
        // Both fields are required, so a document that merely has a "type" passes. With an HTTP
        // status of 200, a numeric type of 404 and a message, the error carries code 404.
        if (type.isNumber() && message.isString() && type.integerValue() >= 400) {
            return core::Error("com.hovaquin.hvqvideo.deserialization.tamsel", type.integerValue(),
                fmt::format("The response body contained an invalid status code ({}) even though the HTTP response "
                            "code was ({}). Message: \"{}\"",
                    type.integerValue(), response->statusCode(), message.stringView()));
        }
        return std::nullopt;
    }
};

std::string originOf(std::string const& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

}

std::optional<std::string> HVQVideo::timeDisplayString() const
{
    // Written as a negation so that a duration that is not a number is caught along with zero and
    // negative ones.
    if (!(duration > 0))
        return std::nullopt;
    return HVQVideoAdDurationFormatter().stringWithTimeInterval(duration);
}

// Reads hours, minutes and seconds with an optional fraction, and gives NaN when one of the three
// is missing: "1:30" is refused, "0:01:30" gives 90. Parts are not limited to 59, so "0:90:00"
// gives 5400, and text after the last number read is ignored. Callers must test with isnan, as NaN
// equals nothing.
double HVQVideoAdDurationFormatter::timeIntervalWithString(std::string_view text) const
{
    std::size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    // Moves the shared position past spaces, an optional sign and digits. A sign without digits
    // puts the position back before it and gives nothing.
    auto integer = [&]() -> std::optional<long> {
        skipSpace();
        std::size_t start = at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == start || (at == start + 1 && !std::isdigit(static_cast<unsigned char>(text[start])))) {
            at = start;
            return std::nullopt;
        }
        return std::stol(std::string(text.substr(start, at - start)));
    };
    // Accepts a run of colons as one separator, but no space in front of it.
    auto colons = [&] {
        std::size_t start = at;
        while (at < text.size() && text[at] == ':')
            ++at;
        return at > start;
    };
    auto h = integer();
    if (!h || !colons())
        return std::nan("");
    auto m = integer();
    if (!m || !colons())
        return std::nan("");
    auto s = integer();
    if (!s)
        return std::nan("");
    // The digits after the point are taken as a count of milliseconds: ".250" is 250, a quarter of
    // a second. A point without digits adds nothing.
    long ms = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        ms = integer().value_or(0);
    }
    // "01:02:03.500" gives 3600 + 120 + 3 + 0.5 = 3723.5. The sum is made in single precision, so
    // a fraction such as .100 comes out only close to 0.1; compare with a tolerance.
    float total = float(*h) * 3600.0f + float(*m) * 60.0f + float(*s) + float(ms) / 1000.0f;
    return double(total);
}

// Drops fractions instead of rounding: 3725.9 is one hour, leaving 125.9, then two minutes,
// leaving 5.9, and prints "1:02:05". Without hours the minutes are not padded, so 75 prints
// "1:15". Negative input prints "0:00".
std::string HVQVideoAdDurationFormatter::stringWithTimeInterval(double seconds) const
{
    // Held at zero before the cast, because converting a negative double to an unsigned type is
    // undefined.
    auto h = static_cast<unsigned long>(std::max(0.0, std::trunc(seconds / 3600)));
    double rest = seconds - double(h) * 3600;
    auto m = static_cast<unsigned long>(std::max(0.0, std::trunc(rest / 60)));
    rest -= double(m) * 60;
    auto s = rest < 0 ? 0ul : static_cast<unsigned long>(std::trunc(rest));
    if (h >= 1)
        return fmt::format("{}:{:02}:{:02}", h, m, s);
    return fmt::format("{}:{:02}", m, s);
}

// Null only for a value that is no dictionary. A document with fields missing still gives a video,
// so callers have to check the fields they depend on.
std::shared_ptr<HVQVideo> HVQTamselVideoParser::videoFromJSONDictionary(core::Value const& json)
{
    if (!json.isDictionary())
        return nullptr;
    auto video = std::make_shared<HVQVideo>();
    auto text = [&](core::Value const& v) { return v.isString() ? std::string(v.stringView()) : std::string(); };
    video->videoID = stringOrNumber(json["id"]);
    video->displayName = text(json["display_name"]);
    video->headline = text(json["headline"]);
    video->summary = text(json["summary"]);
    video->byline = text(json["byline"]);
    video->sectionName = text(json["section"]["display_name"]);
    if (auto const* words = json["keywords"].asArray()) {
        for (auto const& word : *words) {
            if (word.isString())
                video->keywords.emplace_back(word.stringView());
        }
    }
    // The service counts in milliseconds and the video in seconds: 95000 becomes 95, shown as
    // "1:35".
    if (json["duration"].isNumber())
        video->duration = json["duration"].doubleValue() / 1000;
    if (json["playlist"].isDictionary()) {
        video->playlistID = stringOrNumber(json["playlist"]["id"]);
        video->playlistName = video->contentSeriesName = text(json["playlist"]["headline"]);
    }
    video->publishedURLString = text(json["publish_url"]);
    // Sent once for the whole video and copied to each rendition below.
    bool live = liveFlag(json["live"]);
    // The stills have to be read before the renditions, since each rendition picks its thumbnail
    // from this list.
    if (auto const* images = json["images"].asArray()) {
        for (auto const& image : *images) {
            if (!image.isDictionary())
                continue;
            video->images.push_back({ { image["width"].doubleValue(), image["height"].doubleValue() },
                text(image["type"]), text(image["url"]) });
        }
    }
    if (auto const* renditions = json["renditions"].asArray()) {
        for (auto const& r : *renditions) {
            if (!r.isDictionary())
                continue;
            HVQVideoFormat format { text(r["url"]), text(r["mimetype"]), text(r["video_codec"]),
                { float(r["width"].doubleValue()), float(r["height"].doubleValue()) }, {}, text(r["type"]), live };
            // The still of the same size, else the nearest in width (the earliest on ties).
            HVQVideoImage const* best = nullptr;
            // The pointer kept in best stays valid because no still is added while renditions are
            // read. For a rendition 640 wide, stills 600 and 680 wide are equally far off, and the
            // strict comparison keeps whichever came first.
            for (auto const& image : video->images) {
                // Renditions pass through float and stills do not, but whole pixel counts of
                // ordinary size are exact in both, so equality works.
                if (image.size == format.size) {
                    best = &image;
                    break;
                }
                if (!best
                    || std::abs(image.size.width - format.size.width) < std::abs(best->size.width - format.size.width))
                    best = &image;
            }
            // A video without stills leaves the thumbnail address empty.
            if (best)
                format.thumbnailURLString = best->URLString;
            video->formats.push_back(std::move(format));
        }
    }
    video->geometry = json["is_360"].boolValue() ? 1 : 0;
    video->adsDisabled = json["ad_sensitivity"].stringView() == "noads";
    return video;
}

std::optional<std::string> HVQTamselVideoFormatProvider::videoTypeForFormatType(unsigned type)
{
    // The position in the table is the type number: 5 gives "video_480p_mp4", and 9 or more gives
    // nothing. The order also sets the fallbacks, since videoFormatForType steps down through it.
    static constexpr std::string_view names[] = { "video_l_3g_mob", "video_xl_bb_mm", "video_xxxl_hb_mm",
        "video_240p_mp4", "video_360p_mp4", "video_480p_mp4", "video_720p_mp4", "video_1080p_mp4", "hls" };
    if (type >= std::size(names))
        return std::nullopt;
    return std::string(names[type]);
}

unsigned HVQTamselVideoFormatProvider::formatTypeForDimension(double d)
{
    // No cellular radio here: Wi-Fi or other.
    bool wifi = HVQNetworkReachability::isWifi();
    // Off Wi-Fi the smallest of these types is asked for whatever the screen. On Wi-Fi the upper
    // bounds are inclusive: up to 424 gives P240, up to 640 P360, up to 856 P480, and anything
    // larger P720.
    if (!wifi || d <= 424)
        return P240;
    if (d > 856)
        return P720;
    if (d > 640)
        return P480;
    return P360;
}

// Tries the wanted type and then each lower number until a rendition matches: asking for 5 when
// there is no 480p rendition tries 4 next, the 360p one. It does not look upward, so null can come
// back although a higher type exists. The result points into formats and is valid only while that
// list is unchanged.
HVQVideoFormat const* HVQTamselVideoFormatProvider::videoFormatForType(
    unsigned type, std::vector<HVQVideoFormat> const& formats)
{
    for (;;) {
        auto name = videoTypeForFormatType(type);
        for (auto const& format : formats) {
            if (name && format.videoType == *name)
                return &format;
        }
        // Must be tested before the decrement, as an unsigned zero would wrap to the largest value
        // and the loop would go on.
        if (type == 0)
            return nullptr;
        --type;
    }
}

HVQVideoFormat const* HVQTamselVideoFormatProvider::videoFormatForScreenSize(
    gfx::Size pixels, std::vector<HVQVideoFormat> const& formats)
{
    // Uses the longer side, so turning the screen does not change the choice: 320 by 568 and 568
    // by 320 both ask for P360 on Wi-Fi.
    return videoFormatForType(formatTypeForDimension(std::max(pixels.width, pixels.height)), formats);
}

HVQVideoFormat const* HVQTamselVideoFormatProvider::videoFormatForFallbackScreenSize(
    gfx::Size pixels, std::vector<HVQVideoFormat> const& formats)
{
    // A stream is taken first whatever the screen size; only without one does the size decide.
    for (auto const& format : formats) {
        if (format.videoType == "hls")
            return &format;
    }
    return videoFormatForScreenSize(pixels, formats);
}

HVQVideoCache& HVQVideoCache::appVideoCache()
{
    // Built on the first call and shared by the whole process; the language makes that first call
    // safe from several threads.
    static HVQVideoCache cache;
    return cache;
}

// Joins object type, environment and id, so video 123 gets "0+1+123" on staging and "0+0+123" on
// production, and the two never mix. An empty id has no key: such a request is neither stored nor
// found.
std::optional<std::string> HVQVideoCache::keyForRequest(HVQVideoRequest const& request, int objectType)
{
    if (request.assetIDString().empty())
        return std::nullopt;
    return fmt::format("{}+{}+{}", objectType, request.environment(), request.assetIDString());
}

// Replaces an earlier entry for the same key. Videos are stored as const because several callers
// may hold the same one.
void HVQVideoCache::cacheVideo(std::shared_ptr<HVQVideo const> video, HVQVideoRequest const& request)
{
    auto key = keyForRequest(request, 0);
    if (!video || !key)
        return;
    std::lock_guard lock(m_mutex);
    m_entries[*key] = std::move(video);
}

// The pointer returned shares ownership, so the video remains usable after the lock is released
// and after the cache is emptied.
std::shared_ptr<HVQVideo const> HVQVideoCache::cachedVideoOrNilForRequest(HVQVideoRequest const& request) const
{
    auto key = keyForRequest(request, 0);
    if (!key)
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(*key);
    return it == m_entries.end() ? nullptr : it->second;
}

void HVQVideoCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

HVQTamselProvider::HVQTamselProvider(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

namespace {
// The development feed's own server plays every service; otherwise the
// endpoint list names the host for the environment.
std::optional<std::string> originOfEndpoint(std::string_view name, std::uint64_t environment)
{
    // 0 is production and 1 is staging; higher numbers have no host, and requests for them fail
    // before reaching the network.
    if (environment > 1)
        return std::nullopt;
    if (HVQRouter::customFeedIdentifier() == HVQDevFeed) {
        std::string origin = originOf(HVQNewsRouter::feedBaseURLString());
        // A feed address without a scheme gives no origin, and the lookup goes on to the endpoint
        // list.
        if (!origin.empty())
            return origin;
    }
    std::string endpoint = HVQRouter::endpoint(name, environment == 1 ? "staging" : "production");
    if (endpoint.empty())
        return std::nullopt;
    return endpoint;
}
}

std::optional<std::string> HVQTamselProvider::serviceOrigin(std::uint64_t environment)
{
    return originOfEndpoint("videoService", environment);
}

std::optional<std::string> HVQTamselProvider::imageOrigin(std::uint64_t environment)
{
    return originOfEndpoint("videoImages", environment);
}

std::optional<std::string> HVQTamselProvider::videoURLStringForRequest(HVQVideoRequest const& request)
{
    auto origin = serviceOrigin(request.environment());
    // No address is made for an empty id, which would otherwise ask for the collection's own path.
    if (!origin || request.assetIDString().empty())
        return std::nullopt;
    // One path segment whatever the id holds: "/" or "?" in an id must not
    // reach another document.
    return fmt::format("{}/services/video/api/video/{}", *origin, core::escapeURIComponent(request.assetIDString()));
}

// Without a completion nothing is fetched, so this cannot be used just to warm the cache.
void HVQTamselProvider::fetchVideoForVideoRequest(HVQVideoRequest const& request, VideoCompletion completion)
{
    if (!completion)
        return;
    auto& cache = HVQVideoCache::appVideoCache();
    if (auto cached = cache.cachedVideoOrNilForRequest(request)) {
        core::RunLoop::main().post([completion, cached] { completion(cached, std::nullopt); });
        return;
    }
    // Holds its own copy of the completion, since it may run long after this method has returned.
    auto fail = [completion](core::Error error) {
        core::RunLoop::main().post([completion, error] { completion(nullptr, error); });
    };
    auto address = videoURLStringForRequest(request);
    auto item = address
        ? HVQJSONRequestItemSerializer::serializer()->requestItemWithMethod("GET", *address, core::Value())
        : core::Result<std::shared_ptr<HVQNetworkRequestItem>>(core::Error("HVQTamselAPI", 0, "Invalid request."));
    // One check covers three cases: no address, an item that could not be made, and no network
    // client. All report the same error.
    if (!item || !item.value() || !m_networkClient) {
        fail(core::Error("HVQTamselAPI", 0, "Invalid request."));
        return;
    }
    auto deserializer = std::make_shared<HVQTamselResponseDeserializer>();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    // Set before the item is queued, so that an error body sent with a good HTTP status reaches
    // the callback as an error.
    item.value()->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(
        item.value(), [completion, request, fail](std::shared_ptr<HVQNetworkResponse const> const& response) {
            if (!response || response->error()) {
                fail(response && response->error() ? *response->error()
                                                   : core::Error("HVQTamselAPI", 0, "Invalid request."));
                return;
            }
            // Read off the main thread; only the answer goes there.
            auto video = HVQTamselVideoParser::videoFromJSONDictionary(response->responseObject());
            // Only a parsed video is cached. After a failure the next request goes to the network
            // again.
            if (video)
                HVQVideoCache::appVideoCache().cacheVideo(video, request);
            // The video can be null here with no error, when the answer was not a dictionary, so a
            // caller has to check both.
            core::RunLoop::main().post([completion, video] { completion(video, std::nullopt); });
        });
}

std::optional<std::string> HVQTamselProvider::playlistURLStringForRequest(HVQVideoRequest const& request)
{
    auto origin = serviceOrigin(request.environment());
    if (!origin || request.assetIDString().empty())
        return std::nullopt;
    // Escaped like a video id: "12/3" goes out as "12%2F3" and stays one segment.
    return fmt::format("{}/services/video/api/playlist/{}", *origin, core::escapeURIComponent(request.assetIDString()));
}

// Works like the video fetch but without the cache, so each call with a valid request goes to the
// network.
void HVQTamselProvider::fetchPlaylistForVideoRequest(HVQVideoRequest const& request, PlaylistCompletion completion)
{
    if (!completion)
        return;
    auto fail = [completion](core::Error error) {
        core::RunLoop::main().post([completion, error] { completion(nullptr, error); });
    };
    auto address = playlistURLStringForRequest(request);
    auto item = address
        ? HVQJSONRequestItemSerializer::serializer()->requestItemWithMethod("GET", *address, core::Value())
        : core::Result<std::shared_ptr<HVQNetworkRequestItem>>(core::Error("HVQTamselAPI", 0, "Invalid request."));
    if (!item || !item.value() || !m_networkClient) {
        fail(core::Error("HVQTamselAPI", 0, "Invalid request."));
        return;
    }
    auto deserializer = std::make_shared<HVQTamselResponseDeserializer>();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item.value()->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(
        item.value(), [completion, fail](std::shared_ptr<HVQNetworkResponse const> const& response) {
            if (!response || response->error()) {
                fail(response && response->error() ? *response->error()
                                                   : core::Error("HVQTamselAPI", 0, "Invalid request."));
                return;
            }
            std::shared_ptr<HVQPlaylist const> playlist
                = HVQTamselPlaylistParser::playlistFromJSONDictionary(response->responseObject());
            // As with a video, check the playlist itself and not only the error.
            core::RunLoop::main().post([completion, playlist] { completion(playlist, std::nullopt); });
        });
}

// Reports failures only as a null image; the reason is not passed on.
void HVQTamselImageFetcher::requestImageFromURLPath(
    std::string const& path, std::function<void(std::shared_ptr<gfx::Image>)> completion)
{
    if (!completion)
        return;
    auto origin = HVQTamselProvider::imageOrigin(m_environment);
    // The path is joined as it stands after one "/", so it must come already escaped and without a
    // leading slash. The client is tested here too, which lets the check below cover it.
    auto item = origin && m_networkClient
        ? HVQJSONRequestItemSerializer::serializer()->requestItemWithMethod("GET", *origin + "/" + path, core::Value())
        : core::Result<std::shared_ptr<HVQNetworkRequestItem>>(core::Error("HVQTamselAPI", 0, "Invalid request."));
    if (!item || !item.value()) {
        core::RunLoop::main().post([completion] { completion(nullptr); });
        return;
    }
    // The JSON serializer only builds the GET; the answer is read as an image because of this
    // deserializer.
    item.value()->setResponseDeserializer(HVQImageResponseDeserializer::deserializer());
    m_networkClient->enqueueRequest(
        item.value(), [completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
            auto image = response && !response->error() ? response->responseImage() : nullptr;
            core::RunLoop::main().post([completion, image] { completion(image); });
        });
}
