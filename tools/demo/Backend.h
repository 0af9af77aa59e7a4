#pragma once

#include "demo/AccountService.h"
#include "demo/ContentGenerator.h"
#include "demo/IdentityProvider.h"
#include "demo/ReadingListService.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo {

class ABService;
class AttributionService;
class AudienceService;
class CommentsService;
class EventCollector;
class MarketsService;
class WeatherService;
class PushService;
class VideoAdServer;

// Ways an answer can go wrong, for driving the app's failure paths.
enum class Fault {
    None,
    ServerError, // 500 with a JSON body
    NotFound, // 404 with a JSON body
    Slow, // the normal answer after a delay
    Hold, // the normal answer once the test releases held requests
    Truncated, // the headers promise more body than is sent, then the connection closes
    InvalidJSON, // 200, but the JSON text is broken
    BadGzip, // labelled gzip, but the stream is damaged
    DropConnection, // the connection closes without an answer
    Redirect, // 302 to the same path with "hvqDemoRedirected=1" added, which then answers normally
    Drip, // a chunked body of one byte per delay (0.2 s unless given) that never ends
    Flood, // a chunked body of JSON-looking bytes, sent as fast as taken, that never ends
    GzipBomb, // "Content-Encoding: gzip" of a small stream that inflates to 100 MiB
};

// Names used in the per-request switches: "500", "404", "slow", "hold",
// "truncate", "invalid-json", "bad-gzip", "drop", "redirect", "drip",
// "flood", "gzip-bomb".
std::optional<Fault> faultNamed(std::string_view);
std::string_view faultName(Fault);

// Per request, a test adds the query parameter "hvqDemoFault=<name>" or the
// header "HVQ-Demo-Fault: <name>"; "hvqDemoDelay" / "HVQ-Demo-Delay" give a
// slow answer's delay in seconds.
inline constexpr std::string_view faultQueryParameter = "hvqDemoFault";
inline constexpr std::string_view faultHeader = "HVQ-Demo-Fault";
inline constexpr std::string_view delayQueryParameter = "hvqDemoDelay";
inline constexpr std::string_view delayHeader = "HVQ-Demo-Delay";
// Marks the request a Redirect fault sent on; it is answered normally.
inline constexpr std::string_view redirectedQueryParameter = "hvqDemoRedirected";

// A global switch: applies to requests whose path contains pathContains
// (every request when empty), for the next `count` of them (-1: until cleared).
struct FaultRule {
    Fault fault = Fault::None;
    std::string pathContains;
    int count = -1;
    double delaySeconds = 0;
};

struct RequestRecord {
    std::string method;
    std::string path;
    std::string query;
    std::multimap<std::string, std::string> headers;
    int status = 0; // 0: the connection was dropped
    std::size_t bytes = 0; // body bytes sent
    double milliseconds = 0;
    Fault fault = Fault::None;

    std::string header(std::string_view name) const; // case-insensitive; empty when absent
};

