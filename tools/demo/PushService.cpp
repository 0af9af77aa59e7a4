/*
 * Runs a push backend: devices register their tags, clients obtain a token, and alerts sent to
 * that token reach them over a long-lived event stream. attach() hooks the routes into an
 * AccountService, and each route leads to one of Impl's serve methods. Devices and tokens live in
 * SQLite; queues, stream counts and rate limits live in memory and start empty with each new
 * object. One mutex guards both kinds of state. One condition variable wakes the streams when an
 * alert is queued, streams are dropped or the service stops, and it wakes waitForStreams() when a
 * stream opens.
 */
#include "demo/PushService.h"

#include "demo/AccountService.h"
#include "demo/Secrets.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"

#include <cairo.h>
#include <httplib.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace demo {

namespace {

    using core::Value;
    using sql::Statement;

    // The tags prefix lies inside this one, so attach() registers a single handler for both and
    // serveDevice() tests for the longer prefix first.
    constexpr std::string_view devicePrefix = "/services/pushmobile/v1/device/";
    constexpr std::string_view tagsPrefix = "/services/pushmobile/v1/device/tags/";
    constexpr std::string_view tokenPath = "/services/pushmobile/v1/token";
    constexpr std::string_view streamPrefix = "/services/pushmobile/v1/stream/";
    constexpr std::string_view channelPrefix = "/messaging/notifications/tags/v1/";
    constexpr std::string_view iconPrefix = "/messaging/notifications/icons/";
    constexpr std::string_view adminPrefix = "/demo/push/";
    // Where the channel list's icon addresses start; filled with the icon
    // address of the server that answers.
    constexpr std::string_view iconPlaceholder = "{icons}";
    // Applies to the list in a request and again to a device's merged list.
    constexpr std::size_t maximumTags = 100;
    constexpr std::size_t maximumTagLength = 100;
    // Counted per token; send() makes room by dropping the oldest alert.
    constexpr std::size_t maximumQueuedAlerts = 100;

