/*
 * Runs the game's SQL on PostgreSQL through libpq. A cursor gathers its binds and, on the first
 * Step, passes them to Execute, which prepares the statement once per connection and runs it by
 * name. Results come back as text and stay with the cursor, which frees them. Failures of
 * statements go through Check to Fail, which turns the SQLSTATE into the exception type that tells
 * the caller whether to run again.
 */
#include "server/db/PostgresDatabase.h"

#include "server/db/Cursor.h"

#include <cstdlib>

namespace vserver {

namespace {
constexpr Oid byteaOid = 17;

// Serves a single run of a statement: binds come first, then Step. Values bound after the first
// Step have no effect, because the result is already there.
class PostgresCursor final : public Cursor {
public:
    PostgresCursor(PostgresDatabase& database, std::string_view text) : db(database), sql(text) {}
    ~PostgresCursor() override { PQclear(result); }

    const std::string& Sql() const override { return sql; }
    // Numbers travel as text with type 0, which leaves the server to infer the parameter's type.
    // Only blobs name their type and use format 1, binary.
    void Bind(std::int64_t value) override { Add(std::to_string(value), 0, 0); }
    void Bind(std::string_view value) override { Add(std::string(value), 0, 0); }
    void BindBlob(std::string_view bytes) override { Add(std::string(bytes), byteaOid, 1); }
    void BindNull() override {
        // Adds a placeholder to all the lists, so that they stay equally long and share one index
        // per parameter.
        Add({}, 0, 0);
        nulls.back() = true;
    }

    bool Step() override {
        // The first Step runs the statement, and later ones only move on. With two rows, row goes
        // 0, 1, 2 and the answers are true, true, false. An INSERT that returns no rows has run
        // even though Step answers false.
        if (!result) {
            std::vector<const char*> pointers;
            std::vector<int> lengths;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // The pointers reach into values, which must not change until Execute returns. A
                // null pointer is how libpq is told of an SQL NULL.
                pointers.push_back(nulls[i] ? nullptr : values[i].c_str());
                lengths.push_back(static_cast<int>(values[i].size()));
            }
            result = db.Execute(sql, types, pointers, lengths, formats);
            rows = PQntuples(result);
            row = -1;
        }
        return ++row < rows;
    }

    std::int64_t Int(int column) const override {
        if (PQgetisnull(result, row, column)) return 0;
        const char* text = PQgetvalue(result, row, column);
        // Booleans arrive as "t" or "f"; "f" falls through to strtoll, which gives 0.
        if (text[0] == 't') return 1;  // a boolean
        return std::strtoll(text, nullptr, 10);
    }

    std::string Text(int column) const override {
        if (PQgetisnull(result, row, column)) return {};
        const char* text = PQgetvalue(result, row, column);
        if (PQftype(result, column) != byteaOid)
            return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
        std::size_t size = 0;
        // In text format a bytea value arrives escaped. The decoded buffer belongs to libpq, so it
        // is copied and then released with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (!bytes) throw DatabaseError("cannot read a bytea value");
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }

    bool IsNull(int column) const override { return PQgetisnull(result, row, column) != 0; }

    // Binds and result stay as they are; a fresh run comes from Borrow, which makes a new cursor
    // each time.
    void Reset() override {}

private:
    void Add(std::string value, Oid type, int format) {
        values.push_back(std::move(value));
        nulls.push_back(false);
        types.push_back(type);
        formats.push_back(format);
    }

    PostgresDatabase& db;
    std::string sql;
    std::vector<std::string> values;
    std::vector<bool> nulls;
    std::vector<Oid> types;
    std::vector<int> formats;
    PGresult* result = nullptr;
    int rows = 0;
    int row = -1;
};

void IgnoreNotice(void*, const char*) {}
}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& address) {
    conn = PQconnectdb(address.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // The address may hold a password: only the library's own message is shown.
        std::string message = conn ? PQerrorMessage(conn) : "out of memory";
        // Closing the connection frees its error text, so the message is copied first. PQfinish is
        // also due after a failed connect, and accepts null.
        PQfinish(conn);
        conn = nullptr;
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    // "already exists, skipping" and the like are not the operator's concern.
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    Exec("SET client_encoding TO 'UTF8'");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn); }

