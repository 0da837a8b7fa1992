// The server on SQLite killed with SIGKILL under load: the file opens again whole, and every
// change it answered is there exactly once.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/tests/ServerFarm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

// Loads a single server from many client threads, kills it, and compares the database file with
// the replies the clients had received. Each thread records its answered debits under a shared
// mutex and quits at the first request without an answer, as there is no other process to turn to.
// After the join the file is examined directly, first for integrity and then row by row. Last, the
// server is restarted on the same file and its balances are compared with sums over the ledger.
TEST(Crash, SqliteKilledMidLoadKeepsEveryAnsweredChange) {
    ServerFarm farm(1, {}, ServerFarm::Engine::Sqlite);
    constexpr int clients = 32, rounds = 40;
    std::vector<FarmPlayer> team;
    for (int i = 0; i < clients; ++i) team.push_back(farm.SignUp("97000000" + std::to_string(10 + i), 0));

    std::mutex lock;
    // The user is kept beside the amount so that a row which survived under the wrong account is
    // noticed too.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> answered;  // transaction -> (user, amount)
    std::set<std::int64_t> paidEntries;
    std::atomic<int> changes{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const FarmPlayer& p = team[static_cast<std::size_t>(i)];
            auto c = FarmClient(farm.Url(0));
            // Bounded: every request of a client ends in its time limits, and there are `rounds` of them.
            for (int round = 0; round < rounds; ++round) {
                FarmReply e = PostJson(
                    *c, "/admin/api/UserNumber/GetUserNumber",
                    "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + std::to_string(p.id) + "}",
                    p.token);
                if (e.http == 0) return;  // the server is gone
                // A stake needs an entry that was granted; otherwise the round debits 1 coin with
                // entry 0.
                bool stake = round % 2 == 0 && e.Status() == "OK";
                std::int64_t entry = stake ? e.Result()["UserNumberId"].GetInt64() : 0;
                FarmReply r = PostJson(*c, "/admin/api/Transaction/AddCoinTransaction",
                                       Debit(p, stake ? 100 : 1, entry), p.token);
                if (r.http == 0) return;
                // A refusal, such as for too few coins, changes nothing that must survive, so the
                // client simply goes on.
                if (r.Status() != "OK") continue;
                std::lock_guard guard(lock);
                answered[r.Result()["CoinTransactionId"].GetInt64()] = {p.id, stake ? 100 : 1};
                if (stake) paidEntries.insert(entry);
                // Atomic because the main thread polls it without taking the mutex.
                ++changes;
            }
        });
    }
    // Waits for 300 changes, but no longer than about five seconds (500 sleeps of 10 ms).
    for (int i = 0; i < 500 && changes < 300; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    farm.Process(0).Kill();
    for (auto& t : threads) t.join();
    // Stops the test here if the load was too slow, since a kill with few answered changes would
    // prove little.
    ASSERT_GE(changes, 300) << "the load ran before the kill";
    EXPECT_LT(changes, clients * rounds) << "the kill came mid-load";

    auto db = Database::Open(farm.Database());
    auto integrity = db->Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.Step());
    // SQLite reports a single row reading ok when it finds no damage, and otherwise rows
    // describing the problems.
    EXPECT_EQ(integrity.Text(0), "ok");
    for (const auto& [id, row] : answered) {
        auto q = db->Prepare("SELECT user_id, amount FROM transactions WHERE id = ? AND transaction_type = 0");
        q.Bind(id);
        ASSERT_TRUE(q.Step()) << "answered debit " << id << " was lost";
        EXPECT_EQ(q.Int(0), row.first);
        EXPECT_EQ(q.Int(1), row.second);
    }
    for (std::int64_t entry : paidEntries) {
        auto q = db->Prepare("SELECT paid FROM entries WHERE id = ?");
        q.Bind(entry);
        ASSERT_TRUE(q.Step());
        // The debit and the paid mark must have survived together.
        EXPECT_EQ(q.Int(0), 1) << "entry " << entry;
    }
    ExpectLedgerSound(*db);

    // Started again on the file, the server answers each balance as its rows sum up.
    farm.Restart(0);
    // Built after the restart with the address the farm gives now. The players' old tokens are
    // used again, so their sign-ins must have outlived the kill as well.
    auto c = FarmClient(farm.Url(0));
    for (const FarmPlayer& p : team) {
        // Type 1 adds and the rest subtract: a credit of 1000 followed by three stakes of 100 and
        // two debits of 1 sums to 698. Debits that were committed but never answered are included,
        // so both sides still agree.
        auto sum = db->Prepare(
            "SELECT SUM(CASE transaction_type WHEN 1 THEN amount ELSE -amount END) FROM transactions WHERE user_id = ? "
            "AND game_type = 0");
        sum.Bind(p.id);
        ASSERT_TRUE(sum.Step());
        FarmReply coins = PostJson(*c, "/admin/api/Transaction/GetMyCoins",
                                   "{\"UserId\":" + std::to_string(p.id) + ",\"GameType\":0}", p.token);
        ASSERT_EQ(coins.Status(), "OK");
        EXPECT_EQ(coins.Result()["TotalCoin"].GetInt64(), sum.Int(0));
    }
}

}  // namespace
}  // namespace vserver::test