    // Accepts 1 to maximum characters. Capitals fail in both modes, and so do slashes, dots and
    // quotes, so a passing word stays within one path segment. "ab12" passes as hex; "AB12" and
    // "xy" do not.
    bool isWord(std::string_view text, std::size_t maximum, bool hexOnly)
    {
        if (text.empty() || text.size() > maximum)
            return false;
        return std::all_of(text.begin(), text.end(), [hexOnly](char c) {
            if (hexOnly)
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
    }

    // Cairo delivers the PNG in chunks; closure is the string that gathers them.
    cairo_status_t appendToString(void* closure, unsigned char const* data, unsigned int length)
    {
        static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // A channel's icon, 36 pixels square (18 points at scale 2): a rounded
    // square in a colour of its own with the tag's first letter, so that
    // each channel's row shows a picture of its own.
    std::string channelIconPNG(std::string_view tag)
    {
        constexpr int side = 36;
        std::uint32_t hash = 2166136261u;
        // The cast makes bytes above 127 hash alike whether char is signed or not. Unsigned
        // overflow wraps, so a tag gets the same colour in every run.
        for (char c : tag)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        // A hue of the tag's own at full saturation, a little dark, so the
        // white letter reads.
        double const h = (hash % 360) / 60.0;
        // h runs from 0 to just under 6, one unit for each 60 degrees of hue. One channel is 1, a
        // second is x and the third stays 0. A remainder of 90 gives h = 1.5, x = 0.5 and sector
        // 1: green 1, red 0.5.
        double const x = 1 - std::abs(std::fmod(h, 2.0) - 1);
        double rgb[3] = { 0, 0, 0 };
        int const sector = static_cast<int>(h) % 6;
        // Channel numbers by sector, with 0 for red, 1 for green and 2 for blue: full names the
        // channel set to 1, part the one that takes x.
        int const full[6] = { 0, 1, 1, 2, 2, 0 }, part[6] = { 1, 0, 2, 1, 0, 2 };
        rgb[full[sector]] = 1;
        rgb[part[sector]] = x;
        // Squeezes 0 to 1 into 0.12 to 0.72, so a channel of 0.5 becomes 0.42 and none reaches
        // full brightness.
        double const r = 0.12 + 0.6 * rgb[0], g = 0.12 + 0.6 * rgb[1], b = 0.12 + 0.6 * rgb[2];
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(surface);
        double const radius = 7;
        // The corner arcs run clockwise from the top right, and Cairo joins one arc to the next
        // with the straight edge between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, side - radius, radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, side - radius, side - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, radius, side - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
        // toupper() needs a value in the range of unsigned char, hence the inner cast. An empty
        // tag would show a question mark.
        char letter[2] = { tag.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(tag[0]))), 0 };
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 24);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, letter, &extents);
        // Centres the drawn shape of the letter. The bearings are the offsets from the text origin
        // to that shape, so they are taken off: a width of 16 and an x_bearing of 1 put the origin
        // at 10 - 1 = 9.
        cairo_move_to(
            cr, (side - extents.width) / 2 - extents.x_bearing, (side - extents.height) / 2 - extents.y_bearing);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_show_text(cr, letter);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // Stays empty when encoding fails, which serveIcon() answers with a 500.
        std::string out;
        if (cairo_surface_write_to_png_stream(surface, appendToString, &out) != CAIRO_STATUS_SUCCESS)
            out.clear();
        cairo_surface_destroy(surface);
        return out;
    }

    // "<type>/<id>.json" into its two parts, both checked.
    std::optional<std::pair<std::string, std::string>> deviceOfPath(std::string_view rest)
    {
        if (!rest.ends_with(".json"))
            return std::nullopt;
        rest.remove_suffix(5);
        // The split is at the first slash; a further one stays in the id and fails the hex check.
        // "ios/ab12.json" gives "ios" and "ab12".
        auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        auto type = rest.substr(0, slash);
        auto id = rest.substr(slash + 1);
        if (!isWord(type, 40, false) || !isWord(id, 200, true))
            return std::nullopt;
        return std::pair { std::string(type), std::string(id) };
    }

    // The tags column holds a device's whole list as one JSON array, which splitTags() reads back.
    std::string joinTags(std::vector<std::string> const& tags)
    {
        core::Array list;
        for (auto const& tag : tags)
            list.push_back(Value(tag));
        return core::Json::write(Value(std::move(list)));
    }

    // Text that is not a JSON array gives an empty list, and entries that are not strings are
    // skipped, so the row still yields a device.
    std::vector<std::string> splitTags(std::string const& json)
    {
        std::vector<std::string> tags;
        auto parsed = core::Json::parse(json);
        if (parsed && parsed.value().isArray())
            for (auto const& tag : *parsed.value().asArray())
                if (tag.isString())
                    tags.emplace_back(tag.stringView());
        return tags;
    }

    // The strings of a "tags" array, or none when it is not one of usable tags.
    std::optional<std::vector<std::string>> tagsOfBody(Value const& body)
    {
        // The limit counts entries before duplicates are dropped. One unusable entry refuses the
        // whole list, while a repeated one is merged: ["a", "b", "a"] becomes a, b.
        auto const* list = body["tags"].asArray();
        if (!list || list->size() > maximumTags)
            return std::nullopt;
        std::vector<std::string> tags;
        for (auto const& tag : *list) {
            if (!tag.isString() || tag.stringView().empty() || tag.stringView().size() > maximumTagLength)
                return std::nullopt;
            if (std::find(tags.begin(), tags.end(), tag.stringView()) == tags.end())
                tags.emplace_back(tag.stringView());
        }
        return tags;
    }

    // Handlers return this call's void result, which replies and leaves in one statement.
    void answer(httplib::Response& res, int status, Value body)
    {
        res.status = status;
        res.set_content(core::Json::write(body), "application/json");
    }

    // The base of most replies, stamped with the current Unix time in seconds; callers add
    // "results" where there are some.
    Value statusOnly(char const* status)
    {
        return Value::dictionary(
            { { "status", Value(status) }, { "timestamp", Value(static_cast<std::int64_t>(std::time(nullptr))) } });
    }

}

