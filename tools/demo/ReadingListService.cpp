/*
 * Keeps a reading list per account in one SQLite table and serves it over HTTP. The attach step
 * opens the database and registers a handler that shares the Impl with the returned object, so
 * requests and direct calls see the same state under one mutex. A request is logged, then answered
 * from the queue of canned answers if there is one, and otherwise checked for session, path and
 * method. GET reads a page, while the other accepted methods write one row and then trim the
 * account's lists to their limits. Helpers whose names end in Locked, and the change and list
 * steps, rely on the caller holding the mutex.
 */
#include "demo/ReadingListService.h"

#include "demo/AccountService.h"
#include "demo/JsonText.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <httplib.h>

#include <charconv>
#include <ctime>
#include <deque>
#include <fmt/format.h>
#include <mutex>

namespace demo {

using sql::Statement;
using sql::Transaction;

namespace {

    // UTC with fixed-width fields, so for four-digit years comparing the texts compares the times;
    // the MIN and MAX over the stored dates in list depend on this.
    std::string nowText()
    {
        auto seconds = static_cast<std::time_t>(core::Clock::now().timeIntervalSince1970());
        std::tm parts {};
        gmtime_r(&seconds, &parts);
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
            parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    }

    // Absent and malformed values both give nullopt. The whole text has to be a number: "20" gives
    // 20, while "", "20x" and "+20" are refused. "-5" parses, so the caller checks the range.
    std::optional<std::int64_t> integerParameter(httplib::Request const& req, char const* name)
    {
        if (!req.has_param(name))
            return std::nullopt;
        auto text = req.get_param_value(name);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    core::Value assetValue(ReadingListService::Item const& item)
    {
        return core::Value::dictionary({ { "URL", core::Value(item.url) }, { "Status", core::Value(item.status) },
            { "CreatedDate", core::Value(item.createdDate) }, { "UpdatedDate", core::Value(item.updatedDate) } });
    }

    void reply(httplib::Response& res, int status, core::Value const& body)
    {
        res.status = status;
        res.set_content(toJSON(body), "application/json");
    }

}

struct ReadingListService::Impl {
    explicit Impl(std::string const& databasePath)
        : db(databasePath)
    {
        db.execute("PRAGMA journal_mode=WAL");
        // The key on account and url means a URL has one row, and so one status, per account. The
        // upsert in change names this key as its conflict target and fails without it.
        db.execute("CREATE TABLE IF NOT EXISTS items (account INTEGER NOT NULL, url TEXT NOT NULL, status TEXT NOT "
                   "NULL, created TEXT NOT NULL, updated TEXT NOT NULL, sequence INTEGER NOT NULL, PRIMARY KEY "
                   "(account, url))");
        // Numbering continues from the highest stored value, so rows written after a restart still
        // sort as newer. MAX over an empty table is NULL, which COALESCE turns into 0, making the
        // first number 1.
        Statement next(db, "SELECT COALESCE(MAX(sequence), 0) FROM items");
        if (next.step())
            sequence = next.integer(0);
    }

    // Newest first by sequence rather than by the updated text, which has a resolution of one
    // second and would leave ties. A limit of -1 is SQLite's way of saying no limit.
    std::vector<Item> itemsLocked(
        std::int64_t account, std::string const& status, std::int64_t limit = -1, std::int64_t offset = 0) const
    {
        Statement query(db,
            "SELECT url, status, created, updated FROM items WHERE account = ? AND status = ? ORDER BY sequence DESC "
            "LIMIT ? OFFSET ?");
        query.bind(1, account).bind(2, status).bind(3, limit).bind(4, offset);
        std::vector<Item> found;
        while (query.step())
            found.push_back({ query.text(0), query.text(1), query.text(2), query.text(3) });
        return found;
    }

    std::int64_t countLocked(std::int64_t account, std::string const& status) const
    {
        Statement count(db, "SELECT COUNT(*) FROM items WHERE account = ? AND status = ?");
        count.bind(1, account).bind(2, status);
        return count.step() ? count.integer(0) : 0;
    }

    // Keeps the newest `keep` of a status; the rest become `overflow`, or go.
    void trimLocked(std::int64_t account, std::string const& status, int keep, char const* overflow)
    {
        // OFFSET skips the newest rows that stay; SQLite accepts OFFSET only after a LIMIT, hence
        // the -1. With sequences 1 to 5 and keep 3, this yields the rows numbered 2 and 1.
        Statement oldest(
            db, "SELECT url FROM items WHERE account = ? AND status = ? ORDER BY sequence DESC LIMIT -1 OFFSET ?");
        oldest.bind(1, account).bind(2, status).bind(3, keep);
        // The URLs are collected before anything is written, because the loop below changes or
        // deletes the very rows this query selects.
        std::vector<std::string> urls;
        while (oldest.step())
            urls.push_back(oldest.text(0));
        for (auto const& url : urls) {
            if (overflow) {
                Statement move(
                    db, "UPDATE items SET status = ?, updated = ?, sequence = ? WHERE account = ? AND url = ?");
                // A moved row gets a fresh sequence, so it counts as new in its new list, and a
                // new updated time; its created time stays.
                move.bind(1, overflow).bind(2, nowText()).bind(3, ++sequence).bind(4, account).bind(5, url).run();
            } else {
                Statement drop(db, "DELETE FROM items WHERE account = ? AND url = ?");
                drop.bind(1, account).bind(2, url).run();
            }
        }
    }

