/*
 * Takes measurement posts through the account server, checks the form fields and keeps the
 * accepted ones as rows in SQLite. attach() registers a handler that passes each request to
 * Impl::serve(), which tests path, method, failure switch and fields in that order before it
 * inserts. measurements() reads the rows back through load(), and describe() turns them into text.
 * Two mutexes split the shared state, one for the failure switch and one for the database
 * connection, and no path here holds both at once.
 */
#include "demo/AttributionService.h"

#include "demo/AccountService.h"
#include "demo/EventCollector.h"
#include "demo/FailureSwitch.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace demo {

namespace {

    using sql::Statement;

    bool allOf(std::string_view text, std::size_t size, int (*test)(int))
    {
        // The lambda takes unsigned char because the <cctype> tests are undefined for a negative
        // value, which a plain char above 127 can become. The size is tested first: "1234" fails
        // for size 5 before a character is looked at.
        return text.size() == size
            && std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
    }

    bool isConversionKey(std::string_view text)
    {
        // Compared as plain character ranges, so the locale plays no part and an upper-case "A"
        // fails.
        return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
    }

    bool isMeasurementID(std::string_view text)
    {
        return !text.empty() && text.size() <= 64
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
    }

}

struct AttributionService::Impl {
    explicit Impl(std::string const& path)
        : db(path)
    {
        // UNIQUE on measurement is what the insert in serve() relies on to notice a resent id.
        db.execute("CREATE TABLE IF NOT EXISTS measurements (id INTEGER PRIMARY KEY, received REAL NOT NULL, "
                   "measurement TEXT NOT NULL UNIQUE, advertiser TEXT NOT NULL, kind TEXT NOT NULL, "
                   "action TEXT NOT NULL, existing INTEGER NOT NULL, user TEXT, ifa TEXT)");
    }

    void serve(httplib::Request const& req, httplib::Response& res)
    {
        auto reply = [&](int status, std::string_view message) {
            res.status = status;
            res.set_content(fmt::format("{{\"status\":\"{}\"}}", message), "application/json");
        };
        if (req.path != measurePath)
            return reply(404, "Not Found");
        if (req.method != "POST")
            return reply(405, "Method Not Allowed");
        {
            std::lock_guard lock(mutex);
            // Asked only after path and method have passed, so a GET or a wrong path does not draw
            // on the switch. The block ends the lock before the body is decoded.
            if (auto status = failing.take())
                return reply(*status, "Unavailable");
        }
        auto fields = EventCollector::decodeForm(req.body);
        if (!fields)
            return reply(400, "Bad Request");
        // Gives the first field of that name, so later ones with the same name are ignored.
        // nullopt means the name was not posted at all, which matters only for user and ifa below.
        auto field = [&](std::string_view name) -> std::optional<std::string> {
            for (auto const& [key, value] : *fields) {
                if (key == name)
                    return value;
            }
            return std::nullopt;
        };
        Measurement m;
        m.advertiser = field("advertiser").value_or("");
        m.measurementID = field("id").value_or("");
        m.kind = field("kind").value_or("");
        m.action = field("action").value_or("");
        auto key = field("key").value_or("");
        auto existing = field("existing").value_or("");
        m.userID = field("user");
        m.advertisingID = field("ifa");
        // An action needs a name, and the test below refuses one on any other kind, so
        // "kind=session&action=x" is a 400. The key is checked for its form and then dropped: no
        // column holds it.
        bool kindOK = m.kind == "install" || m.kind == "session" || (m.kind == "action" && !m.action.empty());
        if (!allOf(m.advertiser, 5, ::isdigit) || !isConversionKey(key) || !isMeasurementID(m.measurementID) || !kindOK
            || (m.kind != "action" && !m.action.empty()) || (existing != "0" && existing != "1"))
            return reply(400, "Bad Request");
        m.existingUser = existing == "1";
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        std::lock_guard lock(dbMutex);
        // OR IGNORE turns a clash on measurement into no insert and no error. The first row stays
        // as it was, even if the resent fields differ.
        Statement insert(db,
            "INSERT OR IGNORE INTO measurements (received, measurement, advertiser, kind, action, existing, user, "
            "ifa) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, now).bind(2, m.measurementID).bind(3, m.advertiser).bind(4, m.kind).bind(5, m.action);
        insert.bind(6, m.existingUser ? 1 : 0);
        // An absent user or ifa goes in as NULL, which load() maps back to an unset optional.
        if (m.userID)
            insert.bind(7, *m.userID);
        else
            insert.bindNull(7);
        if (m.advertisingID)
            insert.bind(8, *m.advertisingID);
        else
            insert.bindNull(8);
        insert.run();
        // Reached only once run() has returned, so an insert that throws is not answered as done.
        reply(200, "OK");
    }

    std::vector<Measurement> load() const
    {
        std::lock_guard lock(dbMutex);
        std::vector<Measurement> all;
        // The column numbers below follow this order. Sorting is by id, not by received, because
        // the system clock can be set back between two posts.
        Statement query(db,
            "SELECT id, received, measurement, advertiser, kind, action, existing, user, ifa FROM measurements "
            "ORDER BY id");
        while (query.step()) {
            Measurement m;
            m.id = query.integer(0);
            m.receivedAt = query.real(1);
            m.measurementID = query.text(2);
            m.advertiser = query.text(3);
            m.kind = query.text(4);
            m.action = query.text(5);
            m.existingUser = query.integer(6) != 0;
            if (!query.isNull(7))
                m.userID = query.text(7);
            if (!query.isNull(8))
                m.advertisingID = query.text(8);
            all.push_back(std::move(m));
        }
        return all;
    }

    mutable std::mutex dbMutex; // one statement at a time on the connection
    sql::Database db;
    std::mutex mutex; // guards the failing switch
    FailureSwitch failing;
};

AttributionService::AttributionService(std::string dataFolder)
    : m_impl(std::make_unique<Impl>(databaseFileIn(dataFolder, "attribution.sqlite")))
{
}

AttributionService::~AttributionService() = default;

void AttributionService::attach(AccountService& accounts)
{
    // The handler keeps a bare pointer to Impl, so this service must live for as long as the
    // account server may call it.
    Impl* impl = m_impl.get();
    accounts.addService(std::string(pathPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            serveOrAnswer500(
                res, "demo attribution service", R"({"status":"UNKNOWN"})", [&] { impl->serve(req, res); });
        });
}

std::vector<AttributionService::Measurement> AttributionService::measurements() const { return m_impl->load(); }

void AttributionService::setFailing(int status, int count)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->failing.set(status, count);
}

std::string AttributionService::describe(std::vector<Measurement> const& measurements)
{
    std::string out;
    for (auto const& m : measurements) {
        // The cast drops the fraction, so 59.9 prints as second 59. The text is UTC and needs 19
        // characters and a terminator.
        auto seconds = static_cast<std::time_t>(m.receivedAt);
        std::tm utc {};
        gmtime_r(&seconds, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
        out += fmt::format("{} {}{} advertiser {} {}", when, m.kind, m.action.empty() ? "" : " " + m.action,
            m.advertiser, m.existingUser ? "existing reader" : "new reader");
        if (m.userID)
            out += " user=" + *m.userID;
        if (m.advertisingID)
            out += " ifa=" + *m.advertisingID;
        out += '\n';
    }
    return out;
}

}
