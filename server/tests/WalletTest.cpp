// The ledger: joining bonus, stakes, overdrafts, the loss bonus and the payment page.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Wallet.h"
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

// Drives the wallet through the HTTP API and checks the status of each answer, the balance and,
// where a refusal must store nothing, a digest of the database. Game type 0 is the coin wallet,
// which opens with a joining bonus of 1000, and game type 1 the rupee wallet, which opens empty.
// In AddCoins a transaction type of 0 takes money and 1 gives it. Later tests send debits from
// many threads, damage the stored balances and walk the payment page. Expected balances follow
// from the exact order of the requests, so adding a step changes the sums after it.
TEST(Wallet, JoiningBonusStakeAndRefusedOverdraft) {
    TestServer s;
    Player p = s.SignUp("9100000001");
    Answer list =
        s.PostJson("/admin/api/Transaction/GetMyCoins", "{\"UserId\":" + Id(p.userId) + ",\"GameType\":0}", p.token);
    ASSERT_EQ(list.Status(), "OK");
    const auto& rows = list.Result()["CoinList"];
    ASSERT_EQ(rows.Size(), 1u);
    EXPECT_STREQ(rows[0]["Description"].GetString(), "Joining Bonus");
    EXPECT_EQ(rows[0]["TransactionType"].GetInt(), 1);
    // Only the presence of each key is checked, so a null value passes but a dropped or renamed
    // field does not.
    for (const char* key : {"CoinTransactionId", "UserId", "GameType", "TransactionType", "Amount", "TransactionDate",
                            "Description", "IsBonus", "UserNumberId", "RefNumber"}) {
        EXPECT_TRUE(rows[0].HasMember(key)) << key;
    }
    EXPECT_EQ(
        s.Get("/admin/api/Transaction/GetMyCoinTransactions/" + Id(p.userId), p.token).Result()["TotalAmount"].GetInt(),
        1000);

    Entry e = NewEntry(s, p, 500, 1);
    Answer wrong = AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false);
    EXPECT_EQ(wrong.Status(), "WrongAmount") << "a stake must be the entry's";
    // 1000 - 500 leaves 500. The refused 100 before it must not have used up the entry's one
    // payment.
    Answer stake = AddCoins(s, p, 500, 0, "Seen Game Played", e.id, 0, false);
    ASSERT_EQ(stake.Status(), "OK") << stake.body;
    EXPECT_EQ(stake.Result()["TotalAmount"].GetInt(), 500);
    EXPECT_EQ(AddCoins(s, p, 500, 0, "Seen Game Played", e.id, 0, false).Status(), "AlreadyPaid");

    Entry big = NewEntry(s, p, 1000, 1);
    // Taken after NewEntry, which itself stores a row, so that the comparison covers the refused
    // debit alone.
    std::string before = s.Digest();
    EXPECT_EQ(AddCoins(s, p, 1000, 0, "Seen Game Played", big.id, 0, false).Status(), "InsufficientBalance");
    EXPECT_EQ(s.Digest(), before);
    EXPECT_EQ(s.Coins(p), 500);
    // The rupee wallet is separate and empty.
    EXPECT_EQ(s.Coins(p, 1), 0);
    // Rupee play waits for this declaration, so it comes first: the refusal below is then about
    // the empty wallet.
    s.DeclareAge(p);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, 0, false, 1).Status(), "InsufficientBalance");
}

