// Several vandrel-server processes on one PostgreSQL database: the rules hold across them, and
// one killed mid-load loses nothing it answered.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/tests/ServerFarm.h"
#include "testkit/PostgresCluster.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

using Player = FarmPlayer;
using Reply = FarmReply;

// Drives several server processes at once through their HTTP endpoints, then opens the shared
// database directly and compares its rows with what the clients were told. The parameterized tests
// take the number of processes from the suite's parameter, while the push and kill tests fix their
// own. Load tests build their clients first, hold the threads on a flag, release them together and
// join them before any result is read. Replies are recorded under a mutex or in a slot per thread.
// The process index handed to the farm may run past the number of processes and is used round
// robin.
class Cluster : public ::testing::TestWithParam<int> {};

TEST_P(Cluster, EveryRuleHoldsAcrossProcesses) {
    const int processes = GetParam();
    ServerFarm farm(processes);
    // Sixteen debits of 100 ask for 1600 coins from each player, so six of the sixteen have to be
    // refused.
    constexpr int players = 6, debitsPerPlayer = 16;
    std::vector<Player> team;
    for (int i = 0; i < players; ++i)
        team.push_back(farm.SignUp("95000000" + std::to_string(10 + i), static_cast<std::size_t>(i)));

    // One entry per player, paid for by four of its 16 concurrent debits on different processes.
    std::vector<std::int64_t> entries;
    for (std::size_t i = 0; i < team.size(); ++i) {
        // Entry i is created through process i, so the entries do not all originate in one
        // process.
        auto c = FarmClient(farm.Url(i));
        Reply e = PostJson(
            *c, "/admin/api/UserNumber/GetUserNumber",
            "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + std::to_string(team[i].id) + "}",
            team[i].token);
        ASSERT_EQ(e.Status(), "OK");
        entries.push_back(e.Result()["UserNumberId"].GetInt64());
    }

    // Everyone at once: 16 debits of 100 per player against a balance of 1000, spread over the
    // processes, beside readers and sign-ins of one new number on every process.
    std::mutex lock;
    // Keyed by transaction id, so two debits answered with the same id would collapse into one
    // item and no longer match the ledger's row count below.
    std::map<std::int64_t, std::int64_t> answered;  // CoinTransactionId -> amount, every "OK"
    std::vector<int> okPerPlayer(team.size()), paidEntry(team.size());
    std::vector<std::string> codesSent;
    // Keeps the threads spinning until all of them exist; without it the first debits would be
    // over before the last thread started.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < team.size(); ++i) {
        for (int k = 0; k < debitsPerPlayer; ++k) {
            // The loop counters are captured by value because they change while the threads run.
            // Everything else is captured by reference and outlives the join.
            threads.emplace_back([&, i, k] {
                auto c = FarmClient(farm.Url(i + static_cast<std::size_t>(k)));
                while (!go) std::this_thread::yield();
                // Debits 0, 4, 8 and 12 name the player's entry. The other twelve pass 0 and only
                // move coins, so they alone could use up the balance even if no stake were paid.
                bool stake = k % 4 == 0;
                Reply r = PostJson(*c, "/admin/api/Transaction/AddCoinTransaction",
                                   Debit(team[i], 100, stake ? entries[i] : 0), team[i].token);
                // Taken only after the reply has arrived, so the requests themselves still
                // overlap. It guards the map and both counters.
                std::lock_guard guard(lock);
                if (r.Status() == "OK") {
                    answered[r.Result()["CoinTransactionId"].GetInt64()] = 100;
                    ++okPerPlayer[i];
                    if (stake) ++paidEntry[i];
                } else {
                    // A refused stake has two legitimate reasons, the entry being paid already or
                    // the coins being gone. A plain debit has only the second.
                    EXPECT_TRUE(r.Status() == "InsufficientBalance" || (stake && r.Status() == "AlreadyPaid"))
                        << r.Status();
                }
            });
        }
    }
    // Two sign-up threads per process, all for the same number, so the race runs both within a
    // process and between processes.
    for (int k = 0; k < processes * 2; ++k) {
        threads.emplace_back([&, k] {
            auto c = FarmClient(farm.Url(static_cast<std::size_t>(k)));
            while (!go) std::this_thread::yield();
            Reply r = PostForm(*c, "/admin/api/user/Signup",
                               "MobileNo=9599999999&DeviceType=ANDROID&DeviceToken=dnew&IsPlayStore=false");
            EXPECT_EQ(r.Status(), "OK");
            const Player& reader = team[static_cast<std::size_t>(k) % team.size()];
            EXPECT_EQ(PostJson(*c, "/admin/api/Transaction/GetMyCoins",
                               "{\"UserId\":" + std::to_string(reader.id) + ",\"GameType\":0}", reader.token)
                          .Status(),
                      "OK");
        });
    }
    go = true;
    for (auto& t : threads) t.join();

    for (std::size_t i = 0; i < team.size(); ++i) {
        // Exact rather than an upper bound: an AlreadyPaid refusal costs nothing, and twelve plain
        // debits are enough to reach ten. Fewer than ten would mean a debit was refused while
        // coins were left.
        EXPECT_EQ(okPerPlayer[i], 10) << "1000 coins pay ten debits of 100, whatever the process";
        // Zero is allowed, because the plain debits may have emptied the balance before any stake
        // got through.
        EXPECT_LE(paidEntry[i], 1) << "an entry's stake is paid once";
    }
    // Reads the tables past the servers, so the check does not depend on what a process might hold
    // in memory.
    auto db = Database::Open(farm.Database());
    for (const auto& [id, amount] : answered) {
        auto row = db->Prepare("SELECT amount FROM transactions WHERE id = ? AND transaction_type = 0");
        row.Bind(id);
        ASSERT_TRUE(row.Step()) << "answered debit " << id << " is not in the ledger";
        EXPECT_EQ(row.Int(0), amount);
    }
    auto debits = db->Prepare("SELECT COUNT(*) FROM transactions WHERE transaction_type = 0");
    debits.Step();
    // The loop above showed that each answered debit has a row; equal counts show the reverse,
    // that no row exists without an OK. With six players at ten debits each, both sides are 60.
    EXPECT_EQ(debits.Int(0), static_cast<std::int64_t>(answered.size())) << "no debit that was refused";
    ExpectLedgerSound(*db);

    // One code for the number, however many processes were asked: each resent the pending one.
    auto users = db->Prepare("SELECT COUNT(*) FROM users WHERE mobile_no = '9599999999'");
    users.Step();
    EXPECT_EQ(users.Int(0), 1);
    std::set<std::string> codes;
    for (std::size_t k = 0; k < farm.Size(); ++k) {
        // A process that sent nothing for this number gives an empty string and is skipped. Equal
        // codes from different processes fall together in the set.
        std::string sent = farm.Process(k).LastOtpFor("9599999999");
        if (!sent.empty()) codes.insert(sent);
    }
    EXPECT_EQ(codes.size(), 1u) << "a second code voided the first";
    // Wrong tries count wherever they land: the fifth voids the code.
    std::string code = *codes.begin();
    // The wrong guess must differ from the real code, which could itself be 000000.
    std::string wrong = code == "000000" ? "111111" : "000000";
    // With two processes the tries land on 0, 1, 0, 1, 0 and with four on 0, 1, 2, 3, 0. A count
    // kept per process would reach at most three, so the code is voided only if the tries are
    // counted together.
    for (int k = 0; k < 5; ++k) {
        auto c = FarmClient(farm.Url(static_cast<std::size_t>(k)));
        EXPECT_EQ(PostForm(*c, "/admin/api/user/OTP", "MobileNo=9599999999&Otp=" + wrong).Status(), "InvalidOtp");
    }
    auto c = FarmClient(farm.Url(5));
    // Even the right code is now refused, and as NoOtp rather than InvalidOtp, since no pending
    // code is left to compare with.
    EXPECT_EQ(PostForm(*c, "/admin/api/user/OTP", "MobileNo=9599999999&Otp=" + code).Status(), "NoOtp");
}

