#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vserver {

class Cursor;
class Database;

// A prepared statement with positional binds (1-based, in call order) and typed column reads.
// It goes back to its database's cache when destroyed.
class Statement {
public:
    Statement(Database& database, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& Bind(std::int64_t value);
    Statement& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }
    Statement& Bind(std::string_view value);
    Statement& Bind(const char* value) { return Bind(std::string_view(value)); }
    Statement& Bind(const std::string& value) { return Bind(std::string_view(value)); }
    Statement& BindBlob(std::string_view bytes);
    Statement& BindNull();

    // Advances to the next row; false when there is none.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Database* owner;
    std::unique_ptr<Cursor> cursor;
};

}  // namespace vserver