TEST(Wallet, TheSameStakeTwiceWithinASecondPaysOnce) {
    TestServer s;
    Player p = s.SignUp("9100000006");
    const std::string create = "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":0}";
    // Sends the same body on each call but gets a new contest id, which is what sets one stake
    // apart from another.
    auto contest = [&] {
        return s.PostJson("/admin/api/Contest/ContestCreate", create, p.token).Result()["ContestId"].GetInt64();
    };
    const std::int64_t first = contest();
    ASSERT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, first, false).Status(), "OK");
    // A stake that names a contest is refused as AlreadyPaid by that id, whereas one that names
    // nothing can only be recognised by its likeness to the last, as DuplicateStake.
    EXPECT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, first, false).Status(), "AlreadyPaid");
    EXPECT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, contest(), false).Status(), "OK")
        << "another contest is another stake";
    // A stake that names nothing: a second press is refused, a later game is not.
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", 0, 0, false).Status(), "OK");
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", 0, 0, false).Status(), "DuplicateStake");
    // One second on, the repeat is still refused. After two more, three seconds from the stake
    // that was paid, the same request counts as a new game.
    s.Advance(1);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", 0, 0, false).Status(), "DuplicateStake");
    EXPECT_EQ(AddCoins(s, p, 200, 0, "Seen Game Played", 0, 0, false).Status(), "OK") << "another amount";
    s.Advance(2);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", 0, 0, false).Status(), "OK");
}

TEST(Wallet, ConcurrentDebitsNeverOverdraw) {
    TestServer s;
    Player p = s.SignUp("9100000004");
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i) {
        // Each a stake of its own kind: the same stake twice within a second pays once.
        clients.emplace_back([&, i] {
            // Each thread has its own client and so its own connection, which lets the requests
            // overlap at the server.
            httplib::Client c("127.0.0.1", s.Port());
            auto r = c.Post("/admin/api/Transaction/AddCoinTransaction", {{"Authorization", p.token}},
                            "{\"UserId\":" + Id(p.userId) +
                                ",\"GameType\":0,\"Amount\":150,\"TransactionType\":0,"
                                "\"Description\":\"x" +
                                std::to_string(i) + "\",\"UserNumberId\":0,\"ContestId\":0,\"IsBonus\":false}",
                            "application/json");
            // A request that failed in transit adds to neither counter, so 6 and 10 together also
            // show that all 16 were answered.
            if (r && r->body.find("\"Status\":\"OK\"") != std::string::npos) ++accepted;
            if (r && r->body.find("InsufficientBalance") != std::string::npos) ++refused;
        });
    }
    // The counters and the balance are final only once each thread has finished.
    for (auto& t : clients) t.join();
    EXPECT_EQ(accepted.load(), 6);  // 6 x 150 of 1000
    // After six debits 100 is left, less than the 150 a seventh would need, so the other ten are
    // refused whatever order they arrive in.
    EXPECT_EQ(refused.load(), 10);
    EXPECT_EQ(s.Coins(p), 100);
}