// The same request sent by several clients at once, one after another through the processes.
template <typename Send>
std::vector<std::string> AllAtOnce(ServerFarm& farm, int copies, Send send) {
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing moves. The result is in order of copy number, not of completion.
    std::vector<std::string> statuses(static_cast<std::size_t>(copies));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int k = 0; k < copies; ++k) {
        threads.emplace_back([&, k] {
            auto c = FarmClient(farm.Url(static_cast<std::size_t>(k)));
            while (!go) std::this_thread::yield();
            // One callable is shared by all threads, so it must bear being called concurrently;
            // the client it receives belongs to its thread alone.
            statuses[static_cast<std::size_t>(k)] = send(*c);
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    return statuses;
}

TEST_P(Cluster, APaymentPageAndAContestsSetsCountOnce) {
    ServerFarm farm(GetParam());
    Player p = farm.SignUp("9500000099", 0);
    farm.DeclareAge(p, 1);

    // A ticket asked of one process, its page shown by another, its Pay pressed on all of them
    // at once: one credit.
    Reply ticket = PostJson(*FarmClient(farm.Url(1)), "/admin/api/Payment/GetTicket",
                            "{\"UserId\":" + std::to_string(p.id) + ",\"Amount\":50}", p.token);
    ASSERT_EQ(ticket.Status(), "OK");
    const std::string url = ticket.Result()["Url"].GetString();
    auto page = FarmClient(farm.Url(0))->Get(url);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const std::string form = url.substr(url.find('?') + 1);
    // The code goes to the account's number through one process; any process takes it.
    auto sent =
        FarmClient(farm.Url(0))->Post("/admin/pay.aspx", form + "&step=send", "application/x-www-form-urlencoded");
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200);
    const std::string pay = form + "&step=pay&otp=" + farm.Otp("9500000099");
    for (const std::string& status : AllAtOnce(farm, 8, [&](httplib::Client& c) {
             auto r = c.Post("/admin/pay.aspx", pay, "application/x-www-form-urlencoded");
             return r ? std::to_string(r->status) : std::string("no answer");
         })) {
        EXPECT_EQ(status, "303");
    }
    auto c = FarmClient(farm.Url(1));
    Reply rupees = PostJson(*c, "/admin/api/Transaction/GetMyCoins",
                            "{\"UserId\":" + std::to_string(p.id) + ",\"GameType\":1}", p.token);
    EXPECT_EQ(rupees.Result()["TotalCoin"].GetInt64(), 50);

    // A paid contest's sets asked for by eight clients at once: three are played.
    Reply contest =
        PostJson(*c, "/admin/api/Contest/ContestCreate",
                 "{\"CoinValue\":100,\"GameType\":0,\"Condition\":0,\"UserId\":" + std::to_string(p.id) + "}", p.token);
    ASSERT_EQ(contest.Status(), "OK");
    const std::int64_t contestId = contest.Result()["ContestId"].GetInt64();
    Reply stake = PostJson(*c, "/admin/api/Transaction/AddCoinTransaction",
                           "{\"UserId\":" + std::to_string(p.id) +
                               ",\"GameType\":0,\"Amount\":100,\"TransactionType\":0,"
                               "\"Description\":\"duel\",\"UserNumberId\":0,\"ContestId\":" +
                               std::to_string(contestId) + ",\"IsBonus\":false}",
                           p.token);
    ASSERT_EQ(stake.Status(), "OK");
    const std::string set = "{\"ContestId\":" + std::to_string(contestId) + ",\"MyUserNo\":5}";
    int played = 0;
    for (const std::string& status : AllAtOnce(farm, 8, [&](httplib::Client& client) {
             return PostJson(client, "/admin/api/Contest/SaveContest", set, p.token).Status();
         })) {
        played += status == "OK";
        EXPECT_TRUE(status == "OK" || status == "ContestCompleted") << status;
    }
    EXPECT_EQ(played, 3);
    auto db = Database::Open(farm.Database());
    auto sets = db->Prepare("SELECT COUNT(*), COUNT(DISTINCT set_no) FROM contest_sets WHERE contest_id = ?");
    sets.Bind(contestId);
    ASSERT_TRUE(sets.Step());
    EXPECT_EQ(sets.Int(0), 3);
    EXPECT_EQ(sets.Int(1), 3);
    ExpectLedgerSound(*db);
}

INSTANTIATE_TEST_SUITE_P(Processes, Cluster, ::testing::Values(2, 4));

// A message published through one process reaches a device whose stream another one serves,
// before that stream's heartbeat (15 s) would have looked at the queue again.
TEST(ClusterPush, AMessagePublishedOnOneProcessReachesAStreamOfAnother) {
    // The random suffix keeps test runs on the same machine from sharing a key file.
    const auto keyFile =
        std::filesystem::temp_directory_path() / ("vandrel-operator-" + std::to_string(std::random_device{}()));
    const std::string key = "operator-key-for-the-cluster-0123456789";
    // The temporary stream is closed at the end of this statement, so the key is on disk before
    // the processes start.
    std::ofstream(keyFile) << key << "\n";
    ServerFarm farm(2, {"--operator-key-file", keyFile.string()});
    // The file is gone while the servers run, so they need to have read the key by the time the
    // farm is constructed.
    std::filesystem::remove(keyFile);
    Player p = farm.SignUp("9500000077", 0);

    auto second = FarmClient(farm.Url(1));
    // Registration goes to the second process and the subscription and the message to the first,
    // so delivery has to cross from one to the other.
    Reply registered = PostJson(*second, "/admin/api/Push/Register", "{}", p.token);
    ASSERT_EQ(registered.Status(), "OK");
    const std::string device = registered.Result()["DeviceToken"].GetString();
    const std::string streamUrl = registered.Result()["StreamUrl"].GetString();
    auto first = FarmClient(farm.Url(0));
    auto subscribed = first->Post("/admin/api/Push/Subscribe", httplib::Headers{{"X-Device-Token", device}},
                                  "{\"Topic\":\"news\"}", "application/json");
    ASSERT_TRUE(subscribed);
    ASSERT_EQ(subscribed->status, 200) << subscribed->body;

    std::mutex lock;
    std::condition_variable changed;
    std::string received;
    std::thread reader([&] {
        const std::size_t path = streamUrl.find('/', streamUrl.find("//") + 2);
        httplib::Client stream(streamUrl.substr(0, path));
        // Shorter than the heartbeat interval, so a message that only the heartbeat would find
        // comes too late and the read ends without it.
        stream.set_read_timeout(10, 0);
        stream.Get(streamUrl.substr(path), httplib::Headers{{"Authorization", "Bearer " + device}},
                   [&](const char* data, std::size_t size) {
                       std::lock_guard guard(lock);
                       received.append(data, size);
                       changed.notify_all();
                       // Returning false ends the request, which would otherwise stay open as long
                       // as the stream does.
                       return received.find("event: message") == std::string::npos;
                   });
        std::lock_guard guard(lock);
        // Written however the request ended, so a failure message shows that the stream was over
        // and what came before.
        received += "\n<end>";
        changed.notify_all();
    });
    {
        std::unique_lock guard(lock);
        // Publishing before the stream is connected would not test waking a stream that is already
        // waiting. The wait is bounded, and if it runs out the test goes on and the final checks
        // decide.
        changed.wait_for(guard, std::chrono::seconds(10),
                         [&] { return received.find(": connected") != std::string::npos; });
    }
    auto published = first->Post("/admin/api/Push/Publish", httplib::Headers{{"X-Operator-Key", key}},
                                 "{\"Topic\":\"news\",\"Title\":\"Draw\",\"Body\":\"tonight\"}", "application/json");
    ASSERT_TRUE(published);
    EXPECT_NE(published->body.find("\"Devices\":1"), std::string::npos) << published->body;
    reader.join();
    EXPECT_NE(received.find("event: message"), std::string::npos) << received;
    EXPECT_NE(received.find("tonight"), std::string::npos);
}

TEST(ClusterCrash, AProcessKilledMidLoadLosesNoAnsweredChange) {
    ServerFarm farm(3);
    constexpr int clients = 24;
    std::vector<Player> team;
    for (int i = 0; i < clients; ++i)
        team.push_back(farm.SignUp("96000000" + std::to_string(10 + i), static_cast<std::size_t>(i)));

    std::mutex lock;
    // Debits without an answer are not recorded: the process may have died before or after
    // committing them. For that reason the ledger is checked for these ids but its total is not
    // compared.
    std::map<std::int64_t, std::int64_t> answered;  // every debit answered "OK"
    std::set<std::int64_t> paidEntries;             // every entry whose stake was answered "OK"
    std::atomic<int> done{0}, changes{0}, cutOff{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            // Clients of the first process go to the next one once it is gone, as a load balancer would send them.
            std::size_t target = static_cast<std::size_t>(i);
            // Clients 0, 3, 6 and so on start on the process that will be killed, eight of the 24.
            auto c = FarmClient(farm.Url(target));
            const Player& p = team[static_cast<std::size_t>(i)];
            for (int round = 0; round < 40; ++round) {
                Reply e = PostJson(
                    *c, "/admin/api/UserNumber/GetUserNumber",
                    "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + std::to_string(p.id) + "}",
                    p.token);
                // Even rounds pay for the new entry with 100 coins. Odd rounds, or a refused
                // entry, fall back to a debit of 1 without an entry, which keeps changes coming
                // after the balance drops below 100.
                bool stake = round % 2 == 0 && e.Status() == "OK";
                std::int64_t entry = stake ? e.Result()["UserNumberId"].GetInt64() : 0;
                // When the entry request got no answer, the debit is not sent and an empty reply
                // takes its place, so one branch handles both failures.
                Reply r = e.http == 0 ? Reply{}
                                      : PostJson(*c, "/admin/api/Transaction/AddCoinTransaction",
                                                 Debit(p, stake ? 100 : 1, entry), p.token);
                if (r.http == 0) {
                    // Only process 0 is killed, so silence from either of the others is a failure
                    // of its own.
                    if (target % 3 != 0) ADD_FAILURE() << "process " << target % 3 << " stopped answering";
                    ++cutOff;
                    // Moves from 0 to 1, or from 3 to 4, which is process 1 again. The interrupted
                    // round is not repeated, since its debit may already have been committed.
                    c = FarmClient(farm.Url(++target));
                    continue;
                }
                if (r.Status() == "OK") {
                    // Released at the end of this block, before the next round's requests, so
                    // clients do not wait for each other's network calls.
                    std::lock_guard guard(lock);
                    answered[r.Result()["CoinTransactionId"].GetInt64()] = stake ? 100 : 1;
                    if (stake) paidEntries.insert(entry);
                    ++changes;
                }
            }
            ++done;
        });
    }
    // Mid-load: the first process dies without a word.
    for (int i = 0; i < 400 && changes < 150; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Comes after 150 answered changes, or after about four seconds (400 sleeps of 10 ms) if the
    // load is slower.
    farm.Process(0).Kill();
    for (auto& t : threads) t.join();
    EXPECT_EQ(done, clients);
    EXPECT_GT(cutOff, 0) << "the process died before its clients were done";

    auto db = Database::Open(farm.Database());
    for (const auto& [id, amount] : answered) {
        auto row = db->Prepare("SELECT amount FROM transactions WHERE id = ? AND transaction_type = 0");
        row.Bind(id);
        ASSERT_TRUE(row.Step()) << "answered debit " << id << " was lost";
        EXPECT_EQ(row.Int(0), amount);
    }
    for (std::int64_t entry : paidEntries) {
        // A stake changes two tables, so the ledger row alone is not enough: the entry must be
        // marked paid as well.
        auto paid = db->Prepare("SELECT paid FROM entries WHERE id = ?");
        paid.Bind(entry);
        ASSERT_TRUE(paid.Step());
        EXPECT_EQ(paid.Int(0), 1) << "entry " << entry;
    }
    ExpectLedgerSound(*db);
    // The ones that went on served the rest of the run.
    EXPECT_GT(answered.size(), 150u);
}

}  // namespace
}  // namespace vserver::test
