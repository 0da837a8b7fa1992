/*
 * Runs SQL on one SQLite connection and keeps finished prepared statements for reuse, keyed by
 * their SQL text. Borrow hands out an idle cursor or prepares a new one; its holder binds, steps
 * and reads columns, and Return resets it and puts it back. A read-only error from Step or Exec is
 * thrown as NeedsWrite, other failures there as DatabaseError.
 */
#include "server/db/SqliteDatabase.h"

#include "server/db/Cursor.h"

namespace vserver {

namespace {
class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* database, std::string_view text) : db(database), sql(text) {
        // SQLite leaves stmt null when preparing fails, so nothing leaks although the destructor
        // does not run after this throw.
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            throw DatabaseError(std::string(sqlite3_errmsg(db)) + " in: " + sql);
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(stmt); }

    const std::string& Sql() const override { return sql; }
    void Bind(std::int64_t value) override { sqlite3_bind_int64(stmt, next++, value); }
    void Bind(std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the caller's buffer may go before
        // Step runs.
        sqlite3_bind_text(stmt, next++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void BindBlob(std::string_view bytes) override {
        sqlite3_bind_blob(stmt, next++, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void BindNull() override { sqlite3_bind_null(stmt, next++); }

    bool Step() override {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (rc == SQLITE_READONLY) throw NeedsWrite(sqlite3_errmsg(db));
        throw DatabaseError(sqlite3_errmsg(db));
    }

    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt, column); }
    std::string Text(int column) const override {
        // Reading by pointer and size keeps embedded zero bytes. The pointer is null for NULL and
        // for a zero-length blob, and both become an empty string.
        const void* data = sqlite3_column_blob(stmt, column);
        int size = sqlite3_column_bytes(stmt, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    }
    bool IsNull(int column) const override { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }

    void Reset() override {
        // sqlite3_reset keeps the old bindings, so they are cleared separately; otherwise the next
        // borrower could run with values it never bound.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        next = 1;
    }

private:
    sqlite3* db;
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    int next = 1;
};
}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle. Its message is copied before the close that
        // frees it.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // NORMAL is durable across application crashes in WAL mode, which is what a game server needs.
    Exec("PRAGMA synchronous=NORMAL");
    // SQLite sets foreign key enforcement per connection, so it is asked for at each open.
    Exec("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
    // The cursors must be finalised first: sqlite3_close refuses to close a connection that still
    // has statements.
    idle.clear();
    sqlite3_close(db);
}

std::unique_ptr<Cursor> SqliteDatabase::Borrow(std::string_view sql) {
    auto it = idle.find(std::string(sql));
    // The cursor leaves the list while in use, so two live statements with the same text get
    // separate cursors.
    if (it != idle.end() && !it->second.empty()) {
        std::unique_ptr<Cursor> cursor = std::move(it->second.back());
        it->second.pop_back();
        return cursor;
    }
    return std::make_unique<SqliteCursor>(db, sql);
}

void SqliteDatabase::Return(std::unique_ptr<Cursor> cursor) {
    cursor->Reset();
    std::string key = cursor->Sql();
    idle[key].push_back(std::move(cursor));
}

void SqliteDatabase::Exec(std::string_view sql) {
    char* error = nullptr;
    std::string text(sql);
    if (int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error); rc != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        if (rc == SQLITE_READONLY) throw NeedsWrite(message + " in: " + text);
        throw DatabaseError(message + " in: " + text);
    }
}

std::int64_t SqliteDatabase::LastInsertId() { return sqlite3_last_insert_rowid(db); }

}  // namespace vserver