// With no reading connections every request takes its turn on the one connection: the reads
// answer (none waits for a reader that does not exist) and the ledger stays as it would be.
TEST(Wallet, OneConnectionServesReadsBesideDebits) {
    TestServer s(7, {}, [](GameServerOptions& o) { o.dbConnections = 0; });
    Player p = s.SignUp("9100000005");
    std::atomic<int> debits{0}, reads{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", s.Port());
            c.set_read_timeout(10);  // a read waiting for a connection would otherwise wait for ever
            httplib::Headers auth{{"Authorization", p.token}};
            // Odd numbers read and even ones debit, which makes four of each.
            auto r = i % 2 ? c.Get("/admin/api/Transaction/GetMyCoinTransactions/" + Id(p.userId), auth)
                           : c.Post("/admin/api/Transaction/AddCoinTransaction", auth,
                                    "{\"UserId\":" + Id(p.userId) +
                                        ",\"GameType\":0,\"Amount\":100,\"TransactionType\":0,"
                                        "\"Description\":\"x" +
                                        std::to_string(i) + "\",\"UserNumberId\":0,\"ContestId\":0,\"IsBonus\":false}",
                                    "application/json");
            if (r && r->status == 200 && r->body.find("\"Status\":\"OK\"") != std::string::npos)
                ++(i % 2 ? reads : debits);
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(debits.load(), 4);
    EXPECT_EQ(reads.load(), 4);
    // Four debits of 100 from 1000.
    EXPECT_EQ(s.Coins(p), 600);
}

// The stored balances follow every row of the ledger; one that strays from it (an operator's
// hand, a restore of one table) is set from the ledger when a server starts on the database.
TEST(Wallet, StoredBalancesFollowTheLedgerAndAreMendedFromItAtStart) {
    TestServer s;
    Player p = s.SignUp("9100000006"), q = s.SignUp("9100000007");
    for (int i = 0; i < 3; ++i) {
        Entry e = NewEntry(s, p, 100, 1);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
    }
    // Leaves q with 750, and the refused 5000 after it must change neither the ledger nor the
    // stored balance.
    ASSERT_EQ(AddCoins(s, q, 250, 0, "Lost", 0, 0, false).Status(), "OK");
    EXPECT_EQ(AddCoins(s, q, 5000, 0, "Too much", 0, 0, false).Status(), "InsufficientBalance");
    // A second connection to the running server's database, used both to compare and to do the
    // damage.
    auto db = Database::Open(s.DatabaseAddress());
    EXPECT_TRUE(Wallet::CompareWithLedger(*db).empty());
    EXPECT_EQ(s.Coins(p), 700);
    EXPECT_EQ(s.Coins(q), 750);

    // Changes the stored balance without a ledger row: 700 + 777 gives the 1477 found below.
    db->Prepare("UPDATE balances SET amount = amount + 777 WHERE user_id = ?").Bind(p.userId).Run();
    // Two faults for q: the coin balance goes missing, then a rupee balance of 50 appears with no
    // ledger row behind it. The delete comes first, as it would take the new row with it.
    db->Prepare("DELETE FROM balances WHERE user_id = ?").Bind(q.userId).Run();
    db->Prepare("INSERT INTO balances (user_id, game_type, amount) VALUES (?, 1, 50)").Bind(q.userId).Run();
    const auto found = Wallet::CompareWithLedger(*db);
    // One finding for p and two for q. The checks below rely on their order: p first, then q's
    // game type 0, then 1.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].userId, p.userId);
    EXPECT_EQ(found[0].ledger, 700);
    EXPECT_EQ(found[0].stored, 1477);
    EXPECT_EQ(found[1].gameType, 0);
    EXPECT_EQ(found[1].ledger, 750);
    EXPECT_EQ(found[1].stored, 0) << "a missing balance reads as none";
    EXPECT_EQ(found[2].gameType, 1);
    EXPECT_EQ(found[2].ledger, 0) << "a balance without a ledger";
    EXPECT_EQ(s.Coins(p), 1477) << "the answer reads the stored balance";

    {
        // The inner scope ends the second server before the comparison. The first one keeps
        // running throughout, and its answers afterwards show the mended balances.
        GameServerOptions options;
        options.dbPath = s.DatabaseAddress();
        GameServer restarted(std::move(options));  // the check runs as it opens the database
    }
    EXPECT_TRUE(Wallet::CompareWithLedger(*db).empty());
    EXPECT_EQ(s.Coins(p), 700);
    EXPECT_EQ(s.Coins(q), 750);
    EXPECT_EQ(s.Coins(q, 1), 0);
}

TEST(Wallet, LossBonusOnlyWhenTheServerCountedTheLosses) {
    ServerSettings settings;
    // Three losses in a row make the bonus due, which keeps the loops below short.
    settings.lossBonusLimit = 3;
    TestServer s(7, settings);
    Player p = s.SignUp("9100000002");
    // Three refusals on a fresh account: a bonus of the right size with no losses behind it, a
    // bonus of another size, and a win that the client claims for itself.
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", 0, 0, true).Status(), "BonusNotDue");
    EXPECT_EQ(AddCoins(s, p, 5000, 1, "Bonus", 0, 0, true).Status(), "CreditRefused");
    EXPECT_EQ(AddCoins(s, p, 500, 1, "Seen Game Won", 0, 0, false).Status(), "CreditRefused");

    // Three Seen games lost through a failed quiz: nothing won, each counts.
    std::int64_t last = 0;
    for (int i = 0; i < 3; ++i) {
        Entry e = NewEntry(s, p, 100, 1);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        // Asked after the stake but before the result, so the game in progress does not count yet:
        // no loss at i = 0 and one at i = 1, both short of three.
        if (i < 2) {
            EXPECT_EQ(AddCoins(s, p, 500, 1, "Bonus", e.id, 0, true).Status(), "BonusNotDue");
        }
        Answer q = Submit(s, p, e.id, false);
        ASSERT_EQ(q.Status(), "OK");
        EXPECT_EQ(q.Result()["userNumber"]["AmountWon"].GetInt(), 0);
        EXPECT_EQ(q.Result()["userNumber"]["GameCategory"].GetInt(), 1);
        // The claim below names the game that completed the run.
        last = e.id;
    }
    Answer bonus = AddCoins(s, p, 500, 1, "Bonus", last, 0, true);
    ASSERT_EQ(bonus.Status(), "OK") << bonus.body;
    // 500 is asked for, but three stakes of 100 were lost, so 300 is credited and the balance is
    // back at 1000.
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

// The payment page over real HTTP, as the client's web view walks it: the address with its
// ticket comes from the signed-in player's session.
class PaymentPage {
public:
    // Asks for the address first, since the ticket in it is needed for everything after: form is
    // the query part, posted back with each step, and page is the answer to the first showing. The
    // object keeps a reference to the server, which must outlive it.
    PaymentPage(TestServer& server, const Player& p, int amount) : s(server) {
        url = PaymentPageUrl(s, p, amount);
        form = PageForm(url);
        page = s.Get(url);
    }
    // Makes the server send a code to the account's number; the test then reads it with LastOtp.
    Answer Send() { return s.PostForm("/admin/pay.aspx", form + "&step=send"); }
    // Posts the code with the same id, amount and ticket. The page answers 200 when it shows
    // itself again and 303 when it sends the browser on to the success page.
    Answer Pay(const std::string& code) { return s.PostForm("/admin/pay.aspx", form + "&step=pay&otp=" + code); }

    TestServer& s;
    std::string url;
    std::string form;
    Answer page;
};

TEST(Wallet, PaymentPageCreditsOnceAndOnlyWithTheCodeSentToTheAccountsNumber) {
    TestServer s;
    const std::string number = "9100000003";
    Player p = s.SignUp(number);
    s.DeclareAge(p);
    // Saved now, because LastOtp will give the page's own code once that has been sent.
    const std::string signInCode = s.LastOtp(number);
    PaymentPage page(s, p, 250);
    // rfind with position 0 only matches at the start, so this is a test of the prefix.
    ASSERT_EQ(page.url.rfind("/admin/pay.aspx?id=" + Id(p.userId) + "&amount=250&ticket=", 0), 0u) << page.url;
    ASSERT_EQ(page.page.http, 200);
    // The character reference is the rupee sign, so this looks for the amount as the page shows
    // it.
    EXPECT_NE(page.page.body.find("&#8377;250"), std::string::npos);
    EXPECT_NE(page.page.body.find("******0003"), std::string::npos) << "the account's number, masked";
    EXPECT_EQ(page.page.body.find(number), std::string::npos);
    std::string before = s.Digest();
    EXPECT_EQ(s.Get(page.url).http, 200);
    EXPECT_EQ(s.Digest(), before) << "showing the page stores nothing";

    // No code sent yet, or a wrong one: nothing is credited.
    EXPECT_EQ(page.Pay("").http, 200);
    EXPECT_EQ(page.Pay(signInCode).http, 200) << "the sign-in code is not the page's";
    EXPECT_EQ(s.Coins(p, 1), 0);

    Answer sent = page.Send();
    ASSERT_EQ(sent.http, 200);
    EXPECT_NE(sent.body.find("id=\"otp\""), std::string::npos);
    const std::string code = s.LastOtp(number);
    // Were the two codes equal, the refusal of the sign-in code above would have shown nothing.
    ASSERT_NE(code, signInCode);
    EXPECT_EQ(code.size(), 8u);
    Answer paid = page.Pay(code);
    EXPECT_EQ(paid.http, 303);
    EXPECT_NE(paid.location.find("PaySuccess"), std::string::npos) << paid.location;
    EXPECT_EQ(s.Get(paid.location).http, 200);
    EXPECT_EQ(s.Coins(p, 1), 250);
    // The payment goes to the rupee wallet and leaves the coins at the joining bonus.
    EXPECT_EQ(s.Coins(p, 0), 1000);

    // Submitted again (Pay pressed twice, a reload), even after the ticket expired: the success
    // page again, no second credit.
    EXPECT_EQ(page.Pay(code).http, 303);
    s.Advance(3600);
    // Even a request for a new code leads to the success page once the ticket has been paid.
    EXPECT_EQ(page.Send().http, 303);
    EXPECT_EQ(s.Coins(p, 1), 250);
    // The ticket is bound to its account and amount.
    PaymentPage another(s, p, 250);
    std::string tampered = another.form;
    tampered.replace(tampered.find("amount=250"), 10, "amount=9999");
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", tampered + "&step=send").http, 403);
    EXPECT_EQ(s.Coins(p, 1), 250);
}

TEST(Wallet, APaymentTicketIsTheSignedInPlayersOwnAndShortLived) {
    TestServer s;
    Player owner = s.SignUp("9100000004");
    s.DeclareAge(owner);
    Player other = s.SignUp("9100000005");
    // Kept to show later that no newer code reached this player.
    const std::string othersCode = s.LastOtp("9100000005");
    // Another player's session asks for the owner's page: refused.
    EXPECT_EQ(
        s.PostJson("/admin/api/Payment/GetTicket", "{\"UserId\":" + Id(owner.userId) + ",\"Amount\":100}", other.token)
            .http,
        403);
    EXPECT_EQ(s.PostJson("/admin/api/Payment/GetTicket", "{\"UserId\":" + Id(owner.userId) + ",\"Amount\":100}").http,
              401);
    // Nor does the other player's ticket open the owner's page.
    const std::string othersForm = PageForm(PaymentPageUrl(s, other, 100));
    std::string swapped = othersForm;
    // Replaces all up to the first '&', which is the id field, and leaves the other player's
    // amount and ticket as they were.
    swapped.replace(0, swapped.find('&'), "id=" + Id(owner.userId));
    EXPECT_EQ(s.Get("/admin/pay.aspx?" + swapped).http, 403);

    PaymentPage page(s, owner, 100);
    ASSERT_EQ(page.Send().http, 200);
    EXPECT_EQ(s.LastOtp("9100000005"), othersCode) << "the code goes to the owner's number only";
    EXPECT_EQ(page.Pay(s.LastOtp("9100000004")).http, 303);
    EXPECT_EQ(s.Coins(owner, 1), 100);
    EXPECT_EQ(s.Coins(other, 1), 0);

    // A ticket lives for minutes, and only as long as the session that asked for it.
    PaymentPage late(s, owner, 100);
    // One second more than a quarter of an hour, by which time the ticket has run out for showing
    // the page as well as for sending a code.
    s.Advance(901);
    EXPECT_EQ(s.Get(late.url).http, 403);
    EXPECT_EQ(late.Send().http, 403);
    // The code is sent before the sign-out, so both ticket and code are good until then and the
    // refusal can only come from the ended session.
    PaymentPage signedOut(s, owner, 100);
    ASSERT_EQ(signedOut.Send().http, 200);
    const std::string code = s.LastOtp("9100000004");
    ASSERT_EQ(s.PostForm("/admin/api/user/Logout", "UserId=" + Id(owner.userId), owner.token).Status(), "OK");
    // Read after the sign-out and before the attempt, so that the comparison covers just the
    // refused payment.
    const std::string ledger = s.Ledger();
    EXPECT_EQ(signedOut.Pay(code).http, 403);
    EXPECT_EQ(s.Get(signedOut.url).http, 403);
    EXPECT_EQ(s.Ledger(), ledger);
}

TEST(Wallet, PaymentPageRefusesGuestsOddAmountsAndAddressesWithoutATicket) {
    TestServer s;
    Player p = s.SignUp("9100000006");
    s.DeclareAge(p);
    Player guest = s.Guest("guest-device-pay1");
    // The amount is kept as raw JSON text, which allows a fraction or a quoted string beside whole
    // numbers. The rows test both sides of each limit: 9 and 50001 are refused, 10 and 50000
    // accepted. The guest asks for a valid 100, so that the 403 is due to the account alone.
    const struct {
        const Player* player;
        std::string amount;
        int http;
    } tickets[] = {
        {&guest, "100", 403}, {&p, "9", 400},    {&p, "50001", 400}, {&p, "-5", 400},
        {&p, "12.5", 400},    {&p, "\"\"", 400}, {&p, "10", 200},    {&p, "50000", 200},
    };
    for (const auto& c : tickets) {
        Answer a = s.PostJson("/admin/api/Payment/GetTicket",
                              "{\"UserId\":" + Id(c.player->userId) + ",\"Amount\":" + c.amount + "}", c.player->token);
        EXPECT_EQ(a.http, c.http) << c.amount << " " << a.body;
    }
    // Without a valid ticket the page says nothing of any account, not even whether it exists.
    const std::string form = PageForm(PaymentPageUrl(s, p, 100));
    // Still begins with "ticket=", which takes indexes 0 to 6, so index 10 below is the fourth
    // character of the value.
    const std::string ticket = form.substr(form.find("ticket="));
    // No ticket, an empty one, one with a single character changed, then the real ticket with
    // another amount, a guest's id and an id that does not exist. The changed character becomes
    // 'a', or 'b' if it was 'a' already, so it is sure to differ.
    const std::string refused[] = {
        "id=" + Id(p.userId) + "&amount=100",
        "id=" + Id(p.userId) + "&amount=100&ticket=",
        "id=" + Id(p.userId) + "&amount=100&" + std::string(ticket).replace(10, 1, ticket[10] == 'a' ? "b" : "a"),
        "id=" + Id(p.userId) + "&amount=200&" + ticket,
        "id=" + Id(guest.userId) + "&amount=100&" + ticket,
        "id=424242&amount=100&" + ticket,
    };
    for (const auto& query : refused) {
        Answer a = s.Get("/admin/pay.aspx?" + query);
        EXPECT_EQ(a.http, 403) << query;
        EXPECT_EQ(a.body.find("id=\"account\""), std::string::npos) << query;
        // These are the last four digits of p's number, which the page shows when the ticket is
        // valid.
        EXPECT_EQ(a.body.find("0006"), std::string::npos) << query;
        // The whole body is compared with the answer for an unknown account, so any difference in
        // wording would show.
        EXPECT_EQ(a.body, s.Get("/admin/pay.aspx?id=424242&amount=100").body) << "the same for every account";
        EXPECT_EQ(s.PostForm("/admin/pay.aspx", query + "&step=send").http, 403) << query;
    }
    // The unaltered form still opens the page, so the refusals above come from the alterations and
    // not from a spent ticket.
    EXPECT_EQ(s.Get("/admin/pay.aspx?" + form).http, 200);
    // The ticket was issued for 100, yet the answer is 400 and not 403: an amount out of range is
    // reported as such before the ticket is held against it.
    EXPECT_EQ(s.Get("/admin/pay.aspx?id=" + Id(p.userId) + "&amount=9&" + ticket).http, 400);
    EXPECT_EQ(s.Coins(guest, 1), 0);
}

}  // namespace
}  // namespace vserver::test
