/*
 * Runs a demo content server on the loopback address and, when an account folder is set, the
 * account server with the services that hang on it. route() and routePost() turn most requests
 * into an Answer; send() lets a fault change it, writes it out and logs the request. Content sets
 * are immutable and shared: publishLocked() swaps the current one under the mutex while running
 * requests keep the set they began with. start() binds the port before it makes content, because
 * the content holds URLs with that port. stop() frees held requests before it waits for the
 * workers, and most services survive it for the next start().
 */
#include "demo/Backend.h"
#include "demo/AdServer.h"
#include "demo/AttributionService.h"
#include "demo/AudienceService.h"
#include "demo/EventCollector.h"
#include "demo/PushService.h"
#include "demo/TeamDocument.h"

#include "demo/ABService.h"
#include "demo/CommentsService.h"
#include "demo/Gzip.h"
#include "demo/JsonText.h"
#include "demo/MarketsService.h"
#include "demo/ServiceSupport.h"
#include "demo/SiteSearch.h"
#include "demo/VideoAds.h"
#include "demo/VideoService.h"
#include "demo/WatchFeed.h"
#include "demo/WeatherService.h"
#include "demo/WebPages.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Base64.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/HTTPDate.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/RunLoop.h"

#include <httplib.h>

#include "demo/SiteSearch.h"
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace demo {

namespace protocol = HVQServiceProtocol;
using core::Value;

// The names must match exactly, case included. nullopt marks an unknown name and is not the same
// as "none", which is found and gives Fault::None.
std::optional<Fault> faultNamed(std::string_view name)
{
    static std::pair<std::string_view, Fault> const names[] = {
        { "500", Fault::ServerError },
        { "404", Fault::NotFound },
        { "slow", Fault::Slow },
        { "hold", Fault::Hold },
        { "truncate", Fault::Truncated },
        { "invalid-json", Fault::InvalidJSON },
        { "bad-gzip", Fault::BadGzip },
        { "drop", Fault::DropConnection },
        { "redirect", Fault::Redirect },
        { "drip", Fault::Drip },
        { "flood", Fault::Flood },
        { "gzip-bomb", Fault::GzipBomb },
        { "none", Fault::None },
    };
    for (auto const& [n, f] : names) {
        if (n == name)
            return f;
    }
    return std::nullopt;
}

// The inverse of faultNamed(), so a new fault needs an entry in both for its name to survive a
// round trip. The return after the switch serves a value outside the enumeration.
std::string_view faultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return "none";
    case Fault::ServerError:
        return "500";
    case Fault::NotFound:
        return "404";
    case Fault::Slow:
        return "slow";
    case Fault::Hold:
        return "hold";
    case Fault::Truncated:
        return "truncate";
    case Fault::InvalidJSON:
        return "invalid-json";
    case Fault::BadGzip:
        return "bad-gzip";
    case Fault::DropConnection:
        return "drop";
    case Fault::Redirect:
        return "redirect";
    case Fault::Drip:
        return "drip";
    case Fault::Flood:
        return "flood";
    case Fault::GzipBomb:
        return "gzip-bomb";
    }
    return "none";
}

// Header names are compared without regard to case, as HTTP requires, so "cookie" finds "Cookie".
// The first match is returned; an absent header and an empty one both give "".
std::string RequestRecord::header(std::string_view name) const
{
    for (auto const& [key, value] : headers) {
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return value;
    }
    return {};
}

namespace {

    // substr() clamps its length, so a text shorter than the prefix compares unequal and needs no
    // size test.
    bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

    // Snapshot feeds: "/cms/mobile/snapshot/yyyyMMdd/HHmm" then the live
    // feeds' path from its version on ("/v5/json").
    constexpr std::string_view snapshotRoot = "/cms/mobile/snapshot/";
    // Eight digits of date, a slash and four of time: 8 + 1 + 4.
    constexpr std::size_t snapshotStampLength = 13;
    // The 11 characters of "/cms/mobile". Cutting them from the live feeds' path leaves the part
    // that follows the stamp in a snapshot path.
    constexpr std::size_t snapshotVersionOffset = std::string_view("/cms/mobile").size();

    bool endsWith(std::string_view s, std::string_view suffix)
    {
        // The size is tested first because the subtraction is unsigned and would wrap for a text
        // shorter than the suffix.
        return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
    }

    // Shuts the connection down under the server's feet, so the client sees it
    // close without an answer. The server still owns and closes the socket.
    // The socket is found by its addresses in the kernel's table and then by
    // its inode among our descriptors, looking only at names, never touching a
    // descriptor that belongs to someone else.
    void dropConnection(int localPort, std::string const& remoteAddress, int remotePort)
    {
        in_addr remote {};
        if (inet_pton(AF_INET, remoteAddress.c_str(), &remote) != 1)
            return;
        // The table prints ports as four upper-case hexadecimal digits in host order: 8080 is
        // ":1F90".
        std::string wantedLocal = fmt::format(":{:04X}", localPort);
        std::string wantedRemote = fmt::format("{:08X}:{:04X}", remote.s_addr, remotePort);
        std::ifstream table("/proc/self/net/tcp");
        std::string line, inode;
        std::getline(table, line); // the heading
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, peer, state, queues, timer, retransmits, uid, timeout, node;
            fields >> slot >> local >> peer >> state >> queues >> timer >> retransmits >> uid >> timeout >> node;
            // With a client on the same machine both ends of the connection have a row, with the
            // two addresses swapped. Asking for the server's port on the local side picks the
            // server's end.
            if (local.size() > wantedLocal.size() && local.ends_with(wantedLocal) && peer == wantedRemote) {
                inode = node;
                break;
            }
        }
        // Inode 0 stands in rows whose socket no longer belongs to any descriptor, such as one in
        // TIME_WAIT, so there is nothing to look up.
        if (inode.empty() || inode == "0")
            return;
        std::string target = "socket:[" + inode + "]";
        DIR* dir = opendir("/proc/self/fd");
        if (!dir)
            return;
        while (dirent* entry = readdir(dir)) {
            std::string link = std::string("/proc/self/fd/") + entry->d_name;
            char buffer[64];
            ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
            // readlink() writes no terminator, so the length it returns bounds the comparison. A
            // longer link is cut at 64 bytes and cannot equal the much shorter target; entries
            // that are not links return -1.
            if (n > 0 && std::string_view(buffer, static_cast<size_t>(n)) == target) {
                shutdown(std::atoi(entry->d_name), SHUT_RDWR);
                break;
            }
        }
        closedir(dir);
    }

    // What a handler wants to say, before any of it reaches the response. Keeping it apart lets
    // send() damage, replace or discard it by fault.
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        bool gzipped = false; // the body is already a gzip stream
    };

    Answer jsonError(int status, std::string message, std::string const& path)
    {
        Answer a;
        a.status = status;
        a.body = toJSON(Value::dictionary({ { "status", status }, { "error", std::move(message) }, { "path", path } }));
        return a;
    }

}

