#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vserver {

class Statement;
class Cursor;

// Thrown for any database failure; the request that hit it rolls back and answers 500.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The transaction lost a race with another one (PostgreSQL's serialisation failure or deadlock):
// it was rolled back and may be run again from the start.
struct TransactionConflict : DatabaseError {
    using DatabaseError::DatabaseError;
};

// A read-only transaction tried to write: the request runs again as a writing one.
struct NeedsWrite : DatabaseError {
    using DatabaseError::DatabaseError;
};

// One connection to the server's database. The game speaks one SQL to both engines ("?" binds,
// ON CONFLICT upserts, LastInsertId); the schema is each engine's own. Not thread-safe: the
// server serialises access.
class Database {
public:
    enum class Engine { Sqlite, Postgres };

    // A "postgresql://" (or "postgres://") address opens PostgreSQL; anything else is a SQLite file.
    static std::unique_ptr<Database> Open(const std::string& address);
    // A connection that refuses every write (SQLite's query_only), for reading beside the writer.
    static std::unique_ptr<Database> OpenReader(const std::string& address);
    static bool IsPostgresAddress(std::string_view address);

    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Engine Kind() const = 0;
    virtual void Exec(std::string_view sql) = 0;
    Statement Prepare(std::string_view sql);
    // The key of the row the last INSERT made.
    virtual std::int64_t LastInsertId() = 0;
    // Rows the last INSERT, UPDATE or DELETE changed.
    virtual int Changes() const = 0;

    // SQLite takes its write lock at once; PostgreSQL runs the transaction serialisable, so a
    // conflict with another process surfaces as TransactionConflict.
    virtual void Begin() = 0;
    // A transaction that only reads, side by side with others; a write in it throws NeedsWrite.
    virtual void BeginRead() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

protected:
    Database() = default;

private:
    friend class Statement;
    // Prepared statements are kept by their SQL and reused: preparing costs more than running
    // most of the server's queries.
    virtual std::unique_ptr<Cursor> Borrow(std::string_view sql) = 0;
    virtual void Return(std::unique_ptr<Cursor> cursor) = 0;
};

}  // namespace vserver