// readDevice(), writeDevice() and tokenIssued() do not lock: the caller must already hold the
// mutex. It is not recursive, so taking it inside them would deadlock.
struct PushService::Impl {
    std::string dataFolder;
    mutable std::mutex mutex; // guards the database and everything below
    mutable std::condition_variable changed;
    std::unique_ptr<sql::Database> db;
    // Alerts sent while no stream is open stay here, and the token's next stream delivers them.
    std::map<std::string, std::deque<std::string>> queued; // token -> alerts waiting for its stream
    std::map<std::string, std::size_t> open; // token -> streams open now
    std::map<std::string, std::size_t> openByAddress; // client address -> streams open now
    std::map<std::string, std::deque<std::int64_t>> issuedByAddress; // client address -> recent token times
    // Streams opened during this object's life; closing one does not lower it.
    std::size_t opened = 0;
    // Raised by dropStreams(). A stream ends once this differs from the value it opened with.
    std::uint64_t dropGeneration = 0;
    // The longest a stream stays quiet before it writes an empty comment.
    double heartbeatSeconds = 15;
    bool stopping = false;
    std::string channelList = defaultChannelList();

    void openDatabase()
    {
        std::string path = databaseFileIn(dataFolder, "push.sqlite");
        db = std::make_unique<sql::Database>(path);
        ::chmod(path.c_str(), 0600);
        // IF NOT EXISTS keeps the devices and tokens of an earlier run. The key (type, id) is what
        // the upsert in writeDevice() conflicts on.
        db->execute("PRAGMA journal_mode=WAL;"
                    "CREATE TABLE IF NOT EXISTS devices (type TEXT NOT NULL, id TEXT NOT NULL, guid TEXT NOT NULL,"
                    " tags TEXT NOT NULL, regi_id INTEGER, os_version TEXT NOT NULL, timezone TEXT NOT NULL,"
                    " PRIMARY KEY (type, id));"
                    "CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, issued INTEGER NOT NULL);");
    }

    // guid is written just when a row is found, so a caller that passes an empty string can tell a
    // new device by its staying empty. Parameters bind from 1, while columns are read from 0.
    std::optional<Device> readDevice(std::string const& type, std::string const& id, std::string* guid = nullptr) const
    {
        Statement read(*db, "SELECT tags, regi_id, os_version, timezone, guid FROM devices WHERE type = ? AND id = ?");
        read.bind(1, type).bind(2, id);
        if (!read.step())
            return std::nullopt;
        Device device { type, id, splitTags(read.text(0)), std::nullopt, read.text(2), read.text(3) };
        // A NULL column means that no account is attached, which is kept apart from an account
        // numbered 0.
        if (!read.isNull(1))
            device.registrationID = read.integer(1);
        if (guid)
            *guid = read.text(4);
        return device;
    }

    // Inserts or updates by (type, id). The update list leaves guid out, so a known device keeps
    // its first one whatever is passed.
    void writeDevice(Device const& device, std::string const& guid)
    {
        Statement write(*db,
            "INSERT INTO devices (type, id, guid, tags, regi_id, os_version, timezone) VALUES (?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (type, id) DO UPDATE SET tags = excluded.tags, regi_id = excluded.regi_id,"
            " os_version = excluded.os_version, timezone = excluded.timezone");
        write.bind(1, device.type).bind(2, device.id).bind(3, guid).bind(4, joinTags(device.tags));
        if (device.registrationID)
            write.bind(5, *device.registrationID);
        else
            write.bindNull(5);
        write.bind(6, device.osVersion).bind(7, device.timezone).run();
    }

    // regi_id goes out as a string, the form in which serveDevice() accepts it, and is left out
    // when no account is attached.
    Value deviceAnswer(Device const& device, std::string const& guid) const
    {
        core::Array tags;
        for (auto const& tag : device.tags)
            tags.push_back(Value(tag));
        Value result = Value::dictionary({ { "tags", Value(std::move(tags)) }, { "guid", Value(guid) },
            { "id", Value(device.id) }, { "os_version", Value(device.osVersion) },
            { "timezone", Value(device.timezone) }, { "send_method", Value("apn") }, { "status", Value("ACTIVE") } });
        if (device.registrationID)
            result.mutableDictionary().set("regi_id", Value(std::to_string(*device.registrationID)));
        Value body = statusOnly("OK");
        body.mutableDictionary().set("results", Value::array({ std::move(result) }));
        return body;
    }

    // The row's age is not looked at, so a token stays valid for as long as its row exists.
    bool tokenIssued(std::string const& token) const
    {
        Statement read(*db, "SELECT 1 FROM tokens WHERE token = ?");
        read.bind(1, token);
        return read.step();
    }