// Members are destroyed from the bottom up, so the account server goes after the services whose
// handlers it carries. Those handlers hold bare pointers, which is why both servers must have been
// stopped before an Impl is destroyed.
struct Backend::Impl {
    Options options;
    mutable std::mutex mutex; // guards everything below but the server itself
    std::shared_ptr<ContentSet const> content;
    int edition = 1;
    // The editions served so far, by the time each began, oldest first:
    // the dated snapshots of the feeds.
    std::vector<std::pair<core::Date, std::shared_ptr<ContentSet const>>> snapshots;
    std::vector<FaultRule> faults;
    std::vector<RequestRecord> log;
    // The number of requests waiting in Fault::Hold at this moment. Each waiter adds itself and
    // takes itself off again under the mutex.
    std::size_t held = 0;
    // Goes up by one on each release. A held request waits for it to differ from the value it saw
    // on arrival, so a release frees those waiting now and not those that come later.
    std::uint64_t releaseGeneration = 0;
    bool stopping = false;
    std::condition_variable heldChanged;

    std::mutex imageMutex; // guards the rendered-image cache
    // Taken before imageMutex where both are needed; the reverse order could deadlock with
    // imageAnswer().
    std::mutex renderMutex; // one picture drawn at a time
    std::map<std::string, std::string> images;
    std::size_t imageBytes = 0;

    ABService abService;
    SiteSearch siteSearch;
    VideoAdServer videoAds;

    EVP_PKEY* publicKey = nullptr;
    std::unique_ptr<AccountService> accounts;
    // Made before the server starts and kept until the backend goes.
    std::unique_ptr<CommentsService> comments;
    std::unique_ptr<ReadingListService> readingList;
    std::unique_ptr<EventCollector> eventCollector; // served on the account server
    std::unique_ptr<AudienceService> audience; // served on the account server
    std::unique_ptr<AttributionService> attribution; // served on the account server
    std::unique_ptr<PushService> push; // served on the account server
    std::unique_ptr<MarketsService> markets; // served on the account server
    std::unique_ptr<WeatherService> weather; // served on the account server
    std::unique_ptr<IdentityProvider> identities; // served on the account server
    std::unique_ptr<WatchFeed> watch;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> port { 0 };

    ~Impl()
    {
        if (publicKey)
            EVP_PKEY_free(publicKey);
    }

