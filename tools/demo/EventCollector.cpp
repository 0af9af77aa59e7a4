#include "demo/EventCollector.h"

#include "demo/AccountService.h"
#include "demo/FailureSwitch.h"
#include "demo/Forms.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"

#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace demo {

namespace {

    using sql::Statement;

    std::string fieldsJSON(std::vector<std::pair<std::string, std::string>> const& fields)
    {
        core::Array pairs;
        for (auto const& [key, value] : fields)
            pairs.push_back(core::Value::array({ core::Value(key), core::Value(value) }));
        return core::Json::write(core::Value(std::move(pairs)));
    }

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
            std::unique_lock lock(mutex);
            if (holding) {
                ++held;
                changed.notify_all();
                changed.wait(lock, [&] { return !holding; });
                --held;
            }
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
        if (event.subject.empty() || !event.hasField("eventName"))
            return reply(400, "Bad Request");
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        Statement insert(db, "INSERT INTO events (received, account, subject, name, fields) VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, now);
        if (account)
            insert.bind(2, *account);
        else
            insert.bindNull(2);
        insert.bind(3, event.subject).bind(4, event.eventName).bind(5, fieldsJSON(event.fields));
        insert.run();
        reply(200, "OK");
    }

    std::vector<Event> load(std::optional<std::string_view> name) const
    {
        std::vector<Event> events;
        Statement query(db,
            name ? "SELECT id, received, account, subject, name, fields FROM events WHERE name = ? ORDER BY id"
                 : "SELECT id, received, account, subject, name, fields FROM events ORDER BY id");
        if (name)
            query.bind(1, *name);
        while (query.step()) {
            Event event;
            event.id = query.integer(0);
            event.receivedAt = query.real(1);
            if (!query.isNull(2))
                event.account = query.integer(2);
            event.subject = query.text(3);
            event.eventName = query.text(4);
            event.fields = fieldsFromJSON(query.text(5));
            events.push_back(std::move(event));
        }
        return events;
    }

    sql::Database db;
    std::mutex mutex; // guards the failing and holding switches
    std::condition_variable changed;
    FailureSwitch failing;
    bool holding = false;
    std::size_t held = 0;
};

EventCollector::EventCollector(std::string dataFolder)
{
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    m_impl = std::make_unique<Impl>(dataFolder + "/events.sqlite");
}

EventCollector::~EventCollector() = default;

void EventCollector::attach(AccountService& accounts)
{
    Impl* impl = m_impl.get();
    accounts.addService(std::string(pathPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account) {
            try {
                impl->serve(req, res, account);
            } catch (std::exception const& e) {
                core::log::error("demo event collector: {}", e.what());
                res.status = 500;
                res.set_content("{\"status\":\"UNKNOWN\"}", "application/json");
            }
        });
}

std::vector<EventCollector::Event> EventCollector::events() const { return m_impl->load(std::nullopt); }

std::vector<EventCollector::Event> EventCollector::eventsNamed(std::string_view name) const
{
    return m_impl->load(name);
}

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

bool EventCollector::waitForHeldPosts(std::size_t n, double timeoutSeconds)
{
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(
        lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_impl->held >= n; });
}

void EventCollector::releaseHeldPosts()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->holding = false;
    m_impl->changed.notify_all();
}

std::optional<std::vector<std::pair<std::string, std::string>>> EventCollector::decodeForm(std::string_view body)
{
    return formFields(body);
}

std::string EventCollector::describe(std::vector<Event> const& events)
{
    std::string out;
    for (auto const& event : events) {
        auto seconds = static_cast<std::time_t>(event.receivedAt);
        std::tm utc {};
        gmtime_r(&seconds, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
        out += fmt::format("{} {} {} [{}]", when, event.subject, event.eventName,
            event.account ? fmt::format("account {}", *event.account) : std::string("no session"));
        for (auto const& [key, value] : event.fields) {
            if (key != "subject" && key != "eventName")
                out += fmt::format(" {}={}", key, value);
        }
        out += '\n';
    }
    return out;
}

}