    // Writes the row and trims the lists in one transaction, committed last, so a failure in a
    // trim does not leave the row written without it.
    Item change(std::int64_t account, std::string const& url, std::string const& status)
    {
        Transaction transaction(db);
        auto now = nowText();
        Statement current(db, "SELECT status, created FROM items WHERE account = ? AND url = ?");
        current.bind(1, account).bind(2, url);
        std::string created = now;
        // The created time survives a status change or a repeated save, except when an item
        // returns to active from another status. Active to read keeps it, active to active keeps
        // it, and archive to active starts again at now, as a new URL does.
        if (current.step() && !(status == "active" && current.text(0) != "active"))
            created = current.text(1);
        Statement upsert(db,
            "INSERT INTO items (account, url, status, created, updated, sequence) VALUES (?, ?, ?, ?, ?, ?) ON "
            "CONFLICT (account, url) DO UPDATE SET status = excluded.status, created = excluded.created, updated = "
            "excluded.updated, sequence = excluded.sequence");
        upsert.bind(1, account).bind(2, url).bind(3, status).bind(4, created).bind(5, now).bind(6, ++sequence).run();
        trimLocked(account, "active", activeLimit, "archive");
        // Read ones are capped too, or marking read would keep without end.
        trimLocked(account, "read", readLimit, "archive");
        // Has to come last: the two trims above can push rows into the archive, and this one
        // deletes what then exceeds its limit.
        trimLocked(account, "archive", archivedLimit, nullptr);
        transaction.commit();
        return { url, status, created, now };
    }

    // Both limit and offset are required, and leaving one out is a 400 just like a negative one. A
    // missing status means active.
    void list(httplib::Request const& req, httplib::Response& res, std::int64_t account)
    {
        auto limit = integerParameter(req, "limit");
        auto offset = integerParameter(req, "offset");
        std::string status = req.has_param("status") ? req.get_param_value("status") : "active";
        if (!limit || !offset || *limit < 0 || *offset < 0
            || (status != "active" && status != "read" && status != "archive")) {
            reply(res, 400, core::Value::dictionary({ { "error", core::Value("bad query") } }));
            return;
        }
        // A larger limit is reduced, not refused, and the answer reports the reduced size: with a
        // cap of 20, limit=50 reads 20 rows and gives PageSize 20.
        std::int64_t pageSize = std::min<std::int64_t>(*limit, pageSizeLimit);
        core::Array assets;
        for (auto const& item : itemsLocked(account, status, pageSize, *offset))
            assets.push_back(assetValue(item));
        // The dates span every status of the account. An aggregate without GROUP BY returns a row
        // even when nothing matches, so the NULL test, not step, detects an empty list.
        Statement dates(db, "SELECT MIN(created), MAX(updated) FROM items WHERE account = ?");
        dates.bind(1, account);
        std::string createdDate, updatedDate;
        if (dates.step() && !dates.isNull(0)) {
            createdDate = dates.text(0);
            updatedDate = dates.text(1);
        }
        // Count is the full number of items in the requested status, regardless of paging; the
        // other two counts do not depend on the requested status.
        auto summary = core::Value::dictionary({ { "Count", core::Value(countLocked(account, status)) },
            { "ReadCount", core::Value(countLocked(account, "read")) },
            { "ArchiveCount", core::Value(countLocked(account, "archive")) },
            { "CreatedDate", createdDate.empty() ? core::Value() : core::Value(createdDate) },
            { "UpdatedDate", updatedDate.empty() ? core::Value() : core::Value(updatedDate) } });
        reply(res, 200,
            core::Value::dictionary({ { "Offset", core::Value(*offset) }, { "PageSize", core::Value(pageSize) },
                { "OverallSummary", summary }, { "Assets", core::Value(std::move(assets)) } }));
    }

