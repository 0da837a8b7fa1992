#pragma once

#include "server/db/Database.h"

#include <libpq-fe.h>

#include <unordered_map>
#include <vector>

namespace vserver {

// One PostgreSQL connection through libpq. Statements are prepared on the server once per
// connection; "?" binds become "$1", "$2"…; every transaction is serialisable.
class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(const std::string& address);
    ~PostgresDatabase() override;

    Engine Kind() const override { return Engine::Postgres; }
    void Exec(std::string_view sql) override;
    std::int64_t LastInsertId() override;
    int Changes() const override { return changes; }
    void Begin() override { Start("BEGIN ISOLATION LEVEL SERIALIZABLE"); }
    // Read-only serialisable transactions cost PostgreSQL less conflict tracking.
    void BeginRead() override { Start("BEGIN ISOLATION LEVEL SERIALIZABLE READ ONLY"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }

    // Runs a prepared statement; the caller owns the result.
    PGresult* Execute(const std::string& sql, const std::vector<Oid>& types, const std::vector<const char*>& values,
                      const std::vector<int>& lengths, const std::vector<int>& formats);
    // "$1"-numbered SQL for the "?"-bound text, skipping quoted literals and names.
    static std::string Numbered(std::string_view sql, int& count);

private:
    std::unique_ptr<Cursor> Borrow(std::string_view sql) override;
    void Return(std::unique_ptr<Cursor> cursor) override;
    // Throws the error the result carries, TransactionConflict where running again may succeed.
    [[noreturn]] void Fail(PGresult* result, std::string_view sql);
    PGresult* Check(PGresult* result, std::string_view sql);
    void Start(const char* begin);

    PGconn* conn = nullptr;
    std::unordered_map<std::string, std::string> prepared;
    int changes = 0;  // SQL -> statement name on this connection
};

}  // namespace vserver