    // Reads, replaces or deletes a device, and adds or removes tags on the tags path. Path and
    // body are checked before the lock is taken. The lock is then held from the read to the write,
    // so two tag changes to one device cannot overwrite each other.
    void serveDevice(httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account)
    {
        std::string_view path = req.path;
        bool tagsPath = path.starts_with(tagsPrefix);
        auto named = deviceOfPath(path.substr(tagsPath ? tagsPrefix.size() : devicePrefix.size()));
        if (!named)
            return answer(res, 400, statusOnly("Bad Request"));
        auto const& [type, id] = *named;
        Value body;
        // A body that is present must be a JSON object, whatever the method. An empty one leaves
        // body null, which a device POST refuses.
        if (!req.body.empty()) {
            auto parsed = core::Json::parse(req.body);
            if (!parsed || !parsed.value().isDictionary())
                return answer(res, 400, statusOnly("Bad Request"));
            body = parsed.value();
        }
        std::lock_guard lock(mutex);
        std::string guid;
        auto device = readDevice(type, id, &guid);
        if (!tagsPath && req.method == "GET") {
            if (!device)
                return answer(res, 404, statusOnly("Not Found"));
            return answer(res, 200, deviceAnswer(*device, guid));
        }
        if (!tagsPath && req.method == "DELETE") {
            if (!device)
                return answer(res, 404, statusOnly("Not Found"));
            Statement(*db, "DELETE FROM devices WHERE type = ? AND id = ?").bind(1, type).bind(2, id).run();
            Value done = statusOnly("OK");
            done.mutableDictionary().set("results", Value::array({ Value("success") }));
            return answer(res, 200, std::move(done));
        }
        if (!tagsPath && req.method == "POST") {
            if (!body.isDictionary())
                return answer(res, 400, statusOnly("Bad Request"));
            // A POST replaces the record and does not merge: null tags leave an empty list, and an
            // account that is not named again is detached.
            Device updated { type, id, {}, std::nullopt, {}, {} };
            if (!body["tags"].isNull()) {
                auto tags = tagsOfBody(body);
                if (!tags)
                    return answer(res, 400, statusOnly("Bad Request"));
                updated.tags = std::move(*tags);
            }
            auto text = [&](char const* key) {
                // Longer values are cut to their first 100 bytes and not refused.
                auto view = body[key].stringView();
                return std::string(view.substr(0, 100));
            };
            updated.osVersion = text("os_version");
            updated.timezone = text("timezone");
            // Only the session's own account may be attached to a device.
            if (auto const* regi = body["regi_id"].asString();
                regi && account && std::string_view(*regi) == std::to_string(*account))
                updated.registrationID = account;
            // Empty means that readDevice() found no row, so this is the device's first
            // registration.
            if (guid.empty())
                guid = secureRandomHex(8);
            writeDevice(updated, guid);
            return answer(res, 200, deviceAnswer(updated, guid));
        }
        if (tagsPath && (req.method == "POST" || req.method == "DELETE")) {
            if (!device)
                return answer(res, 404, statusOnly("Not Found"));
            auto tags = tagsOfBody(body);
            if (!tags)
                return answer(res, 400, statusOnly("Bad Request"));
            // Repeating a request changes nothing further. With a, b stored, POST of b, c gives a,
            // b, c, and DELETE of b, c then leaves a.
            for (auto const& tag : *tags) {
                auto at = std::find(device->tags.begin(), device->tags.end(), tag);
                if (req.method == "POST" && at == device->tags.end())
                    device->tags.push_back(tag);
                if (req.method == "DELETE" && at != device->tags.end())
                    device->tags.erase(at);
            }
            // Tested on the merged list: 60 stored tags and 50 new ones make 110. Returning here
            // leaves the stored row as it was, since the change was made to a copy.
            if (device->tags.size() > maximumTags)
                return answer(res, 400, statusOnly("Bad Request"));
            writeDevice(*device, guid);
            return answer(res, 200, deviceAnswer(*device, guid));
        }
        // Reached by the remaining combinations, such as GET on a tags path.
        answer(res, 405, statusOnly("Bad Request"));
    }

    // A device takes a token once; a client asking for many is refused.
    static constexpr std::size_t tokensPerAddressAndHour = 30;
    // The app holds one stream; a second covers a reconnect that overlaps.
    static constexpr std::size_t streamsPerToken = 2;
    // Counts an address's streams across all its tokens; at two streams a token, sixteen tokens
    // use it up.
    static constexpr std::size_t streamsPerAddress = 32;

