// The schema's versions: a file of the server before versions is taken up with its rows, a
// database migrated by a newer server is refused, and applying again changes nothing.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Schema.h"
#include "testkit/PostgresCluster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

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
    // The tables are made by hand before Apply runs, and there is no schema_version among them.
    // Apply has to recognise such a file and upgrade it instead of starting from nothing.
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
    // The old table has no last_used column. Its value must be copied from created_at, 1700000000
    // here, and not left at a default.
    EXPECT_EQ(One(*db, "SELECT last_used FROM tokens WHERE hash = 'abc'"), 1700000000)
        << "a token's last use starts at its making";
    // One query checks two things: the row kept its id and name, and the added guest_secret column
    // is empty for an old account. Without the column the query itself would fail.
    EXPECT_EQ(One(*db, "SELECT COUNT(*) FROM users WHERE id = 7 AND user_name = 'Asha' AND guest_secret = ''"), 1);
    // The old file lacks this table, so a count of 0 shows that the upgrade created it.
    EXPECT_EQ(One(*db, "SELECT COUNT(*) FROM rate_limits"), 0);
}

}  // namespace
}  // namespace vserver::test
