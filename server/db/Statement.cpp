#include "server/db/Statement.h"

#include "server/db/Database.h"

namespace vserver {

Statement::Statement(sqlite3* database, std::string_view sql) : db(database) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sql));
    }
}

Statement::~Statement() { sqlite3_finalize(stmt); }

Statement::Statement(Statement&& other) noexcept : db(other.db), stmt(other.stmt), nextBind(other.nextBind) {
    other.stmt = nullptr;
}

Statement& Statement::Bind(std::int64_t value) {
    sqlite3_bind_int64(stmt, nextBind++, value);
    return *this;
}

Statement& Statement::Bind(std::string_view value) {
    sqlite3_bind_text(stmt, nextBind++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindBlob(std::string_view bytes) {
    sqlite3_bind_blob(stmt, nextBind++, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull() {
    sqlite3_bind_null(stmt, nextBind++);
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(sqlite3_errmsg(db));
}

void Statement::Run() {
    while (Step()) {
    }
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt, column); }

std::string Statement::Text(int column) const {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }

}  // namespace vserver