// The publisher's content service, played on 127.0.0.1 by a server of ours.
// It answers GET (and HEAD) for:
//   /cms/mobile/v5/json/{ipad|iphone}/latestfeed.json       section list + remote configuration
//   /cms/mobile/v5/json/{ipad|iphone}/<feed>.json           section feed; blogs under blogs/<feed>.json
//       gzip-encoded when the request accepts gzip; <file>.json.gz is the
//       gzip file itself, as "application/x-gzip"
//   /cms/mobile/snapshot/<yyyyMMdd>/<HHmm>/v5/json/{ipad|iphone}/<feed>.json
//                                                           the feeds of the last edition begun by the end
//                                                           of that minute (local time); 404 before the first
//   /cms/mobile/v5/locator/{ipad|iphone}.txt                the feed base URL, as text
//   /services/asset/v1/batch/{publish|preview}/<item>,...,  article-API batch: the assets of the first ten
//       items (asset ids, article URLs or story names; the path is unescaped,
//       then split at the commas), and for the rest "next_batch":
//       "/services/asset/v1/" + the remaining items, each escaped and followed by ","
//   /images/<asset id>/<crop>.{jpg|png}                     a rendition, drawn on first request
//   /ads/v1/...                                              the ad server: creatives, their pictures and pages
//   (AdServer.h) /services/add/v1/sitesearch.json, /services/cse/v2/sitesearch.json
//                                                           the two site-search services (SiteSearch.h)
//   /services/video/api/video/<id>, /video-files/<id>/...    the video service and its clips (VideoService.h)
//   /services/markets/charts/<symbol>.png                   the markets feed's charts (MarketsService.h)
//   /mobile/v1/json/watch/feeds.watch.json and its pictures, the Watch feed (WatchFeed.h)
//   /ad/g/1, /video-ads/...                                 the video-ad server (VideoAds.h)
//   story, slideshow, video and interactive pages, /s/<id> short links (301),
//   /help/terms.html, /help/privacy.html; anything else is a 404 with a JSON body.
// It answers POST for the A/B service's /v1/checkout and /v1/checkin (ABService.h).
// Feed requests that carry the CDN access cookie, and article-API requests
// that carry a signature, are checked as HVQServiceProtocol.h says.
class Backend {
public:
    struct Options {
        std::uint64_t seed = 1;
        int edition = 1;
        // Serve this folder (see ContentSet::loadFolder) instead of generating.
        std::optional<std::string> contentFolder;
        // PEM public key of the app's request-signing key. Without one,
        // signatures are not checked.
        std::string signingPublicKeyPEM;
        // Refuse unsigned article-API requests too.
        bool requireSignature = false;
        double signatureMaxSkewSeconds = HVQServiceProtocol::signatureMaxSkewSeconds;
        // Shared secret of the CDN access cookie. Without one, cookies are
        // not checked.
        std::string cdnCookieSecret;
        // Refuse feed requests without the cookie too.
        bool requireCDNCookie = false;
        // Receives one record per request; by default a line through core::log.
        std::function<void(RequestRecord const&)> requestLogger;
        // With a data folder, the account server runs beside the content
        // service, over HTTPS on a port of its own.
        std::optional<std::string> accountDataFolder;
        // Demo readers to make there (AccountService::Options::accountsFile).
        std::optional<std::string> accountsFile;
        // Demo identities of the two identity providers (IdentityProvider::Options::identitiesFile).
        std::optional<std::string> identitiesFile;
        // The query key the markets service (on the account server) asks for.
        std::string marketsAPIKey = "QrWxZkTmJv";
        // The query key the commercial weather service (on the account server) asks for.
        std::string weatherAPIKey = "WxDemo7Kq2Lm";
    };

    explicit Backend(Options);
    ~Backend();
    Backend(Backend const&) = delete;
    Backend& operator=(Backend const&) = delete;

    // Binds 127.0.0.1 (port 0: any free port), builds the content and starts
    // serving on a thread of its own. Returns the port.
    core::Result<int> start(int port = 0);
    void stop();
    bool isRunning() const;

    int port() const;
    std::string baseURL() const; // "http://127.0.0.1:<port>"
    std::string feedBaseURL(std::string_view device = "ipad") const;
    std::string sectionListURL(std::string_view device = "ipad") const;
    std::string articleAPIBaseURL(std::string_view environment = "publish") const;
    std::string feedLocatorURL(std::string_view device = "ipad") const;

    // Regenerates the content for another edition while serving.
    void setEdition(int);
    int edition() const;
    std::shared_ptr<ContentSet const> content() const;

    void addFault(FaultRule);
    void setFault(Fault, std::string pathContains = {}, int count = -1, double delaySeconds = 0);
    void clearFaults();

    std::size_t heldRequestCount() const;
    // Waits (on a condition, not a timer loop) until n requests are held.
    bool waitForHeldRequests(std::size_t n, double timeoutSeconds);
    void releaseHeldRequests();

    std::vector<RequestRecord> requests() const;
    void clearRequests();

    ABService const& abService() const;
    // The video-ad server and the pings it recorded (VideoAds.h).
    VideoAdServer& videoAdServer() const;

    // The account server; null without a data folder.
    AccountService* accountService() const;
    // The two identity providers, on the account server; null without a data folder.
    IdentityProvider* identityProvider() const;
    // The comments service: its metadata file on this server, its requests
    // on the account server (CommentsService.h); null before the first start.
    CommentsService* commentsService() const;
    // The reading-list service on the account server; null without one.
    ReadingListService* readingListService() const;
    // The push subscription service and push channel, on the account
    // server; null without a data folder.
    PushService* pushService() const;
    // The markets service: its feed on the account server (with a data
    // folder), its charts here (MarketsService.h); null before the first start.
    MarketsService* marketsService() const;
    // The two weather services, on the account server (WeatherService.h);
    // null without a data folder.
    WeatherService* weatherService() const;
    // The event tracker's collector, on the account server; null without a
    // data folder.
    EventCollector* eventCollector() const;
    // The audience-data and install-attribution services, on the account
    // server; null without a data folder.
    AudienceService* audienceService() const;
    AttributionService* attributionService() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
