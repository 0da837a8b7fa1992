#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vserver {

class Statement;

// Thrown for any SQLite failure; the request that hit it rolls back and answers 500.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One SQLite connection in WAL mode. Not thread-safe: the server serialises access.
class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(std::string_view sql);
    Statement Prepare(std::string_view sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

}  // namespace vserver
