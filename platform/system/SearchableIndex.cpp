/*
 * Stores items in an SQLite table and lets triggers mirror their words into an FTS5 table, so the
 * code here writes to items alone. A batch of writes runs as one transaction on the index's queue,
 * while searches run on the calling thread; both hold the same mutex while they use the
 * connection. A search turns the query into a match expression, finds row ids in the word table
 * and joins them back to items. A failure to open is kept by the constructor and reported by later
 * calls.
 */
#include "platform/system/SearchableIndex.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <vector>

namespace sys {

namespace {

    core::Error indexError(std::string message)
    {
        return core::Error(std::string(SearchableIndex::errorDomain), 1, std::move(message));
    }

    // WAL lets another process read while a write is under way. The words table stores no text of
    // its own and reads it from items by rowid, so the triggers must keep the two in step. The
    // 'delete' row has to carry the exact old values, since FTS5 uses them to find what to drop.
    // No trigger covers UPDATE: changing a row in place would leave its old words searchable, so
    // items are replaced by a delete and an insert.
    constexpr char const* schema = R"(
    PRAGMA journal_mode = WAL;
    CREATE TABLE IF NOT EXISTS items (
        id INTEGER PRIMARY KEY,
        uniqueIdentifier TEXT NOT NULL UNIQUE,
        domainIdentifier TEXT NOT NULL,
        contentType TEXT NOT NULL,
        title TEXT NOT NULL,
        contentDescription TEXT,
        thumbnailURL TEXT);
    CREATE VIRTUAL TABLE IF NOT EXISTS words USING fts5(title, contentDescription, content='items', content_rowid='id');
    CREATE TRIGGER IF NOT EXISTS itemsAdded AFTER INSERT ON items BEGIN
        INSERT INTO words(rowid, title, contentDescription) VALUES (new.id, new.title, new.contentDescription);
    END;
    CREATE TRIGGER IF NOT EXISTS itemsRemoved AFTER DELETE ON items BEGIN
        INSERT INTO words(words, rowid, title, contentDescription)
            VALUES ('delete', old.id, old.title, old.contentDescription);
    END;
)";

    // A query's words as quoted prefixes, so nothing in it is FTS syntax.
    std::string matchExpression(std::string const& query)
    {
        // The query red "car becomes "red"* """car"*: each word is wrapped in quotes, a quote
        // inside it is doubled, and the star makes it a prefix. FTS5 reads the space between two
        // phrases as AND, so an item must match both words.
        std::string expression;
        std::string word;
        auto flush = [&] {
            if (word.empty())
                return;
            std::string quoted;
            for (char c : word)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            expression += (expression.empty() ? "" : " ") + std::string("\"") + quoted + "\"*";
            word.clear();
        };
        for (char c : query) {
            if (c == ' ' || c == '\t' || c == '\n')
                flush();
            else
                word += c;
        }
        // The last word has no blank after it to end it. A query of blanks alone leaves the
        // expression empty, which search() answers with no items.
        flush();
        return expression;
    }

    std::optional<std::string> column(sqlite3_stmt* statement, int index)
    {
        auto const* text = sqlite3_column_text(statement, index);
        if (!text)
            return std::nullopt;
        // Copied, because SQLite's text lasts only until the statement is stepped or finalized.
        return std::string(reinterpret_cast<char const*>(text));
    }

}

struct SearchableIndex::Impl {
    std::shared_ptr<core::DispatchQueue> queue = core::DispatchQueue::make("com.hovaquin.searchIndex");
    std::mutex mutex; // guards db
    sqlite3* db = nullptr;
    // Can be set while db is still open, when the schema failed, so users of the index test both.
    std::optional<std::string> openError;
};

SearchableIndex& SearchableIndex::defaultSearchableIndex()
{
    // The container's index; one made for another container stays open,
    // since writes may still be queued on it.
    // They outlive the static destructors: queued writes may still be
    // running while the process exits.
    static auto* mutex = new std::mutex;
    static auto* indexes = new std::vector<std::unique_ptr<SearchableIndex>>;
    std::string path = defaultPath();
    std::lock_guard lock(*mutex);
    for (auto const& index : *indexes)
        if (index->path() == path)
            return *index;
    // The lock is held from lookup to insertion, so two threads asking for one path share one
    // index. Growing the vector moves the pointers and not the indexes, so references handed out
    // earlier stay valid.
    indexes->push_back(std::make_unique<SearchableIndex>(path));
    return *indexes->back();
}

std::string SearchableIndex::defaultPath() { return core::Container::libraryPath() + "/SearchIndex/index.sqlite"; }

SearchableIndex::SearchableIndex(std::string path)
    : m_path(std::move(path))
    , m_impl(std::make_unique<Impl>())
{
    // A folder that cannot be made shows up as a failure to open the file just below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    if (sqlite3_open_v2(
            m_path.c_str(), &m_impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It holds the message, so that
        // is copied first, and it still has to be closed.
        m_impl->openError = m_impl->db ? sqlite3_errmsg(m_impl->db) : "out of memory";
        sqlite3_close(m_impl->db);
        m_impl->db = nullptr;
        return;
    }
    // Waits up to five seconds for a lock held by another process before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_impl->db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(m_impl->db, schema, nullptr, nullptr, &message) != SQLITE_OK) {
        m_impl->openError = message ? message : "the index cannot be made";
        sqlite3_free(message);
    }
}

SearchableIndex::~SearchableIndex()
{
    // Queued writes hold a bare pointer to Impl, so they must be over before it is freed; the
    // empty block waits its turn on the queue.
    m_impl->queue->sync([] {});
    std::lock_guard lock(m_impl->mutex);
    sqlite3_close(m_impl->db);
}