    // Reads the atomic port without the mutex, so it may be called with or without the lock held.
    // Before the first start() the port is 0.
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port.load()); }

    core::Result<std::shared_ptr<ContentSet const>> makeContent(int forEdition) const
    {
        // A content folder takes precedence, and then forEdition is not used: a new edition just
        // reads the folder again. The port must be set by now, since baseURL() goes into the
        // content.
        if (options.contentFolder) {
            auto loaded = ContentSet::loadFolder(*options.contentFolder, baseURL());
            if (!loaded)
                return loaded.error();
            return std::make_shared<ContentSet const>(std::move(loaded.value()));
        }
        ContentGenerator generator({ options.seed, forEdition, baseURL() });
        return std::make_shared<ContentSet const>(generator.generate());
    }

    std::shared_ptr<ContentSet const> currentContent() const
    {
        // The copied pointer keeps the set alive for the caller, even if a new edition is
        // published meanwhile.
        std::lock_guard lock(mutex);
        return content;
    }

    // Serves a new content set and keeps it as the snapshot of this moment.
    // Called with the mutex held.
    void publishLocked(std::shared_ptr<ContentSet const> set)
    {
        constexpr std::size_t keptSnapshots = 16;
        // Copied here and moved on the next line; in the other order content would become null.
        content = set;
        snapshots.emplace_back(core::Clock::now(), std::move(set));
        // The 17th set pushes out the first. That only drops a reference, so a request still
        // reading the old set is not disturbed, but a stamp older than the remaining sets now
        // finds nothing.
        if (snapshots.size() > keptSnapshots)
            snapshots.erase(snapshots.begin());
    }

    // The feeds as they were at the end of the minute "yyyyMMdd/HHmm"
    // (local time): the last edition begun by then; none before the first.
    std::shared_ptr<ContentSet const> snapshotAt(std::string_view stamp) const
    {
        // Position 8 must be the slash and the other twelve characters digits. The form is checked
        // before the parse, so the formatter sees only complete stamps.
        bool wellFormed = stamp.size() == snapshotStampLength && stamp[8] == '/';
        for (std::size_t k = 0; wellFormed && k < stamp.size(); ++k)
            wellFormed = k == 8 || (stamp[k] >= '0' && stamp[k] <= '9');
        if (!wellFormed)
            return nullptr;
        core::DateFormatter formatter;
        formatter.setDateFormat("yyyyMMdd/HHmm");
        auto minute = formatter.dateFromString(stamp);
        if (!minute)
            return nullptr;
        // The end of the minute is exclusive. For a stamp ending in 0930, an edition begun at
        // 09:30:59.5 counts and one begun at 09:31:00 does not.
        double end = minute->timeIntervalSince1970() + 60;
        std::lock_guard lock(mutex);
        std::shared_ptr<ContentSet const> found;
        // The list runs oldest first, so the last match is the newest edition begun in time.
        for (auto const& [taken, set] : snapshots)
            if (taken.timeIntervalSince1970() < end)
                found = set;
        return found;
    }

    // The fault for this request: its own switch first, then the first
    // matching global rule, whose count it uses up.
    FaultRule faultFor(httplib::Request const& req)
    {
        FaultRule chosen;
        // The query parameter wins over the header, and the delay below is looked up in the same
        // way.
        std::string name = req.has_param(std::string(faultQueryParameter))
            ? req.get_param_value(std::string(faultQueryParameter))
            : req.get_header_value(std::string(faultHeader));
        // Any name in the request, known or not, ends the search here, so the global rules and
        // their counts are left alone. "none" thus exempts a single request from them.
        if (!name.empty()) {
            if (auto f = faultNamed(name))
                chosen.fault = *f;
            std::string delay = req.has_param(std::string(delayQueryParameter))
                ? req.get_param_value(std::string(delayQueryParameter))
                : req.get_header_value(std::string(delayHeader));
            // Text that is no number reads as 0, and 600 becomes 60. A delay of 0 makes send() use
            // its own default: 1 s for Slow and 0.2 s for Drip.
            chosen.delaySeconds = std::clamp(std::atof(delay.c_str()), 0.0, 60.0);
            return chosen;
        }
        std::lock_guard lock(mutex);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            // An empty pathContains matches each path. Rules are tried in the order they were
            // added, so a broad rule hides a narrower one added after it.
            if (!it->pathContains.empty() && req.path.find(it->pathContains) == std::string::npos)
                continue;
            // The request a redirect sent on is answered, or it would loop.
            if (it->fault == Fault::Redirect && req.has_param(std::string(redirectedQueryParameter)))
                continue;
            // Copied first, because erase() invalidates the iterator. A count of 1 drops to 0 and
            // removes the rule after this use; a negative count is not touched and stays until
            // cleared.
            chosen = *it;
            if (it->count > 0 && --it->count == 0)
                faults.erase(it);
            break;
        }
        return chosen;
    }

    bool acceptsGzip(httplib::Request const& req) const
    {
        std::string accept = req.get_header_value("Accept-Encoding");
        return accept.find("gzip") != std::string::npos;
    }

    // --- checks of what the app sends ---

    std::optional<std::string> checkSignature(httplib::Request const& req) const
    {
        // Returns the text of the refusal, or nullopt to let the request pass. A request without a
        // signature is refused only when the options demand one.
        std::string signature = req.get_header_value(std::string(protocol::signatureHeader));
        if (signature.empty())
            return options.requireSignature ? std::optional<std::string>("the request is not signed") : std::nullopt;
        if (!publicKey)
            return std::nullopt;
        std::string timestamp = req.get_header_value(std::string(protocol::timestampHeader));
        // Digits only and at most 15 of them, so std::stod below cannot throw and the number fits
        // a double exactly.
        if (timestamp.empty()
            || !std::all_of(timestamp.begin(), timestamp.end(), [](char c) { return c >= '0' && c <= '9'; })
            || timestamp.size() > 15)
            return "the signature has no valid timestamp";
        // The distance counts both ways: with a limit of 300 a timestamp 299 s ahead or behind
        // passes and 301 s does not. A limit of 0 or less turns the test off.
        if (options.signatureMaxSkewSeconds > 0
            && std::fabs(std::stod(timestamp) - core::Clock::nowSeconds()) > options.signatureMaxSkewSeconds)
            return "the signature's timestamp is too far from the server's clock";
        auto raw = core::base64Decode(signature);
        if (!raw || raw->empty())
            return "the signature is not base64";
        // The signed text is three parts joined by line breaks and must match what the signer used
        // byte for byte. An absent header leaves an empty part here.
        std::string text = req.get_header_value(std::string(protocol::appTypeHeader)) + "\n"
            + req.get_header_value(std::string(protocol::appVersionHeader)) + "\n" + timestamp;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Only 1 means verified; OpenSSL reports failure as 0 or as a negative number, so testing
        // for non-zero would accept errors. The && chain stops on a null context, which
        // EVP_MD_CTX_free() accepts.
        bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, publicKey) == 1
            && EVP_DigestVerify(ctx, reinterpret_cast<unsigned char const*>(raw->data()), raw->size(),
                   reinterpret_cast<unsigned char const*>(text.data()), text.size())
                == 1;
        EVP_MD_CTX_free(ctx);
        if (!ok)
            return "the signature does not verify";
        return std::nullopt;
    }

    std::optional<std::string> checkCookie(httplib::Request const& req) const
    {
        std::string value;
        bool found = false;
        std::string header = req.get_header_value("Cookie");
        size_t start = 0;
        // Walks the "name=value; name=value" list. The blanks after each semicolon are stripped
        // before the name is compared, and only the first "=" is cut off, so the value may hold
        // more of them, as this cookie's does.
        while (start <= header.size()) {
            size_t end = header.find(';', start);
            std::string part = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
            size_t first = part.find_first_not_of(' ');
            part = first == std::string::npos ? std::string() : part.substr(first);
            std::string prefix = std::string(protocol::cdnCookieName) + "=";
            if (startsWith(part, prefix)) {
                value = part.substr(prefix.size());
                found = true;
                break;
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (!found)
            return options.requireCDNCookie ? std::optional<std::string>("the access cookie is missing") : std::nullopt;
        if (options.cdnCookieSecret.empty())
            return std::nullopt;
        std::string expires, access, digest;
        size_t pos = 0;
        // Fields are split at "~" and may come in any order. "expires=2000~access=/cms/~md5=ab12"
        // gives "2000", "/cms/" and "ab12"; 8, 7 and 4 are the lengths of the three prefixes.
        while (pos <= value.size()) {
            size_t end = value.find('~', pos);
            std::string field = value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (startsWith(field, "expires="))
                expires = field.substr(8);
            else if (startsWith(field, "access="))
                access = field.substr(7);
            else if (startsWith(field, "md5="))
                digest = field.substr(4);
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
        if (!digest.empty() && digest.back() == ';')
            digest.pop_back();
        // The same limit as for the signature's timestamp, for the std::stod further down.
        if (expires.empty() || expires.size() > 15
            || !std::all_of(expires.begin(), expires.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return "the access cookie has no valid expiry";
        std::string expected = md5Hex("expires=" + expires + "~access=" + access + "~" + options.cdnCookieSecret);
        // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes must be equal
        // first. Its running time does not depend on where they differ. Expiry and path are judged
        // only after the digest has matched.
        if (digest.size() != expected.size() || CRYPTO_memcmp(digest.data(), expected.data(), expected.size()) != 0)
            return "the access cookie's digest is wrong";
        if (std::stod(expires) <= core::Clock::nowSeconds())
            return "the access cookie has expired";
        std::string path = req.path;
        std::string prefix = access;
        // Trailing slashes go, so "/cms/" becomes "/cms" and covers "/cms" and "/cms/x" but not
        // "/cmsx". An access of "/" shrinks to nothing and covers every path.
        while (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        if (!prefix.empty() && path != prefix && !startsWith(path, prefix + "/"))
            return "the access cookie is for another path";
        return std::nullopt;
    }

    // --- answers ---

    // Both device folders serve the same feeds: the crops the two ask for
    // are all in every document.
    Answer feedAnswer(
        httplib::Request const& req, std::string const& name, bool gz, std::shared_ptr<ContentSet const> set = nullptr)
    {
        if (auto refusal = checkCookie(req))
            return jsonError(403, *refusal, req.path);
        // A null set means the live content. snapshotFeedAnswer() passes its own set and must not
        // pass null for a snapshot it could not find.
        if (!set)
            set = currentContent();
        std::string const* feed = set->feed(name + ".json");
        if (!feed)
            return jsonError(404, "no such feed", req.path);
        Answer a;
        a.body = *feed;
        a.headers.push_back({ "Vary", "Accept-Encoding" });
        // Two different uses of gzip. A request for ".json.gz" gets the compressed file as its
        // content, with no Content-Encoding, and the client unpacks it itself. Otherwise
        // compression is only the transfer form, named in Content-Encoding and used when the
        // client accepts it; Vary tells caches that the bytes depend on that.
        if (gz) {
            a.body = gzipCompress(a.body);
            a.contentType = "application/x-gzip";
            a.gzipped = true;
        } else if (acceptsGzip(req)) {
            a.body = gzipCompress(a.body);
            a.headers.push_back({ "Content-Encoding", "gzip" });
            a.gzipped = true;
        }
        return a;
    }

    // items is the unescaped list "<item>,<item>,...", so an item holding a
    // "," cannot be asked for.
    Answer articleAPIAnswer(httplib::Request const& req, std::string const& items)
    {
        if (auto refusal = checkSignature(req))
            return jsonError(403, *refusal, req.path);
        auto set = currentContent();
        std::vector<std::string> keys;
        size_t start = 0;
        // Empty entries are skipped, so a doubled comma or the trailing one does no harm.
        while (start < items.size()) {
            size_t end = items.find(',', start);
            std::string key = items.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!key.empty())
                keys.push_back(key);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        constexpr size_t batchSize = 10;
        core::Array assets;
        // At most ten keys are looked up per request: of 23, ten are answered and 13 go into
        // next_batch. A key that names no asset is left out without an error but still uses up its
        // place in the ten.
        for (size_t k = 0; k < std::min(batchSize, keys.size()); ++k) {
            if (auto id = set->assetIdForRequestString(keys[k]))
                assets.push_back(set->assets.at(*id));
        }
        core::Dictionary doc { { "assets", Value(std::move(assets)) } };
        // The rest, escaped again item by item, under the service path.
        if (keys.size() > batchSize) {
            std::string rest;
            for (size_t k = batchSize; k < keys.size(); ++k)
                rest += core::escapeURIComponent(keys[k]) + ",";
            doc.set("next_batch", std::string(articleAPIServicePath) + "/" + rest);
        }
        Answer a;
        a.body = toJSON(Value(std::move(doc)));
        if (acceptsGzip(req)) {
            a.body = gzipCompress(a.body);
            a.headers.push_back({ "Content-Encoding", "gzip" });
            a.gzipped = true;
        }
        return a;
    }

    Answer imageAnswer(httplib::Request const& req)
    {
        // Held until the end because it and page point into this set; a new edition could
        // otherwise free them during a slow draw.
        auto set = currentContent();
        auto it = set->images.find(req.path);
        if (it == set->images.end()) {
            auto page = set->pages.find(req.path);
            if (page == set->pages.end())
                return jsonError(404, "no such image", req.path);
            return Answer { 200, page->second.body, page->second.contentType, {}, false };
        }
        // Keyed by path and scene, so an edition change keeps the pictures
        // of the stories that stay.
        std::string key = req.path + "#" + std::to_string(it->second.scene);
        // Copies the picture out under the lock, so clearing the cache later cannot touch an
        // answer in progress.
        auto cachedAnswer = [&]() -> std::optional<Answer> {
            std::lock_guard lock(imageMutex);
            if (auto cached = images.find(key); cached != images.end())
                return Answer { 200, cached->second, it->second.contentType(), { { "Cache-Control", "max-age=86400" } },
                    false };
            return std::nullopt;
        };
        if (auto cached = cachedAnswer())
            return std::move(*cached);
        // One picture drawn at a time: each draw holds a full surface, and the
        // app's launch asks for a screenful at once in the same process.
        std::lock_guard drawing(renderMutex);
        // Asked again because another request may have drawn this same picture while this one
        // waited for renderMutex. It also means a key is not in the cache when it is added below,
        // which keeps imageBytes exact.
        if (auto cached = cachedAnswer())
            return std::move(*cached);
        // Drawn without imageMutex, so pictures already in the cache are still served meanwhile.
        std::string bytes = renderImage(it->second);
        if (bytes.empty())
            return jsonError(500, "the image could not be drawn", req.path);
        {
            std::lock_guard lock(imageMutex);
            // At 256 MiB the whole cache is emptied instead of picking victims. With 250 MiB held,
            // a picture of 10 MiB clears it and the count starts again at 10 MiB.
            if (imageBytes + bytes.size() > (256u << 20)) {
                images.clear();
                imageBytes = 0;
            }
            imageBytes += bytes.size();
            images[key] = bytes;
        }
        return Answer { 200, std::move(bytes), it->second.contentType(), { { "Cache-Control", "max-age=86400" } },
            false };
    }

    Answer otherAnswer(httplib::Request const& req)
    {
        auto set = currentContent();
        // The content's own pages come first, so a page there hides a generated one with the same
        // path.
        if (auto page = set->pages.find(req.path); page != set->pages.end())
            return Answer { 200, page->second.body, page->second.contentType, {}, false };
        if (startsWith(req.path, "/web/") || req.path == "/1/statuses/oembed.json") {
            std::multimap<std::string, std::string> query(req.params.begin(), req.params.end());
            if (auto web = webPage(req.path, query, baseURL()))
                return Answer { web->status, std::move(web->body), web->contentType,
                    { web->headers.begin(), web->headers.end() }, false };
        }
        // A short link: what follows the three characters of "/s/" is looked up like an article
        // request and redirected to the asset's url. An unknown id, or an asset without a url,
        // falls through to the 404.
        if (startsWith(req.path, "/s/")) {
            if (auto id = set->assetIdForRequestString(req.path.substr(3))) {
                if (auto const* url = set->assets.at(*id)["url"].asString()) {
                    Answer a { 301, "", "text/plain", { { "Location", std::string(*url) } }, false };
                    return a;
                }
            }
        }
        return jsonError(404, "not found", req.path);
    }

    // Sends the answer, bent by the fault, and records the request.
    void send(httplib::Request const& req, httplib::Response& res, Answer answer, FaultRule const& fault,
        std::chrono::steady_clock::time_point started)
    {
        RequestRecord record;
        record.method = req.method;
        record.path = req.path;
        // Rebuilt from the decoded parameters, which httplib keeps sorted by name. The order and
        // the escapes can differ from the query as sent.
        for (auto const& [key, value] : req.params)
            record.query += (record.query.empty() ? "" : "&") + key + "=" + value;
        for (auto const& [key, value] : req.headers)
            record.headers.emplace(key, value);
        record.fault = fault.fault;

        switch (fault.fault) {
        case Fault::None:
            break;
        case Fault::ServerError:
            answer = jsonError(500, "internal server error", req.path);
            break;
        case Fault::NotFound:
            answer = jsonError(404, "not found", req.path);
            break;
        case Fault::Slow:
            // Sleeps on the worker's own thread, so other connections go on; the answer itself is
            // then sent unchanged.
            std::this_thread::sleep_for(
                std::chrono::duration<double>(fault.delaySeconds > 0 ? fault.delaySeconds : 1.0));
            break;
        case Fault::Hold: {
            std::unique_lock lock(mutex);
            // Read under the lock before the request counts as held. If a release comes in the gap
            // where the lock is dropped for wake(), the generation already differs and the wait
            // below ends at once instead of missing it.
            std::uint64_t generation = releaseGeneration;
            ++held;
            heldChanged.notify_all();
            // A test may poll heldRequestCount from the main run loop, which
            // nothing else wakes while the request is held. Woken outside
            // the lock, so the two locks are never held together.
            lock.unlock();
            core::RunLoop::main().wake();
            lock.lock();
            // stopping ends the wait too; without it stop() would wait for a worker that nobody
            // releases. Afterwards the original answer goes out as usual.
            heldChanged.wait(lock, [&] { return releaseGeneration != generation || stopping; });
            --held;
            break;
        }
        case Fault::InvalidJSON: {
            // Unpacked, damaged and packed again, so the gzip layer stays valid and only the JSON
            // is broken.
            std::string text = answer.gzipped ? gzipDecompress(answer.body).value_or(std::string()) : answer.body;
            // Half of the text and a tail that cannot follow it: {"a":1} has 7 characters, 3 are
            // kept, and the result is {"a",}{<html>.
            text = text.substr(0, text.size() / 2) + "\",}{<html>";
            answer.body = answer.gzipped ? gzipCompress(text) : text;
            answer.status = 200;
            // A ".json.gz" file keeps its type, since it has no Content-Encoding and the type is
            // what tells the client that it is compressed.
            answer.contentType = answer.contentType == "application/x-gzip" ? answer.contentType : "application/json";
            break;
        }
        case Fault::BadGzip: {
            std::string stream = answer.gzipped ? answer.body : gzipCompress(answer.body);
            // Damage the deflate data and the checksum; keep the header.
            for (size_t k = 10; k < stream.size(); k += 7)
                stream[k] = static_cast<char>(stream[k] ^ 0x5A);
            answer.body = stream;
            // A plain answer was compressed just above and needs the header. One that was already
            // gzip has it, or is a ".json.gz" file that must not get it.
            if (!answer.gzipped)
                answer.headers.push_back({ "Content-Encoding", "gzip" });
            answer.gzipped = true;
            break;
        }
        case Fault::Redirect: {
            // A request that names this fault in its own query carries that parameter along to the
            // new address, where faultFor() chooses the redirect again without testing the mark.
            // This test ends the loop, and the second request is answered normally.
            if (req.has_param(std::string(redirectedQueryParameter)))
                break;
            std::string location = baseURL() + req.path + "?" + std::string(redirectedQueryParameter) + "=1";
            // The parameters arrive decoded and must be escaped again, or an "&" inside a value
            // would split it.
            for (auto const& [key, value] : req.params)
                location += "&" + core::escapeURIComponent(key) + "=" + core::escapeURIComponent(value);
            answer = Answer { 302, "", "text/plain", { { "Location", location } }, false };
            break;
        }
        case Fault::GzipBomb:
            answer.body = gzipBomb();
            answer.headers.push_back({ "Content-Encoding", "gzip" });
            answer.contentType = "application/json";
            answer.status = 200;
            answer.gzipped = true;
            break;
        // Nothing to change in the answer: these four act on how the body is sent, further down.
        case Fault::Drip:
        case Fault::Flood:
        case Fault::Truncated:
        case Fault::DropConnection:
            break;
        }

        // The prepared answer is discarded here; only the request's record is carried on.
        if (fault.fault == Fault::Drip || fault.fault == Fault::Flood) {
            sendEndlessBody(res, fault, record, started);
            return;
        }

        res.status = answer.status;
        for (auto const& [key, value] : answer.headers)
            res.set_header(key, value);
        // Taken from core::Clock, the same clock that signatures and cookies are checked against.
        res.set_header("Date", core::HTTPDate::format(core::Clock::now()));

        // The server calls the provider after send() has returned, so the lambda must share
        // ownership of the body. A shared_ptr also leaves the lambda copyable, as std::function
        // needs.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        size_t toSend = body->size();
        // The announced length stays whole while half is sent: of 1000 bytes the client is
        // promised 1000 and gets 500, then the connection closes.
        if (fault.fault == Fault::Truncated)
            toSend = body->size() / 2;
        if (fault.fault == Fault::DropConnection) {
            toSend = 0;
            // Recorded as 0 because the client sees no status at all.
            record.status = 0;
        } else {
            record.status = answer.status;
        }
        record.bytes = toSend;
        bool cut = fault.fault == Fault::Truncated || fault.fault == Fault::DropConnection;
        if (body->empty() && !cut) {
            res.set_content("", answer.contentType.c_str());
        } else {
            // A provider with a fixed length: the server sends the bytes as
            // they are (its own compression stays out) and, when the
            // provider stops early, closes the connection.
            res.set_content_provider(body->size(), answer.contentType.c_str(),
                [body, toSend](size_t offset, size_t length, httplib::DataSink& sink) {
                    // offset counts the bytes already sent. Returning false before the announced
                    // length is reached is what makes the server give up the connection.
                    if (offset >= toSend)
                        return false;
                    size_t n = std::min(length, toSend - offset);
                    sink.write(body->data() + offset, n);
                    return true;
                });
        }
        // Called before the body goes out, so the logged time covers making the answer, with any
        // Slow or Hold wait, but not its transfer.
        recordRequest(record, started);
        // Only once the request is in the log: a client that sees the cut
        // may ask for the log at once.
        if (fault.fault == Fault::DropConnection)
            dropConnection(port.load(), req.remote_addr, req.remote_port);
    }

    // 100 MiB of spaces as a gzip stream of about 100 KiB; made once.
    static std::string const& gzipBomb()
    {
        // A local static, so the first request for it pays for the compression and others arriving
        // meanwhile wait for the same result.
        static std::string const bomb = gzipCompress(std::string(std::size_t(100) << 20, ' '));
        return bomb;
    }

    bool isStopping() const
    {
        // The provider of an endless body asks this before each piece. The caller must not hold
        // the mutex.
        std::lock_guard lock(mutex);
        return stopping;
    }

    // A chunked 200 that never ends: one byte per delay (Drip) or 64 KiB
    // blocks as fast as the client takes them (Flood), until the client
    // goes or the server stops.
    void sendEndlessBody(httplib::Response& res, FaultRule const& fault, RequestRecord& record,
        std::chrono::steady_clock::time_point started)
    {
        res.status = 200;
        res.set_header("Date", core::HTTPDate::format(core::Clock::now()));
        bool drip = fault.fault == Fault::Drip;
        double delay = fault.delaySeconds > 0 ? fault.delaySeconds : 0.2;
        // Captures copies of the values and not fault or record, since those references are dead
        // by the time the server calls this.
        res.set_chunked_content_provider(
            "application/json", [this, drip, delay](size_t offset, httplib::DataSink& sink) {
                if (isStopping())
                    return false;
                if (drip) {
                    // The opening brace goes out at once and each blank after one delay, so the
                    // client holds a JSON text that never finishes. stop() can have to wait for
                    // the delay in progress.
                    if (offset > 0)
                        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
                    return sink.write(offset == 0 ? "{" : " ", 1);
                }
                // Grows by 13 bytes at a time from a start of 10 and stops at the first size of 64
                // KiB or more, which is 65,543 bytes. The same block is sent again and again,
                // opening included.
                static std::string const block = [] {
                    std::string text = "{\"flood\":[";
                    while (text.size() < (64u << 10))
                        text += "\"0123456789\",";
                    return text;
                }();
                return sink.write(block.data(), block.size());
            });
        record.status = 200;
        // Logged at the start, because the body has no end to wait for; the record gives no count
        // of bytes.
        recordRequest(record, started);
    }

    void recordRequest(RequestRecord& record, std::chrono::steady_clock::time_point started)
    {
        record.milliseconds
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        {
            std::lock_guard lock(mutex);
            log.push_back(record);
        }
        // Called after the lock is released, so a logger may itself call requests() or another
        // method that takes the mutex.
        if (options.requestLogger)
            options.requestLogger(record);
        else
            core::log::info("demo {} {} {} {} bytes {:.1f} ms", record.method, record.path, record.status, record.bytes,
                record.milliseconds);
    }

    void route(httplib::Request const& req, httplib::Response& res)
    {
        auto started = std::chrono::steady_clock::now();
        if (!currentContent()) {
            send(req, res, jsonError(503, "no content", req.path), {}, started);
            return;
        }
        // Markets and watch requests write their own response and leave before faultFor(). No
        // fault reaches them, they use up no rule's count and send() does not log them.
        if (startsWith(req.path, std::string(MarketsService::chartsPath)) || req.path == MarketsService::pagePath) {
            markets->handle(req, res);
            return;
        }
        if (WatchFeed::handles(req.path)) {
            watch->handle(req, res);
            return;
        }
        // Asked once per request, as it can use up a rule's count, and before the path is judged,
        // so a request that ends as 404 counts too.
        FaultRule fault = faultFor(req);
        std::string const& p = req.path;
        Answer answer;
        std::string feedRoot = std::string(dataFeedPath) + "/";
        if (startsWith(p, feedRoot)) {
            // "ipad/home.json.gz" splits into the device "ipad" and the file "home.json.gz". The 8
            // or 5 characters of the ending are cut, and feedAnswer() gets "home". Without a slash
            // the file is empty and the answer is 404.
            std::string rest = p.substr(feedRoot.size());
            size_t slash = rest.find('/');
            std::string device = rest.substr(0, slash);
            std::string file = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            bool gz = endsWith(file, ".json.gz");
            if ((device != "ipad" && device != "iphone") || !(gz || endsWith(file, ".json")))
                answer = jsonError(404, "not found", p);
            else
                answer = feedAnswer(req, file.substr(0, file.size() - (gz ? 8 : 5)), gz);
        } else if (startsWith(p, snapshotRoot)) {
            answer = snapshotFeedAnswer(req, p.substr(snapshotRoot.size()));
        } else if (startsWith(p, protocol::feedLocatorPath)) {
            // A text file with one line, the base address of that device's feeds: "ipad.txt" loses
            // its last 4 characters and becomes the end of the URL.
            std::string file = p.substr(protocol::feedLocatorPath.size());
            if (file == "ipad.txt" || file == "iphone.txt")
                answer = Answer { 200,
                    baseURL() + std::string(dataFeedPath) + "/" + file.substr(0, file.size() - 4) + "\n",
                    "text/plain; charset=utf-8", {}, false };
            else
                answer = jsonError(404, "not found", p);
        } else if (startsWith(p, std::string(articleAPIServicePath) + "/batch/")) {
            // 7 is the length of "/batch/". Both environments serve the same content. A path with
            // no slash after the environment is a 404, while one with nothing after the slash
            // gives an empty list of assets.
            std::string rest = p.substr(articleAPIServicePath.size() + 7);
            size_t slash = rest.find('/');
            std::string environment = rest.substr(0, slash);
            if ((environment != "publish" && environment != "preview") || slash == std::string::npos)
                answer = jsonError(404, "not found", p);
            else
                answer = articleAPIAnswer(req, rest.substr(slash + 1));
        } else if (auto video = videoServiceAnswer(*currentContent(), p)) {
            // The server cuts a "Range" from the whole body itself.
            int status = video->status == 200 && !req.ranges.empty() ? 206 : video->status;
            answer = Answer { status, std::move(video->body), video->contentType, std::move(video->headers), false };
        } else if (auto ad = startsWith(p, std::string(AdServer::pathPrefix)) ? AdServer(baseURL()).answer(
                                 p, std::multimap<std::string, std::string>(req.params.begin(), req.params.end()))
                                                                              : std::nullopt) {
            answer = Answer { ad->status, std::move(ad->body), ad->contentType, {}, false };
        } else if (auto ad = videoAds.answer(baseURL(), p, rawQuery(req))) {
            answer = Answer { ad->status, std::move(ad->body), ad->contentType, std::move(ad->headers), false };
        } else if (startsWith(p, "/images/")) {
            answer = imageAnswer(req);
        } else if (p == teamDocumentPath) {
            answer = Answer { 200, teamDocumentJSON(options.seed), "application/json", {}, false };
        } else if (p == CommentsService::metadataPath && comments) {
            // comments is null when its database could not be opened; the test in the condition
            // then lets the path go on to the later branches.
            auto file = comments->metadataFile();
            answer = Answer { file.status, std::move(file.body), "application/json", {}, false };
        } else if (auto found = siteSearch.answer(currentContent(), p, req.params)) {
            answer = Answer { found->status, std::move(found->body), "application/json", {}, false };
        } else {
            answer = otherAnswer(req);
        }
        send(req, res, std::move(answer), fault, started);
    }

    // rest: "<yyyyMMdd>/<HHmm>/v5/json/<device>/<feed>.json", the live feed
    // layout under a snapshot's date and time.
    Answer snapshotFeedAnswer(httplib::Request const& req, std::string const& rest)
    {
        std::string_view const version = std::string_view(dataFeedPath).substr(snapshotVersionOffset);
        // A rest shorter than the stamp gives an empty tail, where substr() with the bare 13 would
        // throw.
        std::string_view tail = std::string_view(rest).substr(std::min(rest.size(), snapshotStampLength));
        // The size test must stand before the index, which would otherwise read past the end. The
        // slash keeps a longer version name with the same beginning from matching.
        if (!startsWith(tail, version) || tail.size() <= version.size() || tail[version.size()] != '/')
            return jsonError(404, "not found", req.path);
        // From "<stamp>/v5/json/ipad/home.json" this leaves "ipad/home.json". Unlike the live
        // feeds, ".json.gz" is not offered here.
        tail.remove_prefix(version.size() + 1);
        std::size_t slash = tail.find('/');
        std::string device(tail.substr(0, slash));
        std::string file = slash == std::string_view::npos ? std::string() : std::string(tail.substr(slash + 1));
        if ((device != "ipad" && device != "iphone") || !endsWith(file, ".json"))
            return jsonError(404, "not found", req.path);
        auto set = snapshotAt(std::string_view(rest).substr(0, snapshotStampLength));
        // Must be caught here: feedAnswer() takes a null set for the live content and would serve
        // today's feed under an old stamp.
        if (!set)
            return jsonError(404, "no snapshot at that time", req.path);
        return feedAnswer(req, file.substr(0, file.size() - 5), false, std::move(set));
    }

    // The query as sent: the ad server reads its sections before any decoding.
    static std::string rawQuery(httplib::Request const& req)
    {
        // target still has the query undecoded, while params does not. A request without "?" gives
        // "".
        auto mark = req.target.find('?');
        return mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    }

    void routePost(httplib::Request const& req, httplib::Response& res)
    {
        auto started = std::chrono::steady_clock::now();
        FaultRule fault = faultFor(req);
        // The 404 stands unless the A/B service takes the path.
        Answer answer = jsonError(404, "not found", req.path);
        if (auto ab = abService.post(req.path, req.body))
            answer = Answer { ab->status, std::move(ab->body), "application/json", {}, false };
        // A push request that is handled here has already written its response, so it returns
        // before send(), with no fault applied and no record made. push is null without an account
        // folder.
        if (push && push->handleAdmin(req, res))
            return;
        send(req, res, std::move(answer), fault, started);
    }
};

Backend::Backend(Options options)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
    m_impl->edition = m_impl->options.edition;
    if (!m_impl->options.signingPublicKeyPEM.empty()) {
        // The memory BIO reads from the option's string without copying it, so the string must
        // stay unchanged until the key is read. The key is independent of the BIO and is freed in
        // ~Impl().
        BIO* bio = BIO_new_mem_buf(
            m_impl->options.signingPublicKeyPEM.data(), static_cast<int>(m_impl->options.signingPublicKeyPEM.size()));
        m_impl->publicKey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        if (!m_impl->publicKey)
            core::log::error(
                "demo backend: the signing public key could not be read; every signed request will be refused");
    }
}

// Must run before the members go: the workers use Impl through a bare pointer, and destroying a
// std::thread that is still joinable ends the program.
Backend::~Backend() { stop(); }

ABService const& Backend::abService() const { return m_impl->abService; }

VideoAdServer& Backend::videoAdServer() const { return m_impl->videoAds; }

namespace {

    constexpr std::size_t maximumRequestBytes = 1024 * 1024;

    // A service whose database cannot be opened or made (a full disk, a
    // folder it may not write) is left out, and says so; the others serve on.
    template<typename Make> auto serviceOrNone(char const* name, Make make) -> decltype(make())
    {
        // The caller's member stays null after a failure. As start() tests each member for null,
        // the next start() tries again.
        try {
            return make();
        } catch (std::exception const& failure) {
            core::log::error("demo backend: the {} is off: {}", name, failure.what());
            return nullptr;
        }
    }

}

core::Result<int> Backend::start(int port)
{
    // A second call changes nothing and returns the port in use, whatever port it asks for.
    if (isRunning())
        return m_impl->port.load();
    auto server = std::make_unique<httplib::Server>();
    // stop() waits for every worker, and a worker holds its connection until
    // the next request or the keep-alive time-out: answering one request per
    // connection leaves no idle connection to wait for. The time-out is also
    // how long a new connection may take to write its request: a client
    // starved on a loaded machine took over 2 s (its load then failed as
    // "connection lost"), so it is 10 s, paid at stop() only by a connection
    // that never writes.
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(10);
    // What the port takes in (A/B check-ins, test pushes, article batches) is
    // small; a body past this is refused before it is read, not kept.
    server->set_payload_max_length(maximumRequestBytes);
    int bound = bindToLoopback(*server, port);
    if (bound <= 0)
        return core::Error("demo.Backend", 1, fmt::format("could not bind 127.0.0.1:{}", port));
    // Set before makeContent(), which reads it through baseURL().
    m_impl->port = bound;
    // The content names the port, so it is made once the port is known.
    auto content = m_impl->makeContent(m_impl->edition);
    {
        // Published before the accept loop starts, so the first request already finds content.
        std::lock_guard lock(m_impl->mutex);
        if (content)
            m_impl->publishLocked(content.value());
        // An earlier stop() left this true, and held requests and endless bodies would then end at
        // once.
        m_impl->stopping = false;
    }
    if (!m_impl->comments) {
        std::string database;
        if (m_impl->options.accountDataFolder)
            database = databaseFileIn(*m_impl->options.accountDataFolder, "comments.sqlite");
        // The services made here outlive a stop, so they get a function to ask for the content
        // instead of one set. After setEdition() they see the new one.
        Impl* owner = m_impl.get();
        m_impl->comments = serviceOrNone("comments service", [&] {
            return std::make_unique<CommentsService>(
                m_impl->options.seed, database, [owner] { return owner->currentContent(); });
        });
    }
    // Handed a function for the base URL because a later start() may bind another port.
    if (!m_impl->watch) {
        Impl* owner = m_impl.get();
        m_impl->watch = std::make_unique<WatchFeed>(m_impl->options.seed, [owner] { return owner->baseURL(); });
    }
    if (!m_impl->markets) {
        Impl* owner = m_impl.get();
        m_impl->markets = std::make_unique<MarketsService>(
            m_impl->options.seed, m_impl->options.marketsAPIKey, [owner] { return owner->baseURL(); });
    }
    Impl* impl = m_impl.get();
    // One pattern takes every path; route() does the sorting itself, so the faults apply in one
    // place.
    server->Get(".*", [impl](httplib::Request const& req, httplib::Response& res) { impl->route(req, res); });
    server->Post(".*", [impl](httplib::Request const& req, httplib::Response& res) { impl->routePost(req, res); });
    m_impl->server = std::move(server);
    m_impl->thread = startAcceptLoop(*m_impl->server);
    if (!content) {
        // Only a running server closes its socket on stop.
        stop();
        // Back to 0, which makes setEdition() merely note the number until a start() succeeds.
        m_impl->port = 0;
        return content.error();
    }
    if (m_impl->options.accountDataFolder) {
        // The account server and what it serves outlive a stop, so a restart
        // registers nothing twice.
        if (!m_impl->accounts) {
            m_impl->accounts = std::make_unique<AccountService>(
                AccountService::Options { *m_impl->options.accountDataFolder, m_impl->options.accountsFile });
            // Registered before the account server starts and only when it is first made. The
            // lambda holds a bare pointer, so comments is not to be replaced while accounts
            // exists.
            if (m_impl->comments)
                m_impl->accounts->addService(std::string(CommentsService::requestHandlerPath),
                    [comments = m_impl->comments.get()](
                        httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account) {
                        std::multimap<std::string, std::string> query(req.params.begin(), req.params.end());
                        auto answer = comments->handle(req.method, query, req.body, account);
                        res.status = answer.status;
                        if (answer.cutShort) {
                            setCutShortContent(res, std::move(answer.body), "application/json");
                        } else {
                            res.set_content(answer.body, "application/json");
                        }
                    });
            // Registers the folder of the feed path, not the feed alone: everything up to the last
            // slash is cut out as the prefix.
            m_impl->accounts->addService(
                std::string(MarketsService::feedPath.substr(0, MarketsService::feedPath.rfind('/'))),
                [markets = m_impl->markets.get()](httplib::Request const& req, httplib::Response& res,
                    std::optional<std::int64_t>) { markets->handle(req, res); });
            m_impl->weather = std::make_unique<WeatherService>(m_impl->options.seed, m_impl->options.weatherAPIKey);
            for (auto prefix : { WeatherService::accuWeatherPrefix, WeatherService::marlunePrefix })
                m_impl->accounts->addService(std::string(prefix),
                    [weather = m_impl->weather.get()](httplib::Request const& req, httplib::Response& res,
                        std::optional<std::int64_t>) { weather->handle(req, res); });
        }
        // Needs the account server, which it gets by reference. It is stored only after it has
        // started, so a failed one is dropped and tried again on the next start().
        if (!m_impl->identities) {
            auto identities = std::make_unique<IdentityProvider>(
                *m_impl->accounts, IdentityProvider::Options { m_impl->options.identitiesFile });
            if (auto started = identities->start(); !started)
                core::log::error("demo backend: no identity providers: {}", started.error().localizedDescription());
            else
                m_impl->identities = std::move(identities);
        }
        auto const& folder = *m_impl->options.accountDataFolder;
        // Made and attached once, because attaching again would register its handler twice.
        // resume() below is outside the test and runs on each start, as the counterpart of the
        // stop() call in Backend::stop().
        if (!m_impl->push) {
            m_impl->push = serviceOrNone("push service", [&] { return std::make_unique<PushService>(folder); });
            if (m_impl->push)
                m_impl->push->attach(*m_impl->accounts);
        }
        if (m_impl->push)
            m_impl->push->resume();
        // This service and the two after it follow the same pattern: each is made and attached
        // together, and one that cannot open its database does not keep the others from being
        // tried.
        if (!m_impl->eventCollector) {
            m_impl->eventCollector
                = serviceOrNone("event tracker", [&] { return std::make_unique<EventCollector>(folder); });
            if (m_impl->eventCollector)
                m_impl->eventCollector->attach(*m_impl->accounts);
        }
        if (!m_impl->audience) {
            m_impl->audience
                = serviceOrNone("audience-data service", [&] { return std::make_unique<AudienceService>(folder); });
            if (m_impl->audience)
                m_impl->audience->attach(*m_impl->accounts);
        }
        if (!m_impl->attribution) {
            m_impl->attribution
                = serviceOrNone("attribution service", [&] { return std::make_unique<AttributionService>(folder); });
            if (m_impl->attribution)
                m_impl->attribution->attach(*m_impl->accounts);
        }
        // Without its database or its port the account server is off, and
        // with it what it carries; the content service serves on.
        if (auto accounts = m_impl->accounts->start(); !accounts)
            core::log::error("demo backend: the account server is off: {}", accounts.error().localizedDescription());
        else if (!m_impl->readingList) {
            // Attached only after the account server has started, and once: later starts find
            // readingList set.
            auto readingList = ReadingListService::attach(*m_impl->accounts, folder);
            if (readingList)
                m_impl->readingList = std::move(*readingList);
            else
                core::log::error(
                    "demo backend: the reading-list service is off: {}", readingList.error().localizedDescription());
        }
    }
    return bound;
}

void Backend::stop()
{
    // No server means never started or already stopped, so a second call, such as the one from the
    // destructor, does nothing.
    if (!m_impl->server)
        return;
    {
        std::lock_guard lock(m_impl->mutex);
        // Has to come before the server is stopped: the join below waits for the workers, and one
        // parked in Fault::Hold leaves only when it sees this flag.
        m_impl->stopping = true;
        m_impl->heldChanged.notify_all();
    }
    m_impl->server->stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    // After the join, because the accept thread runs on this object. The port keeps its last
    // value, and isRunning() tells the state instead.
    m_impl->server.reset();
    // Open push streams end before the account server waits for its workers.
    if (m_impl->push)
        m_impl->push->stop();
    // Posts held by the collector occupy the account server's workers, so they are let go before
    // its stop() is called.
    if (m_impl->eventCollector)
        m_impl->eventCollector->releaseHeldPosts();
    if (m_impl->accounts)
        m_impl->accounts->stop();
}

PushService* Backend::pushService() const { return m_impl->push.get(); }
MarketsService* Backend::marketsService() const { return m_impl->markets.get(); }
WeatherService* Backend::weatherService() const { return m_impl->weather.get(); }

bool Backend::isRunning() const { return m_impl->server && m_impl->server->is_running(); }
int Backend::port() const { return m_impl->port.load(); }
std::string Backend::baseURL() const { return m_impl->baseURL(); }
std::string Backend::feedBaseURL(std::string_view device) const
{
    // The port is read at each call, so a URL kept from before a restart can name the wrong one.
    return baseURL() + std::string(dataFeedPath) + "/" + std::string(device);
}
std::string Backend::sectionListURL(std::string_view device) const
{
    return feedBaseURL(device) + "/" + std::string(sectionListFileName);
}
std::string Backend::articleAPIBaseURL(std::string_view environment) const
{
    return baseURL() + std::string(articleAPIServicePath) + "/batch/" + std::string(environment);
}
std::string Backend::feedLocatorURL(std::string_view device) const
{
    return baseURL() + std::string(protocol::feedLocatorPath) + std::string(device) + ".txt";
}

void Backend::setEdition(int edition)
{
    {
        std::lock_guard lock(m_impl->mutex);
        // Kept even when no server has started yet; start() then makes this edition.
        m_impl->edition = edition;
    }
    if (m_impl->port.load() == 0)
        return;
    // Made without the mutex, so requests go on being answered from the old set meanwhile. If it
    // fails, the old set stays in service.
    auto content = m_impl->makeContent(edition);
    if (!content) {
        core::log::error("demo backend: edition {}: {}", edition, content.error().localizedDescription());
        return;
    }
    std::lock_guard lock(m_impl->mutex);
    m_impl->publishLocked(content.value());
}

int Backend::edition() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->edition;
}

std::shared_ptr<ContentSet const> Backend::content() const { return m_impl->currentContent(); }

void Backend::addFault(FaultRule rule)
{
    std::lock_guard lock(m_impl->mutex);
    // A count of 0 is dropped here because faultFor() counts down only positive numbers: a stored
    // 0 would never reach removal and would apply for good.
    if (rule.count != 0)
        m_impl->faults.push_back(std::move(rule));
}

void Backend::setFault(Fault fault, std::string pathContains, int count, double delaySeconds)
{
    // Adds a rule and replaces none. An earlier rule that matches the same path is still used
    // first until it runs out or clearFaults() is called.
    addFault(FaultRule { fault, std::move(pathContains), count, delaySeconds });
}

void Backend::clearFaults()
{
    std::lock_guard lock(m_impl->mutex);
    // Requests already held stay held; only releaseHeldRequests() or stop() frees them.
    m_impl->faults.clear();
}

std::size_t Backend::heldRequestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->held;
}

bool Backend::waitForHeldRequests(std::size_t n, double timeoutSeconds)
{
    std::unique_lock lock(m_impl->mutex);
    // True as soon as at least n requests are held, at once if they already are, and false when
    // the time runs out first. The wait gives up the mutex, so requests can arrive.
    return m_impl->heldChanged.wait_for(
        lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_impl->held >= n; });
}

void Backend::releaseHeldRequests()
{
    std::lock_guard lock(m_impl->mutex);
    // The rule that caused the hold is left in place, so a later request that matches it is held
    // again until the next release.
    ++m_impl->releaseGeneration;
    m_impl->heldChanged.notify_all();
}

std::vector<RequestRecord> Backend::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    // A copy, so the caller can walk through it while new requests are being logged.
    return m_impl->log;
}

// This and the account-based services below are null until start() has run with an account folder,
// and a service that could not be set up stays null, so callers must test the pointer. The backend
// keeps ownership.
AccountService* Backend::accountService() const { return m_impl->accounts.get(); }
IdentityProvider* Backend::identityProvider() const { return m_impl->identities.get(); }
ReadingListService* Backend::readingListService() const { return m_impl->readingList.get(); }
EventCollector* Backend::eventCollector() const { return m_impl->eventCollector.get(); }
AudienceService* Backend::audienceService() const { return m_impl->audience.get(); }
AttributionService* Backend::attributionService() const { return m_impl->attribution.get(); }

CommentsService* Backend::commentsService() const { return m_impl->comments.get(); }

void Backend::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

}