    void handle(httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account)
    {
        std::unique_lock lock(mutex);
        // Logged before any check, so refused and canned requests appear too. Once the cap is
        // reached, the earliest entries stay and later ones are not recorded.
        if (log.size() < 100000)
            log.push_back(req.method + " " + req.path + (req.params.empty() ? "" : "?" + queryOf(req)));
        // Canned answers come before the session and path checks, so one is used up by whichever
        // request arrives next. It is moved out of the queue under the lock, so it can be sent
        // after unlocking.
        if (!canned.empty()) {
            auto answer = std::move(canned.front());
            canned.pop_front();
            lock.unlock();
            give(res, answer);
            return;
        }
        if (!account) {
            reply(res, 401, core::Value::dictionary({ { "error", core::Value("no session") } }));
            return;
        }
        if (req.path != path) {
            reply(res, 404, core::Value::dictionary({ { "error", core::Value("not found") } }));
            return;
        }
        try {
            if (req.method == "GET") {
                list(req, res, *account);
                return;
            }
            auto body = core::Json::parse(req.body);
            // One null test covers a body that does not parse, one that is not a dictionary, and a
            // URL that is missing or not a string.
            auto const* url = body && body->isDictionary() ? (*body)["URL"].asString() : nullptr;
            if (!url || url->empty()) {
                reply(
                    res, 400, core::Value::dictionary({ { "error", core::Value("a body {\"URL\": ...} is needed") } }));
                return;
            }
            // DELETE archives the item instead of removing its row; rows are deleted only when the
            // archive is trimmed. PUT and DELETE also create the row if the URL is new.
            std::string status;
            if (req.method == "POST")
                status = "active";
            else if (req.method == "DELETE")
                status = "archive";
            else if (req.method == "PUT")
                status = "read";
            else {
                reply(res, 405, core::Value::dictionary({ { "error", core::Value("method not allowed") } }));
                return;
            }
            reply(res, 200, assetValue(change(*account, std::string(*url), status)));
        } catch (sql::Failure const& failure) {
            core::log::error("demo reading-list service: {} {}: {}", req.method, req.path, failure.what());
            reply(res, 500, core::Value::dictionary({ { "error", core::Value("storage failed") } }));
        }
    }

    // Rebuilds the query in a fixed order from three known names, so "offset=0&limit=20" is logged
    // as "limit=20&offset=0" and other parameters are left out.
    static std::string queryOf(httplib::Request const& req)
    {
        std::string query;
        for (char const* name : { "limit", "offset", "status" }) {
            if (req.has_param(name))
                query += (query.empty() ? "" : "&") + std::string(name) + "=" + req.get_param_value(name);
        }
        return query;
    }

    static void give(httplib::Response& res, CannedAnswer const& answer)
    {
        res.status = answer.status;
        if (answer.endless) {
            // The provider runs after this function returns, so it shares ownership of the chunk.
            // It never signals the end, so the body goes on until a write fails; the answer's own
            // body is ignored.
            auto chunk = std::make_shared<std::string>(64 * 1024, ' ');
            res.set_chunked_content_provider(answer.contentType,
                [chunk](size_t, httplib::DataSink& sink) { return sink.write(chunk->data(), chunk->size()); });
        } else if (answer.cutShort) {
            setCutShortContent(res, answer.body, answer.contentType);
        } else {
            res.set_content(answer.body, answer.contentType);
        }
    }

    // Guards the members below.
    mutable std::mutex mutex;
    sql::Database db;
    // The last number handed out, shared by all accounts and raised before each use.
    std::int64_t sequence = 0;
    int pageSizeLimit = maximumPageSize;
    int activeLimit = maximumActive;
    int archivedLimit = maximumArchived;
    int readLimit = maximumRead;
    std::deque<CannedAnswer> canned;
    std::vector<std::string> log;
};

core::Result<std::unique_ptr<ReadingListService>> ReadingListService::attach(
    AccountService& accounts, std::string const& dataFolder)
{
    if (auto made = core::FileManager::defaultManager().createDirectory(dataFolder, true); !made)
        return made.error();
    std::shared_ptr<Impl> impl;
    try {
        impl = std::make_shared<Impl>(dataFolder + "/reading-list.sqlite");
    } catch (sql::Failure const& failure) {
        return core::Error("demo.ReadingListService", 1, failure.what());
    }
    // The handler holds its own reference, so the Impl stays alive for it even after the returned
    // service is destroyed. The capture copies the pointer, so it has to come before the move
    // below.
    accounts.addService(std::string(path),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t> account) {
            impl->handle(req, res, account);
        });
    std::unique_ptr<ReadingListService> service(new ReadingListService(std::move(impl)));
    return service;
}

ReadingListService::ReadingListService(std::shared_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

ReadingListService::~ReadingListService() = default;

// Returns the whole list, without the page size cap that requests get.
std::vector<ReadingListService::Item> ReadingListService::items(std::int64_t account, std::string const& status) const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->itemsLocked(account, status);
}

void ReadingListService::addCannedAnswers(std::vector<CannedAnswer> answers)
{
    std::lock_guard lock(m_impl->mutex);
    for (auto& answer : answers)
        m_impl->canned.push_back(std::move(answer));
}

void ReadingListService::setMaximumPageSize(int size)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->pageSizeLimit = size;
}

// Only stores the limits. Rows already beyond them stay until the next change to that account
// trims its lists.
void ReadingListService::setMaximumCounts(int active, int archived, int read)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->activeLimit = active;
    m_impl->archivedLimit = archived;
    m_impl->readLimit = read;
}

std::vector<std::string> ReadingListService::requestLog() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

}