    void serveToken(httplib::Request const& req, httplib::Response& res)
    {
        std::lock_guard lock(mutex);
        auto const at = static_cast<std::int64_t>(std::time(nullptr));
        // Times are appended as tokens are issued, so the oldest is in front and the hour slides.
        // Thirty tokens taken at second 1000 block the address through second 4599; at 4600 they
        // fall out.
        auto& issued = issuedByAddress[req.remote_addr];
        while (!issued.empty() && issued.front() <= at - 3600)
            issued.pop_front();
        if (issued.size() >= tokensPerAddressAndHour)
            return answer(res, 429, statusOnly("Too Many Requests"));
        // Recorded after the limit check, so refused requests do not prolong the wait.
        issued.push_back(at);
        std::string token = secureRandomHex(32);
        Statement(*db, "INSERT INTO tokens (token, issued) VALUES (?, ?)")
            .bind(1, token)
            .bind(2, static_cast<std::int64_t>(std::time(nullptr)))
            .run();
        answer(res, 200, Value::dictionary({ { "token", Value(token) } }));
    }

    // Checks the token and the limits, counts the stream as open, then leaves the sending to a
    // provider that httplib calls repeatedly from here on.
    void serveStream(httplib::Request const& req, httplib::Response& res)
    {
        std::string token = req.path.substr(streamPrefix.size());
        // A drop asked for once the stream counts as open ends it too.
        std::uint64_t openedAt = 0;
        {
            // Checks and counts share one lock, so two requests cannot both take the last free
            // slot. The notify at its end wakes waitForStreams().
            std::lock_guard lock(mutex);
            if (stopping)
                return answer(res, 503, statusOnly("Bad Request"));
            if (!isWord(token, 200, true) || !tokenIssued(token))
                return answer(res, 404, statusOnly("Not Found"));
            if (open[token] >= streamsPerToken || openByAddress[req.remote_addr] >= streamsPerAddress)
                return answer(res, 429, statusOnly("Too Many Requests"));
            ++open[token];
            ++openByAddress[req.remote_addr];
            ++opened;
            openedAt = dropGeneration;
            changed.notify_all();
        }
        res.set_header("Cache-Control", "no-cache");
        // The provider is kept in a std::function, which may be copied, and its captures are
        // const. Shared pointers let all calls and copies see the same state.
        auto generation = std::make_shared<std::uint64_t>(openedAt);
        auto greeted = std::make_shared<bool>(false);
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, token, generation, greeted](std::size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                // The first call writes at once, so the client sees the stream open without
                // waiting for an alert or a heartbeat. A line that starts with a colon is a
                // comment in the event stream format, and clients ignore it.
                if (!*greeted) {
                    *greeted = true;
                    lock.unlock();
                    std::string hello = ": open\n\n";
                    return sink.write(hello.data(), hello.size());
                }
                // Adding other tokens to a std::map leaves this reference valid, and entries of
                // queued are not erased, so it holds throughout the wait.
                auto& waiting = queued[token];
                // The condition is tested before sleeping, so alerts queued earlier go out
                // immediately. A false result means that the heartbeat time passed with nothing to
                // send. When two streams share a token, the first to wake takes the whole queue
                // and the other goes on waiting.
                bool woke = changed.wait_for(lock, std::chrono::duration<double>(heartbeatSeconds),
                    [&] { return stopping || dropGeneration != *generation || !waiting.empty(); });
                // Returning false makes httplib end the response; alerts still queued stay for the
                // next stream.
                if (stopping || dropGeneration != *generation)
                    return false;
                std::string out;
                if (!woke) {
                    out = ":\n\n";
                } else {
                    // Everything waiting goes out in one write, each alert as an event of its own
                    // closed by a blank line.
                    while (!waiting.empty()) {
                        out += "event: push\ndata: " + waiting.front() + "\n\n";
                        waiting.pop_front();
                    }
                }
                // Writing can block on a slow client, so the mutex is given up first; otherwise
                // that client would hold up the whole service.
                lock.unlock();
                return sink.write(out.data(), out.size());
            },
            [this, token, address = req.remote_addr](bool) {
                // Runs when the response is over, however it ended, and gives back the two counts
                // taken when the stream was accepted. The tests above zero keep the unsigned
                // counts from wrapping.
                std::lock_guard lock(mutex);
                if (auto at = open.find(token); at != open.end() && at->second > 0)
                    --at->second;
                if (auto at = openByAddress.find(address); at != openByAddress.end() && at->second > 0)
                    --at->second;
                changed.notify_all();
            });
    }

    void serveChannels(httplib::Request const& req, httplib::Response& res, std::string const& baseURL)
    {
        std::string_view rest = std::string_view(req.path).substr(channelPrefix.size());
        auto slash = rest.find('/');
        // The first path part is checked for its form alone, so each well-formed word gets the
        // same list.
        if (req.method != "GET" || slash == std::string_view::npos || !isWord(rest.substr(0, slash), 40, false)
            || rest.substr(slash) != "/current.json")
            return answer(res, 404, statusOnly("Not Found"));
        std::string body;
        {
            // The shared text is copied under the lock and filled in afterwards, so the original
            // keeps its placeholders for the next request.
            std::lock_guard lock(mutex);
            body = channelList;
        }
        std::string const icons = baseURL + std::string(iconPrefix);
        // The search resumes behind the inserted address, so text just put in is not scanned
        // again.
        for (auto at = body.find(iconPlaceholder); at != std::string::npos;
             at = body.find(iconPlaceholder, at + icons.size()))
            body.replace(at, iconPlaceholder.size(), icons);
        res.status = 200;
        res.set_content(body, "application/json");
    }

    // The icon is drawn anew on each request from the name alone, whether or not the channel list
    // has such a tag. "sports-bna.png" gives a white S.
    void serveIcon(httplib::Request const& req, httplib::Response& res)
    {
        std::string_view name = std::string_view(req.path).substr(iconPrefix.size());
        if (req.method != "GET" || !name.ends_with(".png"))
            return answer(res, 404, statusOnly("Not Found"));
        name.remove_suffix(4);
        if (!isWord(name, 40, false))
            return answer(res, 404, statusOnly("Not Found"));
        auto png = channelIconPNG(name);
        if (png.empty())
            return answer(res, 500, statusOnly("UNKNOWN"));
        res.status = 200;
        res.set_content(png, "image/png");
    }
};

