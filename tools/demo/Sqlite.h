#pragma once

// The demo services' stored state: one small wrapper over SQLite that every
// service shares. Failures throw `sql::Failure`; a service catches it where
// it answers a request and replies 500, so no half-done write is reported
// as done.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace demo::sql {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database {
public:
    // An empty path opens a private database in memory.
    explicit Database(std::string const& path);
    ~Database();
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    sqlite3* handle() const { return m_db; }
    // Runs statements that take no parameters (schema, BEGIN, COMMIT).
    void execute(char const* sql);
    // Rows changed by the last statement, and the last row id inserted.
    int changes() const;
    std::int64_t lastInsertRowID() const;
    // Gives back the page cache's unused pages (after a bulk write).
    void releaseMemory();

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(Database const& db, char const* sql);
    ~Statement();
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;

    Statement& bind(int index, std::string_view text); // as TEXT
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bindNull(int index);

    // True while there is a row to read; false once done.
    bool step();
    // Runs a statement that returns no rows.
    void run()
    {
        while (step()) { }
    }
    // Ready to run again with new parameters.
    void reset();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const; // TEXT or BLOB bytes as they are
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

// BEGIN on construction; ROLLBACK unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(Transaction const&) = delete;
    Transaction& operator=(Transaction const&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

}
