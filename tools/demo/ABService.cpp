/*
 * Answers the two POST requests of a demo A/B testing service. Checkout picks a variation for each
 * known experiment by hashing the device and experiment ids, and stores a session; checkin stores
 * events under a session that checkout opened for the same device. The variations are not stored,
 * since variationFor can work them out again at any time. A request is validated before m_mutex is
 * taken, and the database is used under it; with no database, a valid request gets a 500.
 */
#include "demo/ABService.h"

#include "demo/JsonText.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/UUID.h"
#include "platform/core/Value.h"

#include <array>
#include <cstdint>
#include <vector>

namespace demo {

namespace {

    using core::Value;

    // The views point at the string literals of the table below, which live as long as the
    // program.
    struct Experiment {
        std::string_view identifier;
        std::vector<std::string_view> variations;
    };

    // The experiments this service runs, with the variation names the app's
    // client knows them by.
    std::vector<Experiment> const& experiments()
    {
        // Built once, on the first call. A variation is picked by its index, so reordering, adding
        // or removing names in a row moves devices to other variations.
        static std::vector<Experiment> const table {
            { "6F2C9A1E-3B7D-4E8A-9C51-0D2E7F4A8B13",
                { "One Next Article", "Three Next Articles", "One Missed Article", "Three Missed Articles",
                    "No Articles" } },
            { "A4D81C57-90E2-4B6F-8A3D-5C7E19F0B2D4", { "System Prompt", "Promo Banner Before Prompt" } },
            { "3E9B7F20-6C1A-4D85-B4E3-8F2A0D6C9E71", { "Control", "Second Session", "Third Session" } },
            { "C7150E8B-2F4D-4A96-9E0B-1D3C5A7F8E26", { "Control", "Second Session", "Third Session" } },
            { "58A0F3C9-D7E1-4B2A-8C64-E9B1F05D3A7C", { "Control", "Alternate Position" } },
        };
        return table;
    }

    // FNV-1a: stable across runs and builds, so a device keeps its variations.
    std::uint64_t stableHash(std::string_view text)
    {
        std::uint64_t hash = 14695981039346656037ull;
        // Reading the bytes as unsigned keeps those above 0x7f from being sign-extended before the
        // exclusive or, which would change the hash on platforms where char is signed.
        for (unsigned char c : text) {
            hash ^= c;
            // The product wraps modulo 2^64, which is defined for unsigned integers and is part of
            // the hash.
            hash *= 1099511628211ull;
        }
        return hash;
    }

    ABService::Answer badRequest(std::string message)
    {
        return { 400, toJSON(Value::dictionary({ { "status", 400 }, { "error", std::move(message) } })) };
    }

    ABService::Answer serverError(std::string_view message)
    {
        // The detail goes to the log; the client gets a general text.
        core::log::error("demo A/B service: {}", message);
        return { 500, toJSON(Value::dictionary({ { "status", 500 }, { "error", "the state could not be stored" } })) };
    }