// Each icon file is named after its channel's tag, because serveIcon() derives colour and letter
// from the file name.
std::string PushService::defaultChannelList()
{
    return R"([
{"title":"Top Stories","tag":"breaking-news","tagDescription":"Breaking news, special reports and editors’ picks.","default":true,"iconImageURLString":"{icons}breaking-news.png"},
{"title":"Business & Tech","tag":"business-bna","tagDescription":"Market-moving news and features.","iconImageURLString":"{icons}business-bna.png"},
{"title":"Carrowby","tag":"carrowby-bna","tagDescription":"Stories from the city, state and region.","iconImageURLString":"{icons}carrowby-bna.png"},
{"title":"Politics","tag":"politics-bna","tagDescription":"Races, personalities and results.","iconImageURLString":"{icons}politics-bna.png"},
{"title":"Sports","tag":"sports-bna","tagDescription":"Scores, live updates and great reads.","iconImageURLString":"{icons}sports-bna.png"}
])";
}

PushService::PushService(std::string dataFolder)
    : m_impl(std::make_unique<Impl>())
{
    // openDatabase() builds its path from dataFolder, so the folder has to be set first.
    m_impl->dataFolder = std::move(dataFolder);
    m_impl->openDatabase();
}

// Tells open streams to end but does not wait for them.
PushService::~PushService() { stop(); }

void PushService::attach(AccountService& accounts)
{
    // The handlers keep this plain pointer, and the channel route also keeps one to the account
    // server, so neither object may go away while requests can still arrive.
    Impl* impl = m_impl.get();
    accounts.addService(std::string(iconPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            impl->serveIcon(req, res);
        });
    accounts.addService(std::string(tokenPath),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            if (req.method != "POST")
                return answer(res, 405, statusOnly("Bad Request"));
            impl->serveToken(req, res);
        });
    accounts.addService(std::string(streamPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            impl->serveStream(req, res);
        });
    accounts.addService(std::string(devicePrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account) {
            // An exception from the database or a parser becomes a logged 500, and the lock taken
            // inside is released on the way out.
            try {
                impl->serveDevice(req, res, account);
            } catch (std::exception const& e) {
                core::log::error("demo push service: {} {}: {}", req.method, req.path, e.what());
                answer(res, 500, statusOnly("UNKNOWN"));
            }
        });
    // The icons are served beside the list, by the same server.
    accounts.addService(std::string(channelPrefix),
        [impl, server = &accounts](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            // The base address is asked for on each request, not fixed when the route is attached.
            impl->serveChannels(req, res, server->baseURL());
        });
}

