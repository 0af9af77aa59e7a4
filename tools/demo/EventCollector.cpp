/*
 * Collects measurement events posted over HTTP, keeps them in an SQLite table and reads them back
 * for inspection. attach() registers two handlers: serve() takes one form-encoded event per post,
 * while serveVendor() takes a JSON batch of calls, and both end in store(). The query methods go
 * through load(), which rebuilds each event from its row. Handlers and control methods share one
 * Impl, whose two mutexes split the work: one for the test switches, one for the database. Neither
 * is taken while the other is held, so a post that is being held back doesn't stop queries.
 */
#include "demo/EventCollector.h"

#include "demo/AccountService.h"
#include "demo/FailureSwitch.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Value.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace demo {

namespace {

    using sql::Statement;

    // Written as an array of pairs, not a dictionary, so that order and repeated names survive:
    // a=1 followed by a=2 becomes [["a","1"],["a","2"]].
    std::string fieldsJSON(std::vector<std::pair<std::string, std::string>> const& fields)
    {
        core::Array pairs;
        for (auto const& [key, value] : fields)
            pairs.push_back(core::Value::array({ core::Value(key), core::Value(value) }));
        return core::Json::write(core::Value(std::move(pairs)));
    }

    // The inverse of fieldsJSON. Text that doesn't parse, or isn't an array, gives an empty list,
    // and a pair whose two members aren't both strings is skipped, so one odd row doesn't fail a
    // whole query.
    std::vector<std::pair<std::string, std::string>> fieldsFromJSON(std::string const& text)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        auto parsed = core::Json::parse(text);
        if (!parsed)
            return fields;
        if (auto const* pairs = parsed.value().asArray()) {
            for (auto const& pair : *pairs) {
                auto const* key = pair[0].asString();
                auto const* value = pair[1].asString();
                if (key && value)
                    fields.emplace_back(std::string(*key), std::string(*value));
            }
        }
        return fields;
    }

}

