#include "server/db/Statement.h"

#include "server/db/Database.h"

namespace vserver {

Statement::Statement(Database& database, std::string_view text)
    : owner(&database), sql(text), stmt(database.Borrow(text)) {}

Statement::~Statement() {
    if (stmt) owner->Return(sql, stmt);
}

Statement::Statement(Statement&& other) noexcept
    : owner(other.owner), sql(std::move(other.sql)), stmt(other.stmt), nextBind(other.nextBind) {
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
    throw DatabaseError(sqlite3_errmsg(owner->Handle()));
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
