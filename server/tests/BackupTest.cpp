// The backups server/README.md tells operators to take: SQLite's VACUUM INTO and PostgreSQL's
// pg_dump, each restored and served again with every ledger row in place.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/tests/GameFlow.h"
#include "server/tests/TestServer.h"
#include "testkit/PostgresCluster.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace vserver::test {
namespace {

std::string LedgerRows(const std::string& address) {
    auto db = Database::Open(address);
    auto q = db->Prepare(
        "SELECT id, user_id, game_type, transaction_type, amount, created_at, description, kind FROM transactions "
        "ORDER BY id");
    std::string rows;
    while (q.Step()) {
        for (int c = 0; c < 8; ++c) rows += q.Text(c) + (c < 7 ? "|" : "\n");
    }
    return rows;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(Backup, ARestoredBackupServesEveryLedgerRow) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vandrel-backup-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const bool postgres = testkit::PostgresCluster::Wanted();
    std::string live;
    std::string restored;
    std::string rows;
    {
        TestServer s(7, {}, [&](GameServerOptions& o) {
            // A whole database, as an operator runs one, rather than the tests' cheaper schema.
            if (postgres) o.dbPath = testkit::PostgresCluster::Shared().NewDatabase();
            live = o.dbPath;
        });
        for (const char* number : {"9400000001", "9400000002", "9400000003"}) {
            Player p = s.SignUp(number);
            Entry e = NewEntry(s, p, 100, 1);
            ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        }
        // Taken while the server runs, as an operator's nightly backup is.
        if (postgres) {
            const auto dump = dir / "game.dump";
            const auto bin = testkit::PostgresCluster::Programs();
            ASSERT_EQ(
                Shell((bin / "pg_dump").string() + " --format=custom --file='" + dump.string() + "' '" + live + "'"),
                0);
            restored = testkit::PostgresCluster::Shared().NewDatabase();
            ASSERT_EQ(Shell((bin / "pg_restore").string() + " --no-owner --dbname='" + restored + "' '" +
                            dump.string() + "'"),
                      0);
        } else {
            restored = (dir / "backup.db").string();
            Database::Open(live)->Exec("VACUUM INTO '" + restored + "'");
        }
        rows = LedgerRows(live);
    }
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6) << rows;  // three bonuses and three stakes
    EXPECT_EQ(LedgerRows(restored), rows);

    // The restored database is served again: same schema, same accounts, same balances.
    GameServerOptions options;
    options.dbPath = restored;
    options.threads = 4;
    GameServer server(std::move(options));
    server.Start();
    httplib::Client client("127.0.0.1", server.Port());
    auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << health->body;
    auto known =
        client.Post("/admin/api/user/Signup", "MobileNo=9400000002&DeviceType=ANDROID&DeviceToken=t&IsPlayStore=false",
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(known);
    EXPECT_NE(known->body.find("UserExists"), std::string::npos) << known->body;
    server.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vserver::test
