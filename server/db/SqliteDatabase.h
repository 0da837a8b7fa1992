#pragma once

#include "server/db/Database.h"

#include <sqlite3.h>

#include <unordered_map>
#include <vector>

namespace vserver {

// One SQLite connection in WAL mode.
class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    Engine Kind() const override { return Engine::Sqlite; }
    void Exec(std::string_view sql) override;
    std::int64_t LastInsertId() override;
    int Changes() const override { return sqlite3_changes(db); }
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    // A reader sees the last commit when it starts (WAL) and never waits for the writer.
    void BeginRead() override { Exec("BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }

private:
    std::unique_ptr<Cursor> Borrow(std::string_view sql) override;
    void Return(std::unique_ptr<Cursor> cursor) override;

    sqlite3* db = nullptr;
    std::unordered_map<std::string, std::vector<std::unique_ptr<Cursor>>> idle;
};

}  // namespace vserver