    // A string field of the request that is present, not empty and not too long.
    std::optional<std::string> identifierField(Value const& request, std::string_view key)
    {
        auto const* text = request[key].asString();
        // The length is counted in bytes, and the limit itself passes: 200 bytes are accepted and
        // 201 are not.
        if (!text || text->empty() || text->size() > ABService::maxIdentifierLength)
            return std::nullopt;
        return std::string(*text);
    }

}

ABService::ABService(std::string const& databasePath)
{
    try {
        // The connection reaches m_db once the tables exist. If opening or table creation fails,
        // m_db stays null and the service still constructs; later requests find that out for
        // themselves.
        auto db = std::make_unique<sql::Database>(databasePath);
        db->execute("CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY, device TEXT NOT NULL, "
                    "app_version TEXT, device_type TEXT);"
                    "CREATE TABLE IF NOT EXISTS events (session TEXT NOT NULL REFERENCES sessions(id), "
                    "name TEXT NOT NULL, timestamp REAL, parameters TEXT);");
        m_db = std::move(db);
    } catch (sql::Failure const& failure) {
        core::log::error("demo A/B service: {}", failure.what());
    }
}

ABService::~ABService() = default;

bool ABService::handlesPath(std::string_view path) { return path == checkoutPath || path == checkinPath; }

std::optional<ABService::Answer> ABService::post(std::string_view path, std::string_view body)
{
    if (path == checkoutPath)
        return checkout(body);
    if (path == checkinPath)
        return checkin(body);
    return std::nullopt;
}

std::optional<std::string> ABService::variationFor(std::string_view deviceId, std::string_view experimentId)
{
    for (auto const& experiment : experiments()) {
        // The comparison is exact, so an identifier in lower case matches no experiment.
        if (experiment.identifier != experimentId)
            continue;
        // Having the experiment in the hashed text lets one device fall on different indexes in
        // different experiments. With five variations, a hash of 12 gives 12 % 5 = 2, the third
        // name. Each row of the table has at least one name, so the divisor is not zero.
        auto hash = stableHash(std::string(deviceId) + "/" + std::string(experimentId));
        return std::string(experiment.variations[hash % experiment.variations.size()]);
    }
    return std::nullopt;
}

ABService::Answer ABService::checkout(std::string_view body)
{
    auto request = core::Json::parse(body);
    if (!request || !request->isDictionary())
        return badRequest("the body is not a JSON object");
    auto device = identifierField(*request, "deviceId");
    if (!device)
        return badRequest("no deviceId");
    auto const* wanted = (*request)["experiments"].asArray();
    if (!wanted)
        return badRequest("no experiments list");
    if (wanted->size() > maxExperiments)
        return badRequest("too many experiments");
    core::Array assignments;
    for (auto const& item : *wanted) {
        auto const* identifier = item.asString();
        // One entry that is not a string refuses the whole request, before a session is stored.
        if (!identifier)
            return badRequest("an experiment identifier is not a string");
        // An experiment the service does not run is left out without an error, and one named twice
        // is answered twice.
        if (auto variation = variationFor(*device, std::string_view(*identifier)))
            assignments.push_back(Value::dictionary(
                { { "experimentId", std::string_view(*identifier) }, { "variation", std::move(*variation) } }));
    }
    // Each accepted checkout opens a new session, so one device can have many, all with the same
    // variations.
    std::string session = core::UUID::make().string();
    {
        std::lock_guard lock(m_mutex);
        if (!m_db)
            return serverError("no database");
        try {
            // The version and device type are optional; a missing one, or one that is not a
            // string, is bound as an empty view and does not refuse the request.
            auto const* version = (*request)["appVersion"].asString();
            auto const* type = (*request)["deviceType"].asString();
            sql::Statement(*m_db, "INSERT INTO sessions (id, device, app_version, device_type) VALUES (?1, ?2, ?3, ?4)")
                .bind(1, session)
                .bind(2, *device)
                .bind(3, version ? std::string_view(*version) : std::string_view())
                .bind(4, type ? std::string_view(*type) : std::string_view())
                .run();
        } catch (sql::Failure const& failure) {
            return serverError(failure.what());
        }
    }
    return { 200,
        toJSON(Value::dictionary({ { "sessionId", std::move(session) }, { "assignments", std::move(assignments) } })) };
}

ABService::Answer ABService::checkin(std::string_view body)
{
    auto request = core::Json::parse(body);
    if (!request || !request->isDictionary())
        return badRequest("the body is not a JSON object");
    auto session = identifierField(*request, "sessionId");
    auto device = identifierField(*request, "deviceId");
    if (!session || !device)
        return badRequest("no sessionId or deviceId");
    auto const* events = (*request)["events"].asArray();
    if (!events)
        return badRequest("no events list");
    if (events->size() > maxEvents)
        return badRequest("too many events");
    // The whole list is checked before any row is written, so the insert loop can dereference each
    // name without testing it again.
    for (auto const& event : *events) {
        if (!event.isDictionary() || !event["name"].asString())
            return badRequest("an event without a name");
    }

    std::lock_guard lock(m_mutex);
    if (!m_db)
        return serverError("no database");
    try {
        // Both columns have to match, so a real session named by another device is answered like
        // an unknown one.
        sql::Statement known(*m_db, "SELECT count(*) FROM sessions WHERE id = ?1 AND device = ?2");
        known.bind(1, *session).bind(2, *device);
        if (!known.step() || known.integer(0) == 0)
            return { 404, toJSON(Value::dictionary({ { "status", 404 }, { "error", "no such session" } })) };
        // All of a check-in's events or none, so a retry sends no duplicates.
        sql::Transaction transaction(*m_db);
        sql::Statement insert(
            *m_db, "INSERT INTO events (session, name, timestamp, parameters) VALUES (?1, ?2, ?3, ?4)");
        for (auto const& event : *events) {
            // One prepared statement serves all the rows. It has to be reset before it can run
            // again, and all four parameters are bound anew, so nothing carries over from the
            // previous event.
            insert.reset();
            // A timestamp that is not a number is stored as 0.0 and parameters that are not an
            // object as an empty one; neither refuses the event.
            insert.bind(1, *session)
                .bind(2, std::string_view(*event["name"].asString()))
                .bind(3, event["timestamp"].isNumber() ? event["timestamp"].doubleValue() : 0.0)
                .bind(4, toJSON(event["parameters"].isDictionary() ? event["parameters"] : Value::dictionary({})))
                .run();
        }
        transaction.commit();
    } catch (sql::Failure const& failure) {
        return serverError(failure.what());
    }
    // An empty events list is valid and answers with a count of 0.
    return { 200, toJSON(Value::dictionary({ { "accepted", static_cast<std::int64_t>(events->size()) } })) };
}

std::size_t ABService::sessionCount() const
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    // A failed query counts as 0, just like a missing database, so the caller cannot tell these
    // from an empty table.
    try {
        sql::Statement count(*m_db, "SELECT count(*) FROM sessions");
        return count.step() ? static_cast<std::size_t>(count.integer(0)) : 0;
    } catch (sql::Failure const&) {
        return 0;
    }
}

std::size_t ABService::eventCount(std::string_view sessionId) const
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return 0;
    try {
        sql::Statement count(*m_db, "SELECT count(*) FROM events WHERE session = ?1");
        // A session nobody opened has no rows and gives 0.
        count.bind(1, sessionId);
        return count.step() ? static_cast<std::size_t>(count.integer(0)) : 0;
    } catch (sql::Failure const&) {
        return 0;
    }
}

}