// Wakes each waiting stream, which then sees the flag and ends; new streams get a 503. The other
// routes go on answering. Calling it again does no harm.
void PushService::stop()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopping = true;
    m_impl->changed.notify_all();
}

// New streams are accepted again. Streams that have already ended do not come back, so their
// clients must reconnect.
void PushService::resume()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopping = false;
}

// True means that the alert was queued, not that a client received it. A payload that is not a
// JSON object or a token that was never issued gives false.
bool PushService::send(std::string const& token, std::string const& payloadJSON)
{
    auto parsed = core::Json::parse(payloadJSON);
    if (!parsed || !parsed.value().isDictionary())
        return false;
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->tokenIssued(token))
        return false;
    auto& waiting = m_impl->queued[token];
    // With 100 alerts waiting, the 101st pushes out the oldest, so a client that stays away finds
    // the latest ones.
    if (waiting.size() >= maximumQueuedAlerts)
        waiting.pop_front();
    // Compact JSON has no line break, so it is one "data:" line.
    waiting.push_back(core::Json::write(parsed.value()));
    m_impl->changed.notify_all();
    return true;
}

void PushService::dropStreams()
{
    std::lock_guard lock(m_impl->mutex);
    // A counter needs no reset, unlike a flag: streams opened before this call hold a smaller
    // number and end, while later ones start with the new number and stay.
    ++m_impl->dropGeneration;
    m_impl->changed.notify_all();
}

void PushService::setHeartbeatSeconds(double seconds)
{
    std::lock_guard lock(m_impl->mutex);
    // The floor of 0.01 keeps zero or a negative value from turning the streams' wait into a busy
    // loop. Nothing is notified, so a stream already waiting finishes its current interval first.
    m_impl->heartbeatSeconds = std::max(0.01, seconds);
}

// The text is sent without being parsed, with "{icons}" filled in for each request, so it has to
// be valid JSON apart from that.
void PushService::setChannelList(std::string body)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->channelList = std::move(body);
}

std::optional<PushService::Device> PushService::device(std::string const& type, std::string const& id) const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->readDevice(type, id);
}

std::vector<std::string> PushService::tokens() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::string> all;
    // Issue times are whole seconds, so rowid decides the order of tokens issued within the same
    // one.
    Statement read(*m_impl->db, "SELECT token FROM tokens ORDER BY issued, rowid");
    while (read.step())
        all.push_back(read.text(0));
    return all;
}

std::size_t PushService::openStreamCount(std::string const& token) const
{
    std::lock_guard lock(m_impl->mutex);
    // find() adds no entry for a token that has had no stream.
    auto at = m_impl->open.find(token);
    return at == m_impl->open.end() ? 0 : at->second;
}

bool PushService::waitForStreams(std::string const& token, std::size_t n, double timeoutSeconds) const
{
    std::unique_lock lock(m_impl->mutex);
    // Returns at once if enough streams are open, and otherwise sleeps until serveStream()
    // notifies or the time runs out. The token needs an entry in the map, so without one even n =
    // 0 is not met.
    return m_impl->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        auto at = m_impl->open.find(token);
        return at != m_impl->open.end() && at->second >= n;
    });
}

// Counts reconnects as well, so a test can tell a new stream from one that stayed open.
std::size_t PushService::streamsOpenedCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->opened;
}

// Returns false, with the response untouched, when the path is not under the admin prefix, so the
// caller can try other routes. True means that an answer was set, be it success or an error.
bool PushService::handleAdmin(httplib::Request const& req, httplib::Response& res)
{
    if (!std::string_view(req.path).starts_with(adminPrefix))
        return false;
    std::string token = req.path.substr(adminPrefix.size());
    if (req.method != "POST" || !isWord(token, 200, true))
        answer(res, 400, Value::dictionary({ { "error", Value("POST /demo/push/<device token>") } }));
    else if (!send(token, req.body))
        answer(
            res, 404, Value::dictionary({ { "error", Value("unknown device token or payload not a JSON object") } }));
    else
        answer(res, 200, Value::dictionary({ { "sent", Value(true) } }));
    return true;
}

}