// An absent field and one posted with an empty value look the same here; hasField tells them
// apart.
std::string EventCollector::Event::field(std::string_view name) const
{
    for (auto const& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

bool EventCollector::Event::hasField(std::string_view name) const
{
    for (auto const& field : fields) {
        if (field.first == name)
            return true;
    }
    return false;
}

struct EventCollector::Impl {
    explicit Impl(std::string const& path)
        : db(path)
    {
        db.execute(
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, received REAL NOT NULL, account INTEGER, "
            "subject TEXT NOT NULL, name TEXT NOT NULL, fields TEXT NOT NULL)");
        // Stores of earlier runs held the event tracker's events only.
        bool hasProvider = false;
        // Column 1 of a table_info row is the column's name.
        Statement columns(db, "PRAGMA table_info(events)");
        while (columns.step())
            hasProvider = hasProvider || columns.text(1) == "provider";
        // This also runs for a table just created, since the CREATE above leaves the column out.
        // SQLite demands a non-null default when adding a NOT NULL column, and that default labels
        // the rows already there.
        if (!hasProvider)
            db.execute("ALTER TABLE events ADD COLUMN provider TEXT NOT NULL DEFAULT 'eventTracker'");
    }

    // The caller must hold dbMutex. It isn't locked here because serveVendor stores a whole batch
    // under a single lock, and locking a std::mutex twice on one thread is undefined.
    void store(std::string_view provider, std::optional<std::int64_t> account, std::string const& subject,
        std::string const& name, std::vector<std::pair<std::string, std::string>> const& fields)
    {
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        Statement insert(
            db, "INSERT INTO events (received, account, subject, name, fields, provider) VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, now);
        if (account)
            insert.bind(2, *account);
        else
            insert.bindNull(2);
        insert.bind(3, subject).bind(4, name).bind(5, fieldsJSON(fields)).bind(6, std::string(provider));
        insert.run();
    }

    static bool isVendor(std::string_view provider)
    {
        return provider == "appAnalytics" || provider == "appEvents" || provider == "tagManager";
    }

    void serveVendor(httplib::Request const& req, httplib::Response& res)
    {
        // The message goes into the JSON without escaping, so pass only plain literals. The
        // doubled braces are fmt's escape for single ones.
        auto reply = [&](int status, std::string_view message) {
            res.status = status;
            res.set_content(fmt::format("{{\"status\":\"{}\"}}", message), "application/json");
        };
        // /services/collect/<provider>/v1/<what>
        std::string_view path = req.path;
        // The extra 1 drops the slash after the prefix: "/services/collect/appEvents/v1/calls"
        // leaves "appEvents/v1/calls", which splits into "appEvents" and "/v1/calls". The min
        // keeps remove_prefix within bounds when the path is the bare prefix; the provider is then
        // empty and gets 404.
        path.remove_prefix(std::min(path.size(), vendorPathPrefix.size() + 1));
        auto slash = path.find('/');
        std::string_view provider = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
        if (!isVendor(provider))
            return reply(404, "Not Found");
        constexpr std::string_view containerPath = "/v1/container/";
        // Containers are answered before the failure switch is consulted, so a GET here neither
        // fails nor uses up a count.
        if (provider == "tagManager" && rest.starts_with(containerPath)) {
            if (req.method != "GET")
                return reply(405, "Method Not Allowed");
            auto id = rest.substr(containerPath.size());
            // An id has 1 to 32 characters, letters, digits or hyphens. The lambda takes unsigned
            // char because isalnum is undefined for negative values.
            bool valid = !id.empty() && id.size() <= 32
                && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
            if (!valid)
                return reply(400, "Bad Request");
            res.status = 200;
            res.set_content(core::Json::write(core::Value::dictionary(
                                { { "id", core::Value(std::string(id)) }, { "version", core::Value(1) } })),
                "application/json");
            return;
        }
        if (rest != "/v1/calls")
            return reply(404, "Not Found");
        if (req.method != "POST")
            return reply(405, "Method Not Allowed");
        {
            // Comes after the path and method checks but before the body is parsed, so even a
            // malformed body gets the failure status while the switch is on. The holding switch
            // isn't looked at here: vendor posts are never held.
            std::lock_guard lock(mutex);
            if (auto status = failing.take())
                return reply(*status, "Unavailable");
        }
        auto parsed = core::Json::parse(req.body);
        auto const* calls = parsed ? parsed.value()["calls"].asArray() : nullptr;
        if (!calls || !parsed.value()["app"].isString() || !parsed.value()["device"].isString())
            return reply(400, "Bad Request");
        // The whole batch is checked before anything is stored. If the third of three calls has a
        // number as its name, the answer is 400 and the first two aren't kept either.
        for (auto const& call : *calls) {
            if (!call["call"].isString() || !(call["name"].isNull() || call["name"].isString())
                || !(call["attributes"].isNull() || call["attributes"].isDictionary()))
                return reply(400, "Bad Request");
        }
        std::lock_guard writing(dbMutex);
        // Declared after the lock, so it is destroyed first and the transaction ends while dbMutex
        // is still held.
        sql::Transaction transaction(db);
        for (auto const& call : *calls) {
            std::vector<std::pair<std::string, std::string>> fields;
            if (auto const* attributes = call["attributes"].asDictionary()) {
                // Strings are kept as they are and other values as JSON text, so the number 3 and
                // the string "3" are both stored as 3.
                for (auto const& [key, value] : *attributes)
                    fields.emplace_back(std::string(key),
                        value.isString() ? std::string(value.stringView()) : core::Json::write(value));
            }
            store(provider, std::nullopt, std::string(call["call"].stringView()),
                std::string(call["name"].stringView()), fields);
        }
        transaction.commit();
        reply(200, "OK");
    }

    void serve(httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account)
    {
        auto reply = [&](int status, std::string_view message) {
            res.status = status;
            res.set_content(fmt::format("{{\"status\":\"{}\"}}", message), "application/json");
        };
        if (req.method != "POST")
            return reply(405, "Method Not Allowed");
        {
            // A unique_lock, because the wait below has to release the mutex; otherwise no further
            // post could be counted and releaseHeldPosts could not get in.
            std::unique_lock lock(mutex);
            if (holding) {
                ++held;
                // Wakes waitForHeldPosts, which waits on the same condition for held to grow.
                changed.notify_all();
                changed.wait(lock, [&] { return !holding; });
                --held;
            }
            // Taken after the hold, so a failure set while posts are held applies to them once
            // they are released.
            if (auto status = failing.take())
                return reply(*status, "Unavailable");
        }
        auto fields = decodeForm(req.body);
        if (!fields)
            return reply(400, "Bad Request");
        Event event;
        event.fields = std::move(*fields);
        event.subject = event.field("subject");
        event.eventName = event.field("eventName");
        // The subject must have a value, but the event name need only be present:
        // "subject=a&eventName=" passes this check, "subject=&eventName=x" doesn't.
        if (event.subject.empty() || !event.hasField("eventName"))
            return reply(400, "Bad Request");
        {
            std::lock_guard writing(dbMutex);
            store("eventTracker", account, event.subject, event.eventName, event.fields);
        }
        reply(200, "OK");
    }

    // With neither argument it returns all events; if both were given, name would win and provider
    // be ignored. The three queries must select the same columns in the same order, since the rows
    // are read by index.
    std::vector<Event> load(std::optional<std::string_view> name, std::optional<std::string_view> provider = {}) const
    {
        std::vector<Event> events;
        std::lock_guard reading(dbMutex);
        Statement query(db,
            name           ? "SELECT id, received, account, subject, name, fields, provider FROM events WHERE name = ? "
                             "ORDER BY id"
                : provider ? "SELECT id, received, account, subject, name, fields, provider FROM events WHERE "
                             "provider = ? ORDER BY id"
                           : "SELECT id, received, account, subject, name, fields, provider FROM events ORDER BY id");
        if (name)
            query.bind(1, *name);
        else if (provider)
            query.bind(1, *provider);
        while (query.step()) {
            Event event;
            event.id = query.integer(0);
            event.receivedAt = query.real(1);
            if (!query.isNull(2))
                event.account = query.integer(2);
            event.subject = query.text(3);
            event.eventName = query.text(4);
            event.fields = fieldsFromJSON(query.text(5));
            event.provider = query.text(6);
            events.push_back(std::move(event));
        }
        return events;
    }

    sql::Database db;
    // Guards db: connections are served on threads of their own, and a
    // transaction on the shared connection must not interleave with another.
    mutable std::mutex dbMutex;
    std::mutex mutex; // guards the failing and holding switches
    // Shared by held posts waiting for release and by waitForHeldPosts, hence notify_all:
    // notify_one might wake the wrong kind of waiter.
    std::condition_variable changed;
    FailureSwitch failing;
    bool holding = false;
    // The number of serve() calls now inside the hold, not a running total.
    std::size_t held = 0;
};

EventCollector::EventCollector(std::string dataFolder)
    : m_impl(std::make_unique<Impl>(databaseFileIn(dataFolder, "events.sqlite")))
{
}

EventCollector::~EventCollector() = default;

void EventCollector::attach(AccountService& accounts)
{
    // The handlers capture this plain pointer, so the collector must outlive any request the
    // account service may still pass to them.
    Impl* impl = m_impl.get();
    accounts.addService(std::string(pathPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account) {
            serveOrAnswer500(
                res, "demo event collector", R"({"status":"UNKNOWN"})", [&] { impl->serve(req, res, account); });
        });
    accounts.addService(std::string(vendorPathPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            serveOrAnswer500(
                res, "demo measurement collector", R"({"status":"UNKNOWN"})", [&] { impl->serveVendor(req, res); });
        });
}

std::vector<EventCollector::Event> EventCollector::events() const { return m_impl->load(std::nullopt); }

std::vector<EventCollector::Event> EventCollector::eventsNamed(std::string_view name) const
{
    return m_impl->load(name);
}

std::vector<EventCollector::Event> EventCollector::eventsOf(std::string_view provider) const
{
    return m_impl->load(std::nullopt, provider);
}

// Both handlers draw on this one switch, so a count of 2 can be used up by one tracker post and
// one vendor post.
void EventCollector::setFailing(int status, int count)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->failing.set(status, count);
}

void EventCollector::holdPosts()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->holding = true;
}

// Returns false if the time runs out first, and true at once when n are already held. Only event
// tracker posts count.
bool EventCollector::waitForHeldPosts(std::size_t n, double timeoutSeconds)
{
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(
        lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_impl->held >= n; });
}

// Each released post then goes on through the failure switch, decoding and storage as usual.
void EventCollector::releaseHeldPosts()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->holding = false;
    m_impl->changed.notify_all();
}

std::optional<std::vector<std::pair<std::string, std::string>>> EventCollector::decodeForm(std::string_view body)
{
    return core::strictFormFields(body);
}

std::string EventCollector::describe(std::vector<Event> const& events)
{
    std::string out;
    for (auto const& event : events) {
        // The cast drops the fraction, so 90.7 prints as 1970-01-01 00:01:30. Times are in UTC
        // whatever the machine's zone.
        auto seconds = static_cast<std::time_t>(event.receivedAt);
        std::tm utc {};
        gmtime_r(&seconds, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
        out += fmt::format("{} {} {} {} [{}]", when, event.provider, event.subject, event.eventName,
            event.account ? fmt::format("account {}", *event.account) : std::string("no session"));
        for (auto const& [key, value] : event.fields) {
            // These two are already printed at the start of the line, and an event tracker post
            // keeps them among its fields as well.
            if (key != "subject" && key != "eventName")
                out += fmt::format(" {}={}", key, value);
        }
        out += '\n';
    }
    return out;
}

}