// Turns each "?" outside quotes into $1, $2 and so on, and sets count to how many there were: a =
// ? AND b = '?' becomes a = $1 AND b = '?' with a count of 1.
std::string PostgresDatabase::Numbered(std::string_view sql, int& count) {
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and reopens: the same result
            out.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.push_back(c);
        } else if (c == '?') {
            out += "$" + std::to_string(++count);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Does not return: it frees the result and throws. The state and message are copied before
// PQclear, since they point into the result.
void PostgresDatabase::Fail(PGresult* result, std::string_view sql) {
    const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = field ? field : "";
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    PQclear(result);
    std::string what = message + " in: " + std::string(sql);
    // 40001 serialisation failure, 40P01 deadlock: the other transaction won; run again.
    if (state == "40001" || state == "40P01") throw TransactionConflict(what);
    if (state == "25006") throw NeedsWrite(what);  // a write in a read-only transaction
    throw DatabaseError(what);
}

// Hands back a good result, which the caller must clear. A null result, as when memory runs out,
// counts as a fatal error.
PGresult* PostgresDatabase::Check(PGresult* result, std::string_view sql) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result, sql);
    return result;
}

void PostgresDatabase::Exec(std::string_view sql) {
    // A string_view need not end in a zero byte, which PQexec requires.
    std::string text(sql);
    PQclear(Check(PQexec(conn, text.c_str()), sql));
}

void PostgresDatabase::Start(const char* begin) {
    // A connection lost since the last request (the database restarted) is opened again; its
    // prepared statements went with it.
    if (PQstatus(conn) != CONNECTION_OK) {
        PQreset(conn);
        // Names kept from the old session would make Execute call statements the new one does not
        // know.
        prepared.clear();
        if (PQstatus(conn) != CONNECTION_OK)
            throw DatabaseError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn));
    }
    Exec(begin);
}

// lastval() is the latest sequence value drawn in this session, so inserts on other connections do
// not disturb it. Before any has been drawn the server reports an error, which Check throws.
std::int64_t PostgresDatabase::LastInsertId() {
    PGresult* result = Check(PQexec(conn, "SELECT lastval()"), "SELECT lastval()");
    std::int64_t id = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
    PQclear(result);
    return id;
}

PGresult* PostgresDatabase::Execute(const std::string& sql, const std::vector<Oid>& types,
                                    const std::vector<const char*>& values, const std::vector<int>& lengths,
                                    const std::vector<int>& formats) {
    auto it = prepared.find(sql);
    if (it == prepared.end()) {
        int count = 0;
        std::string numbered = Numbered(sql, count);
        // Checked only when the statement is first prepared; on later runs the server itself
        // rejects a wrong number of values.
        if (count != static_cast<int>(values.size())) {
            throw DatabaseError("expected " + std::to_string(count) + " values, got " + std::to_string(values.size()) +
                                " in: " + sql);
        }
        // Names stay unique because entries are never removed singly: the map only grows or is
        // cleared whole.
        std::string name = "s" + std::to_string(prepared.size() + 1);
        PQclear(
            Check(PQprepare(conn, name.c_str(), numbered.c_str(), count, types.empty() ? nullptr : types.data()), sql));
        // Stored only after the prepare has succeeded, so a failed statement is prepared anew next
        // time. The key is the SQL with its question marks, so a later run skips the rewriting.
        it = prepared.emplace(sql, name).first;
    }
    // The closing 0 asks for text results, the form that Int and Text read.
    PGresult* result = Check(PQexecPrepared(conn, it->second.c_str(), static_cast<int>(values.size()), values.data(),
                                            lengths.data(), formats.data(), 0),
                             sql);
    // PQcmdTuples gives the count as text, and an empty string for commands without one, which
    // atoi turns into 0.
    changes = std::atoi(PQcmdTuples(result));
    return result;
}

std::unique_ptr<Cursor> PostgresDatabase::Borrow(std::string_view sql) {
    return std::make_unique<PostgresCursor>(*this, sql);
}

// Taking the cursor by value destroys it here and frees its result. What is reused is the server's
// prepared statement, not the cursor.
void PostgresDatabase::Return(std::unique_ptr<Cursor>) {}

}  // namespace vserver
