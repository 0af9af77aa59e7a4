/*
 * Wraps an SQLite connection, its prepared statements and a transaction in objects that release
 * them on scope exit, turning error codes into Failure. A Statement is prepared on a Database,
 * bound, stepped while rows remain, then reset before it is bound again. Both Statement and
 * Transaction use the connection without owning it, so the Database has to outlive them.
 */
#include "demo/Sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace demo::sql {

namespace {
    [[noreturn]] void fail(sqlite3* db, std::string_view what)
    {
        throw Failure(std::string("sqlite: ") + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    }
}

Database::Database(std::string const& path)
{
    std::string name = path.empty() ? ":memory:" : path;
    if (!path.empty()) {
        // What the services keep (accounts, saves, comments, events) is the
        // reader's: the owner's alone, and SQLite gives its journal and
        // write-ahead log the database's own mode.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The mode given to open applies only when the file is created, so a file that already
        // exists is narrowed here.
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
        // Covers side files left from an earlier run; chmod on one that does not exist fails and
        // is ignored.
        for (char const* suffix : { "-wal", "-shm", "-journal" })
            ::chmod((path + suffix).c_str(), 0600);
    }
    // Several server workers share one connection; SQLite serializes them.
    if (sqlite3_open_v2(
            name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. Its message is copied before
        // the close that frees it, and the close happens here because a throwing constructor gets
        // no destructor call.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Failure("sqlite: cannot open " + name + ": " + message);
    }
    // A lock held by another connection is waited on for up to 5 seconds before the call fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
}

Database::~Database() { sqlite3_close(m_db); }

void Database::execute(char const* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        throw Failure("sqlite: " + text);
    }
}

int Database::changes() const { return sqlite3_changes(m_db); }
std::int64_t Database::lastInsertRowID() const { return sqlite3_last_insert_rowid(m_db); }

void Database::releaseMemory() { sqlite3_db_release_memory(m_db); }

Statement::Statement(Database const& db, char const* sql)
{
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail(db.handle(), "cannot prepare");
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may bind temporaries that
    // are gone before step() runs.
    if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail(sqlite3_db_handle(m_statement), "cannot bind");
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes)
{
    if (sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail(sqlite3_db_handle(m_statement), "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail(sqlite3_db_handle(m_statement), "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        fail(sqlite3_db_handle(m_statement), "cannot bind");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        fail(sqlite3_db_handle(m_statement), "cannot bind");
    return *this;
}

bool Statement::step()
{
    int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(sqlite3_db_handle(m_statement), "cannot step");
    return rc == SQLITE_ROW;
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps the bound values; clearing them makes a parameter left unbound in the
    // next run NULL rather than the previous row's value.
    sqlite3_clear_bindings(m_statement);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_statement, column); }
double Statement::real(int column) const { return sqlite3_column_double(m_statement, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

std::string Statement::text(int column) const
{
    // Taking the length from SQLite keeps embedded zero bytes. NULL and a zero-length value both
    // come back empty; isNull tells them apart.
    auto const* data = static_cast<char const*>(sqlite3_column_blob(m_statement, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    m_db.execute("BEGIN");
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // Destructors are noexcept by default, so a Failure escaping here would end the program.
    try {
        m_db.execute("ROLLBACK");
    } catch (Failure const&) {
        // Nothing to undo when BEGIN's own transaction already ended.
    }
}

void Transaction::commit()
{
    m_db.execute("COMMIT");
    // Set only after COMMIT succeeds, so a failed commit still leads to the destructor's ROLLBACK.
    m_done = true;
}

}
