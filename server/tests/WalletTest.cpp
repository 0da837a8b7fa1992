// The ledger: joining bonus, stakes, overdrafts, the loss bonus and the payment page.
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

TEST(Wallet, JoiningBonusStakeAndRefusedOverdraft) {
    TestServer s;
    Player p = s.SignUp("9100000001");
    Answer list = s.PostJson("/admin/api/Transaction/GetMyCoins", "{\"UserId\":" + Id(p.userId) + ",\"GameType\":0}", p.token);
    ASSERT_EQ(list.Status(), "OK");
    const auto& rows = list.Result()["CoinList"];
    ASSERT_EQ(rows.Size(), 1u);
    EXPECT_STREQ(rows[0]["Description"].GetString(), "Joining Bonus");
    EXPECT_EQ(rows[0]["TransactionType"].GetInt(), 1);
    for (const char* key : {"CoinTransactionId", "UserId", "GameType", "TransactionType", "Amount", "TransactionDate",
                            "Description", "IsBonus", "UserNumberId", "RefNumber"}) {
        EXPECT_TRUE(rows[0].HasMember(key)) << key;
    }
    EXPECT_EQ(s.Get("/admin/api/Transaction/GetMyCoinTransactions/" + Id(p.userId), p.token).Result()["TotalAmount"].GetInt(), 1000);

    Entry e = NewEntry(s, p, 500, 1);
    Answer wrong = AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false);
    EXPECT_EQ(wrong.Status(), "WrongAmount") << "a stake must be the entry's";
    Answer stake = AddCoins(s, p, 500, 0, "Seen Game Played", e.id, 0, false);
    ASSERT_EQ(stake.Status(), "OK") << stake.body;
    EXPECT_EQ(stake.Result()["TotalAmount"].GetInt(), 500);
    EXPECT_EQ(AddCoins(s, p, 500, 0, "Seen Game Played", e.id, 0, false).Status(), "AlreadyPaid");

    Entry big = NewEntry(s, p, 1000, 1);
    std::string before = s.Digest();
    EXPECT_EQ(AddCoins(s, p, 1000, 0, "Seen Game Played", big.id, 0, false).Status(), "InsufficientBalance");
    EXPECT_EQ(s.Digest(), before);
    EXPECT_EQ(s.Coins(p), 500);
    // The rupee wallet is separate and empty.
    EXPECT_EQ(s.Coins(p, 1), 0);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, 0, false, 1).Status(), "InsufficientBalance");
}

TEST(Wallet, ConcurrentDebitsNeverOverdraw) {
    TestServer s;
    Player p = s.SignUp("9100000004");
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", s.Port());
            auto r = c.Post("/admin/api/Transaction/AddCoinTransaction", {{"Authorization", p.token}},
                            "{\"UserId\":" + Id(p.userId) + ",\"GameType\":0,\"Amount\":150,\"TransactionType\":0,"
                            "\"Description\":\"x\",\"UserNumberId\":0,\"ContestId\":0,\"IsBonus\":false}",
                            "application/json");
            if (r && r->body.find("\"Status\":\"OK\"") != std::string::npos) ++accepted;
            if (r && r->body.find("InsufficientBalance") != std::string::npos) ++refused;
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(accepted.load(), 6);  // 6 x 150 of 1000
    EXPECT_EQ(refused.load(), 10);
    EXPECT_EQ(s.Coins(p), 100);
}

TEST(Wallet, LossBonusOnlyWhenTheServerCountedTheLosses) {
    ServerSettings settings;
    settings.lossBonusLimit = 3;
    TestServer s(7, settings);
    Player p = s.SignUp("9100000002");
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", 0, 0, true).Status(), "BonusNotDue");
    EXPECT_EQ(AddCoins(s, p, 5000, 1, "Bonus", 0, 0, true).Status(), "CreditRefused");
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Seen Game Won", 0, 0, false).Status(), "CreditRefused");

    // Three Seen games lost through a failed quiz: nothing won, each counts.
    std::int64_t last = 0;
    for (int i = 0; i < 3; ++i) {
        Entry e = NewEntry(s, p, 100, 1);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        if (i < 2) {
            EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", e.id, 0, true).Status(), "BonusNotDue");
        }
        Answer q = Submit(s, p, e.id, false);
        ASSERT_EQ(q.Status(), "OK");
        EXPECT_EQ(q.Result()["userNumber"]["AmountWon"].GetInt(), 0);
        EXPECT_EQ(q.Result()["userNumber"]["GameCategory"].GetInt(), 1);
        last = e.id;
    }
    Answer bonus = AddCoins(s, p, 500, 1, "Bonus", last, 0, true);
    ASSERT_EQ(bonus.Status(), "OK") << bonus.body;
    EXPECT_EQ(bonus.Result()["Amount"].GetInt(), 300) << "no more than the three games cost";
    EXPECT_EQ(bonus.Result()["TotalAmount"].GetInt(), 1000 - 300 + 300);
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", last, 0, true).Status(), "BonusNotDue") << "the count starts again";

    // A Blind result in between breaks the run.
    for (int i = 0; i < 2; ++i) {
        Entry e = NewEntry(s, p, 100, 1);
        AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false);
        Submit(s, p, e.id, false);
    }
    Entry blind = NewEntry(s, p, 100, 0);
    AddCoins(s, p, 100, 0, "Blind Game Played", blind.id, 0, false);
    Submit(s, p, blind.id, false);
    Entry e = NewEntry(s, p, 100, 1);
    AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false);
    Submit(s, p, e.id, false);
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", e.id, 0, true).Status(), "BonusNotDue");
}

TEST(Wallet, PaymentPageCreditsTheRupeeWalletOnce) {
    TestServer s;
    Player p = s.SignUp("9100000003");
    Answer page = s.Get("/admin/pay.aspx?id=" + Id(p.userId) + "&amount=250");
    ASSERT_EQ(page.http, 200);
    std::smatch nonce;
    ASSERT_TRUE(std::regex_search(page.body, nonce, std::regex("name=\"nonce\" value=\"([0-9]+-[0-9a-f]{32}-[0-9a-f]{64})\"")));
    std::string form = "id=" + Id(p.userId) + "&amount=250&nonce=" + nonce[1].str();
    Answer paid = s.PostForm("/admin/pay.aspx", form);
    EXPECT_EQ(paid.http, 303);
    EXPECT_NE(paid.location.find("PaySuccess"), std::string::npos) << paid.location;
    EXPECT_EQ(s.Get(paid.location).http, 200);
    EXPECT_EQ(s.Coins(p, 1), 250);
    EXPECT_EQ(s.Coins(p, 0), 1000);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", form).http, 303) << "pressing Pay again still ends on the success page";
    EXPECT_EQ(s.Coins(p, 1), 250) << "but credits nothing more";
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", "id=" + Id(p.userId) + "&amount=9999&nonce=" + nonce[1].str()).http, 400);
    EXPECT_EQ(s.Get("/admin/pay.aspx?id=424242&amount=100").http, 404);
    EXPECT_EQ(s.Get("/admin/pay.aspx?id=" + Id(p.userId) + "&amount=-5").http, 400);
}

}  // namespace
}  // namespace vserver::test
