// The schema's versions: a file of the server before versions is taken up with its rows, a
// database migrated by a newer server is refused, and applying again changes nothing; and the
// steps, written once for SQLite and once for PostgreSQL, build the same tables.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Schema.h"
#include "testkit/PostgresCluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vserver::test {
namespace {

// A database of the test's own. Declare it before the Database that opens it: locals are destroyed
// in reverse order, so the connection closes before the folder is removed.
struct Scratch {
    std::filesystem::path dir;
    std::string address;
    Scratch() {
        std::random_device rd;
        dir =
            std::filesystem::temp_directory_path() / ("vandrel-schema-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        // With PostgreSQL the address is a new schema on the shared cluster and the folder stays
        // empty. Otherwise it is a SQLite file inside the folder.
        address = testkit::PostgresCluster::Wanted() ? testkit::PostgresCluster::Shared().NewSchema()
                                                     : (dir / "game.db").string();
    }
    ~Scratch() {
        // The error code form keeps remove_all from throwing out of a destructor when the folder
        // can't be deleted.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Gives the first column of the first row. It suits queries sure to return a row, such as
// COUNT(*), which answers 0 even for an empty table.
std::int64_t One(Database& db, const std::string& sql) {
    auto q = db.Prepare(sql);
    EXPECT_TRUE(q.Step()) << sql;
    return q.Int(0);
}

// ---- The schema as each database describes it, in words both can say

// One line per fact ("users.mobile_no text null", "users index users_mobile (mobile_no) unique
// partial"), so that a drift reads as the lines only one side has. Columns are compared by name,
// not position: every statement of the server names its columns.
using Facts = std::set<std::string>;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string WithoutSpaces(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// A default as written: "''::text" and "'-1'::integer" read "''" and "-1".
std::string PlainDefault(std::string text) {
    for (auto cast = text.rfind("::"); cast != std::string::npos && text.find('\'', cast) == std::string::npos;
         cast = text.rfind("::"))
        text.erase(cast);
    if (text.size() > 2 && text.front() == '\'' && text.back() == '\'' &&
        text.find_first_not_of("-0123456789", 1) == text.size() - 1)
        text = text.substr(1, text.size() - 2);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part;
    return "(" + out + ")";
}

std::vector<std::string> Texts(Database& db, const std::string& sql, const std::string& bind) {
    std::vector<std::string> out;
    auto q = db.Prepare(sql);
    q.Bind(bind);
    while (q.Step()) out.push_back(q.Text(0));
    return out;
}

// SQLite's declared types by affinity: its INTEGER holds 64 bits.
std::string SqliteType(const std::string& declared) {
    const std::string t = Lower(declared);
    if (t.find("int") != std::string::npos) return "integer";
    if (t.find("text") != std::string::npos || t.find("char") != std::string::npos) return "text";
    if (t.find("blob") != std::string::npos) return "blob";
    return "untyped " + t;
}

// An index's keys from its CREATE INDEX text: a column under NOCASE is the lower() PostgreSQL
// indexes for the same lookups.
std::vector<std::string> SqliteIndexKeys(const std::string& sql) {
    auto open = Lower(sql).find(" on ");
    open = sql.find('(', open);
    std::vector<std::string> keys;
    std::string key;
    int depth = 0;
    for (std::size_t i = open + 1; i < sql.size(); ++i) {
        const char c = sql[i];
        if (depth == 0 && (c == ',' || c == ')')) {
            key = WithoutSpaces(Lower(key));
            const auto nocase = key.find("collatenocase");
            if (nocase != std::string::npos) key = "lower(" + key.substr(0, nocase) + ")";
            keys.push_back(key);
            key.clear();
            if (c == ')') break;
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        key += c;
    }
    return keys;
}

Facts SqliteFacts(Database& db) {
    Facts facts;
    auto tables = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (tables.Step()) {
        const std::string table = tables.Text(0);
        std::vector<std::string> key;
        auto columns =
            db.Prepare("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY pk");
        columns.Bind(table);
        struct Described {
            std::string name;
            std::string declared;
            std::string line;
        };
        std::vector<Described> described;
        while (columns.Step()) {
            const std::string name = columns.Text(0);
            const bool inKey = columns.Int(4) > 0;
            if (inKey) key.push_back(name);
            // A key's column holds no null on PostgreSQL; the server never stores one on SQLite.
            std::string line = table + "." + name + " " + SqliteType(columns.Text(1)) +
                               (columns.Int(2) != 0 || inKey ? " not null" : " null");
            if (!columns.IsNull(3)) line += " default " + PlainDefault(columns.Text(3));
            described.push_back({name, Lower(columns.Text(1)), line});
        }
        for (const auto& column : described) {
            // The one INTEGER key is the row number, numbered by SQLite as an identity is.
            const bool rowNumber = key.size() == 1 && key[0] == column.name && column.declared == "integer";
            facts.insert(column.line + (rowNumber ? " generated" : ""));
        }
        if (!key.empty()) facts.insert(table + " primary key " + Joined(key));

        auto references = db.Prepare("SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list(?)");
        references.Bind(table);
        while (references.Step())
            facts.insert(table + " references " + references.Text(0) + " -> " + references.Text(1) + "(" +
                         references.Text(2) + ")");

        auto indexes = db.Prepare("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)");
        indexes.Bind(table);
        while (indexes.Step()) {
            const std::string name = indexes.Text(0);
            const std::string origin = indexes.Text(2);
            if (origin == "pk") continue;
            if (origin == "u") {
                facts.insert(table + " unique " +
                             Joined(Texts(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", name)));
                continue;
            }
            const auto sql = Texts(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", name);
            facts.insert(table + " index " + name + " " + Joined(SqliteIndexKeys(sql.at(0))) +
                         (indexes.Int(1) != 0 ? " unique" : "") + (indexes.Int(3) != 0 ? " partial" : ""));
        }
    }
    return facts;
}

// PostgreSQL's types as SQLite's affinities; a 32-bit integer is named as such, as SQLite has none.
std::string PostgresType(const std::string& type) {
    if (type == "bigint") return "integer";
    if (type == "text") return "text";
    if (type == "bytea") return "blob";
    return "postgres " + type;
}

Facts PostgresFacts(Database& db) {
    Facts facts;
    auto tables = db.Prepare(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_type = 'BASE TABLE'");
    while (tables.Step()) {
        const std::string table = tables.Text(0);
        auto columns = db.Prepare(
            "SELECT column_name, data_type, is_nullable, column_default, is_identity FROM information_schema.columns "
            "WHERE table_schema = current_schema() AND table_name = ?");
        columns.Bind(table);
        while (columns.Step()) {
            std::string line = table + "." + columns.Text(0) + " " + PostgresType(columns.Text(1)) +
                               (columns.Text(2) == "NO" ? " not null" : " null");
            if (!columns.IsNull(3)) line += " default " + PlainDefault(columns.Text(3));
            if (columns.Text(4) == "YES") line += " generated";
            facts.insert(line);
        }

        auto references = db.Prepare(
            "SELECT a.attname, f.relname, fa.attname FROM pg_constraint k "
            "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1] "
            "JOIN pg_class f ON f.oid = k.confrelid "
            "JOIN pg_attribute fa ON fa.attrelid = k.confrelid AND fa.attnum = k.confkey[1] "
            "WHERE k.conrelid = ?::regclass AND k.contype = 'f'");
        references.Bind(table);
        while (references.Step())
            facts.insert(table + " references " + references.Text(0) + " -> " + references.Text(1) + "(" +
                         references.Text(2) + ")");

        auto indexes = db.Prepare(
            "SELECT c.relname, i.indisunique, i.indpred IS NOT NULL, i.indisprimary, "
            "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid), i.indexrelid::bigint, "
            "i.indnkeyatts FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = ?::regclass");
        indexes.Bind(table);
        while (indexes.Step()) {
            std::vector<std::string> keys;
            for (std::int64_t k = 1; k <= indexes.Int(6); ++k) {
                auto key = db.Prepare("SELECT pg_get_indexdef(CAST(? AS bigint)::oid, CAST(? AS integer), true)");
                key.Bind(indexes.Int(5)).Bind(k);
                key.Step();
                keys.push_back(WithoutSpaces(Lower(key.Text(0))));
            }
            if (indexes.Int(3) != 0)
                facts.insert(table + " primary key " + Joined(keys));
            else if (indexes.Int(4) != 0)
                facts.insert(table + " unique " + Joined(keys));
            else
                facts.insert(table + " index " + indexes.Text(0) + " " + Joined(keys) +
                             (indexes.Int(1) != 0 ? " unique" : "") + (indexes.Int(2) != 0 ? " partial" : ""));
        }
    }
    return facts;
}

std::string Listed(const Facts& facts) {
    std::string out;
    for (const auto& fact : facts) out += "\n  " + fact;
    return out.empty() ? " none" : out;
}

TEST(Schema, ANewerDatabaseIsRefusedAndApplyingAgainChangesNothing) {
    Scratch scratch;
    auto db = Database::Open(scratch.address);
    Schema::Apply(*db);
    EXPECT_EQ(Schema::Version(*db), Schema::LatestVersion());
    Schema::Apply(*db);
    // Each step records its own row, so the row count equals the latest version. Had the second
    // Apply run the steps again, the count would be higher or the insert would have failed.
    EXPECT_EQ(One(*db, "SELECT COUNT(*) FROM schema_version"), Schema::LatestVersion()) << "one row per step, once";

    // Stands in for a newer server by recording one version past the last this build knows.
    db->Prepare("INSERT INTO schema_version (version, applied_at) VALUES (?, 0)")
        .Bind(Schema::LatestVersion() + 1)
        .Run();
    EXPECT_THROW(Schema::Apply(*db), DatabaseError);
    // The refusal changed nothing.
    EXPECT_EQ(Schema::Version(*db), Schema::LatestVersion() + 1);
}

TEST(Schema, AFileOfTheServerBeforeVersionsKeepsItsRows) {
    if (testkit::PostgresCluster::Wanted()) GTEST_SKIP() << "such files exist on SQLite only";
    Scratch scratch;
    auto db = Database::Open(scratch.address);
    // The first release's tables for accounts and tokens, before their later columns.
    db->Exec(R"sql(
CREATE TABLE users (id INTEGER PRIMARY KEY, mobile_no TEXT, is_guest INTEGER NOT NULL DEFAULT 0,
  verified INTEGER NOT NULL DEFAULT 0, user_name TEXT NOT NULL DEFAULT '', full_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '', state TEXT NOT NULL DEFAULT '', ref_code TEXT NOT NULL DEFAULT '',
  age TEXT NOT NULL DEFAULT '', sms TEXT NOT NULL DEFAULT '', emailer TEXT NOT NULL DEFAULT '',
  tc_agreed TEXT NOT NULL DEFAULT '', device_type TEXT NOT NULL DEFAULT '', device_token TEXT NOT NULL DEFAULT '',
  is_play_store TEXT NOT NULL DEFAULT '', added_on INTEGER NOT NULL, updated_on INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0, lost_streak INTEGER NOT NULL DEFAULT 0,
  picture BLOB);
CREATE TABLE tokens (hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), created_at INTEGER NOT NULL);
INSERT INTO users (id, mobile_no, verified, user_name, added_on, updated_on) VALUES (7, '9000000007', 1, 'Asha', 1, 1);
INSERT INTO tokens VALUES ('abc', 7, 1700000000);
)sql");
    Schema::Apply(*db);
    EXPECT_EQ(Schema::Version(*db), Schema::LatestVersion());
    EXPECT_EQ(One(*db, "SELECT last_used FROM tokens WHERE hash = 'abc'"), 1700000000)
        << "a token's last use starts at its making";
    EXPECT_EQ(One(*db, "SELECT COUNT(*) FROM users WHERE id = 7 AND user_name = 'Asha' AND guest_secret = ''"), 1);
    EXPECT_EQ(One(*db, "SELECT COUNT(*) FROM rate_limits"), 0);

    auto fresh = Database::Open((scratch.dir / "fresh.db").string());
    Schema::Apply(*fresh);
    EXPECT_EQ(Listed(SqliteFacts(*db)), Listed(SqliteFacts(*fresh))) << "taken up, it has the tables of a new file";
}

// Each written twice, the two schemas agree on every table, column, type, nullability, default,
// key, reference and index; the few differences are each engine's own and named here.
TEST(Schema, SqliteAndPostgresqlBuildTheSameTables) {
    if (!testkit::PostgresCluster::Wanted()) GTEST_SKIP() << "compared in the run with PostgreSQL";
    Scratch scratch;
    auto sqlite = Database::Open((scratch.dir / "compared.db").string());
    auto postgres = Database::Open(testkit::PostgresCluster::Shared().NewSchema());
    Schema::Apply(*sqlite);
    Schema::Apply(*postgres);
    const Facts onSqlite = SqliteFacts(*sqlite);
    const Facts onPostgres = PostgresFacts(*postgres);
    ASSERT_GT(onSqlite.size(), 100u) << "the description read the tables";

    // What only one engine has, on purpose.
    const Facts sqliteOnly{
        // SQLite's users_name is on the column under NOCASE, which a lower(user_name) lookup cannot
        // use; PostgreSQL's users_name is on lower(user_name) already.
        "users index users_name_lower (lower(user_name))",
    };
    const Facts postgresOnly{
        // SQLite's implicit row number, which the token query orders by.
        "tokens.rowid integer not null generated",
    };
    Facts missingOnPostgres;
    Facts missingOnSqlite;
    std::set_difference(onSqlite.begin(), onSqlite.end(), onPostgres.begin(), onPostgres.end(),
                        std::inserter(missingOnPostgres, missingOnPostgres.end()));
    std::set_difference(onPostgres.begin(), onPostgres.end(), onSqlite.begin(), onSqlite.end(),
                        std::inserter(missingOnSqlite, missingOnSqlite.end()));
    EXPECT_EQ(Listed(missingOnPostgres), Listed(sqliteOnly)) << "on SQLite only";
    EXPECT_EQ(Listed(missingOnSqlite), Listed(postgresOnly)) << "on PostgreSQL only";
}

}  // namespace
}  // namespace vserver::test
