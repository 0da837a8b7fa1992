#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    friend class Statement;
    // Prepared statements are kept by their SQL and reused: preparing costs more than running
    // most of the server's queries.
    sqlite3_stmt* Borrow(std::string_view sql);
    void Return(const std::string& sql, sqlite3_stmt* stmt);

    sqlite3* db = nullptr;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle;
};

}  // namespace vserver
