/*
 * Picks the engine from the address and returns an open connection. A reader is the same
 * connection with a session setting that makes the engine itself refuse writes.
 */
#include "server/db/Database.h"

#include "server/db/PostgresDatabase.h"
#include "server/db/SqliteDatabase.h"
#include "server/db/Statement.h"

namespace vserver {

bool Database::IsPostgresAddress(std::string_view address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> Database::Open(const std::string& address) {
    if (IsPostgresAddress(address)) return std::make_unique<PostgresDatabase>(address);
    return std::make_unique<SqliteDatabase>(address);
}

std::unique_ptr<Database> Database::OpenReader(const std::string& address) {
    if (IsPostgresAddress(address)) {
        auto db = std::make_unique<PostgresDatabase>(address);
        db->Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
        return db;
    }
    auto db = std::make_unique<SqliteDatabase>(address);
    db->Exec("PRAGMA query_only = 1");
    return db;
}

Statement Database::Prepare(std::string_view sql) { return Statement(*this, sql); }

}  // namespace vserver