void SearchableIndex::indexSearchableItems(
    std::vector<SearchableItem> items, std::function<void(core::Error const* error)> completionHandler)
{
    Impl* impl = m_impl.get();
    std::string path = m_path;
    impl->queue->async([impl, path, items = std::move(items), completionHandler = std::move(completionHandler)] {
        std::optional<core::Error> failure;
        {
            std::lock_guard lock(impl->mutex);
            if (!impl->db || impl->openError) {
                failure = indexError("The search index " + path + " cannot be opened: " + impl->openError.value_or(""));
            } else {
                // IMMEDIATE asks for the write lock at the start, so waiting for another writer
                // happens here and not halfway through the batch.
                sqlite3_exec(impl->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_stmt* remove = nullptr;
                sqlite3_stmt* insert = nullptr;
                sqlite3_prepare_v2(impl->db, "DELETE FROM items WHERE uniqueIdentifier = ?", -1, &remove, nullptr);
                sqlite3_prepare_v2(impl->db,
                    "INSERT INTO items (uniqueIdentifier, domainIdentifier, contentType, title, contentDescription, "
                    "thumbnailURL) VALUES (?, ?, ?, ?, ?, ?)",
                    -1, &insert, nullptr);
                // A plain string argument becomes a temporary optional that is gone when bind
                // returns, so SQLite must take its own copy (SQLITE_TRANSIENT).
                auto bind = [](sqlite3_stmt* statement, int index, std::optional<std::string> const& text) {
                    if (text)
                        sqlite3_bind_text(
                            statement, index, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
                    else
                        sqlite3_bind_null(statement, index);
                };
                for (auto const& item : items) {
                    if (!remove || !insert)
                        break;
                    // A statement that has been stepped must be reset before it accepts new
                    // bindings.
                    sqlite3_reset(remove);
                    bind(remove, 1, item.uniqueIdentifier);
                    sqlite3_reset(insert);
                    bind(insert, 1, item.uniqueIdentifier);
                    bind(insert, 2, item.domainIdentifier);
                    bind(insert, 3, item.contentType);
                    bind(insert, 4, item.title);
                    bind(insert, 5, item.contentDescription);
                    bind(insert, 6, item.thumbnailURL);
                    // The delete goes first, or the UNIQUE identifier would refuse the insert.
                    // Deleting no row also ends in SQLITE_DONE, so new and known items take the
                    // same path. If a batch holds one identifier twice, the later item wins.
                    if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_step(insert) != SQLITE_DONE) {
                        failure = indexError(sqlite3_errmsg(impl->db));
                        break;
                    }
                }
                if (!remove || !insert)
                    failure = indexError(sqlite3_errmsg(impl->db));
                sqlite3_finalize(remove);
                sqlite3_finalize(insert);
                // One failed item undoes the whole batch.
                sqlite3_exec(impl->db, failure ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
            }
        }
        // Called after the mutex is released, so the handler may search the index without a
        // deadlock. The error it gets lives only for the length of the call.
        if (completionHandler)
            completionHandler(failure ? &*failure : nullptr);
    });
}

namespace {

    // The statement must yield the six columns in the order read below, and the caller must hold
    // the mutex.
    core::Result<std::vector<SearchableItem>> select(
        sqlite3* db, char const* sql, std::function<void(sqlite3_stmt*)> const& bind)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return indexError(sqlite3_errmsg(db));
        bind(statement);
        std::vector<SearchableItem> items;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            SearchableItem item;
            item.uniqueIdentifier = column(statement, 0).value_or("");
            item.domainIdentifier = column(statement, 1).value_or("");
            item.contentType = column(statement, 2).value_or("");
            item.title = column(statement, 3).value_or("");
            item.contentDescription = column(statement, 4);
            item.thumbnailURL = column(statement, 5);
            items.push_back(std::move(item));
        }
        std::optional<std::string> error;
        // The message is taken before finalizing, which may change it. Rows read before the
        // failure are dropped.
        if (step != SQLITE_DONE)
            error = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        if (error)
            return indexError(*error);
        return items;
    }

}

core::Result<std::vector<SearchableItem>> SearchableIndex::search(std::string const& query, std::size_t limit) const
{
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->db || m_impl->openError)
        return indexError("The search index cannot be opened.");
    auto expression = matchExpression(query);
    if (expression.empty())
        return std::vector<SearchableItem> {};
    // FTS5 gives better matches a lower rank, so ascending order puts the best first.
    return select(m_impl->db,
        "SELECT i.uniqueIdentifier, i.domainIdentifier, i.contentType, i.title, i.contentDescription, i.thumbnailURL "
        "FROM words JOIN items i ON i.id = words.rowid WHERE words MATCH ? ORDER BY rank LIMIT ?",
        [&](sqlite3_stmt* statement) {
            sqlite3_bind_text(statement, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(limit));
        });
}

core::Result<std::vector<SearchableItem>> SearchableIndex::itemsInDomain(std::string const& domainIdentifier) const
{
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->db || m_impl->openError)
        return indexError("The search index cannot be opened.");
    // An item indexed again is inserted anew with the highest id, so it moves to the end of its
    // domain.
    return select(m_impl->db,
        "SELECT uniqueIdentifier, domainIdentifier, contentType, title, contentDescription, thumbnailURL "
        "FROM items WHERE domainIdentifier = ? ORDER BY id",
        [&](sqlite3_stmt* statement) {
            sqlite3_bind_text(statement, 1, domainIdentifier.c_str(), -1, SQLITE_TRANSIENT);
        });
}

}
