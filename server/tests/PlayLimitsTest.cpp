// Limits and breaks a player sets on rupee play, held at every rupee stake and payment.
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

#include <regex>

namespace vserver::test {
namespace {

const std::string base = "/admin/api/Play/";

// The amount goes out as a bare JSON number with no check here, so a test can send 9, -5 or
// 1000001 and see the server's own refusal. UserId and token come from separate fields of the
// player, which lets a test pair one player's id with another's token.
Answer SetLimit(TestServer& s, const Player& p, const std::string& kind, const std::string& period, long amount) {
    return s.PostJson(base + "SetLimit",
                      "{\"UserId\":" + Id(p.userId) + ",\"Kind\":\"" + kind + "\",\"Period\":\"" + period +
                          "\",\"Amount\":" + std::to_string(amount) + "}",
                      p.token);
}

Answer TakeBreak(TestServer& s, const Player& p, const std::string& kind, const std::string& length) {
    return s.PostJson(base + "TakeBreak",
                      "{\"UserId\":" + Id(p.userId) + ",\"Kind\":\"" + kind + "\",\"Length\":\"" + length + "\"}",
                      p.token);
}

// The extra text is spliced in just before the closing brace, so it has to begin with its own
// comma, as in ,"Since":"yesterday".
Answer Limits(TestServer& s, const Player& p, const std::string& extra = "") {
    return s.PostJson(base + "GetLimits", "{\"UserId\":" + Id(p.userId) + extra + "}", p.token);
}

// Adds cash through the payment page: the HTTP status of the last step (303 paid, 403 refused).
int Deposit(TestServer& s, const Player& p, const std::string& number, int amount, std::string* page = nullptr) {
    // The same form text serves as the query of the page and as the start of both posts, so every
    // step speaks of the same payment.
    const std::string form = PageForm(PaymentPageUrl(s, p, amount));
    Answer shown = s.Get("/admin/pay.aspx?" + form);
    if (page) *page = shown.body;
    // A refused player is stopped at the first page: no code is asked for, and the page handed
    // back is the refusal itself.
    if (shown.http != 200) return shown.http;
    // The send step has to come before the pay step, whose body reads the last code sent to this
    // number.
    s.PostForm("/admin/pay.aspx", form + "&step=send");
    Answer paid = s.PostForm("/admin/pay.aspx", form + "&step=pay&otp=" + s.LastOtp(number));
    if (page) *page = paid.body;
    return paid.http;
}

// Pays a rupee entry's stake and leaves its quiz unplayed, so it is all loss.
Answer Stake(TestServer& s, const Player& p, int amount) {
    // Each call makes a new entry, so repeated stakes are separate payments. The last argument 1,
    // here and in AddCoins, makes it rupee play; the coin entries in these tests pass 0 or leave
    // it out.
    Entry e = NewEntry(s, p, amount, 1, 1);
    return AddCoins(s, p, amount, 0, "Seen Game Played", e.id, 0, false, 1);
}

// Breaks run for months: tokens that outlive them.
ServerSettings LongTokens() {
    ServerSettings settings;
    settings.tokenLifetimeSeconds = 10 * 366 * 86400;
    return settings;
}

// Members are initialized in the order they are declared: signing up needs both the server and the
// number, so those two stay above the player. The age is declared before the deposit because a
// payment without it is refused. The deposit's status is not checked here.
struct Funded {
    TestServer s{7, LongTokens()};
    std::string number = "9400000001";
    Player p = s.SignUp(number);
    Funded(int cash = 5000) {
        s.DeclareAge(p);
        Deposit(s, p, number, cash);
    }
};

TEST(PlayLimits, EachLossLimitRefusesTheStakeThatWouldPassIt) {
    // The test clock starts on Wednesday 2026-12-23 at 10:00 UTC.
    struct Case {
        const char* period;
        const char* resetsAt;
    };
    for (const Case& c : {Case{"Day", "2026-12-24T00:00:00"}, Case{"Week", "2026-12-28T00:00:00"},
                          Case{"Month", "2027-01-01T00:00:00"}}) {
        // A new server for each period, so that stakes counted in one case cannot use up the limit
        // of the next.
        Funded f;
        // With a limit of 250, stakes of 100 bring the loss to 100 and then 200. A third would
        // make 300, so it is refused, and Used reports the 200 already lost without the refused
        // stake.
        ASSERT_EQ(SetLimit(f.s, f.p, "Loss", c.period, 250).Status(), "OK");
        EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "OK");
        EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "OK");
        const std::string ledger = f.s.Ledger();
        Answer refused = Stake(f.s, f.p, 100);
        EXPECT_EQ(refused.Status(), "LossLimit") << c.period;
        EXPECT_EQ(std::string(refused.Result()["Period"].GetString()), c.period);
        EXPECT_EQ(refused.Result()["Used"].GetInt(), 200);
        EXPECT_EQ(refused.Result()["Amount"].GetInt(), 250);
        EXPECT_EQ(std::string(refused.Result()["ResetsAt"].GetString()), c.resetsAt);
        EXPECT_EQ(f.s.Ledger(), ledger) << "a refused stake pays nothing";
        // Coins are not rupees: coin play goes on.
        Entry coins = NewEntry(f.s, f.p, 100, 1, 0);
        EXPECT_EQ(AddCoins(f.s, f.p, 100, 0, "Seen Game Played", coins.id, 0, false).Status(), "OK");
        if (std::string(c.period) == "Day") {
            // From 10:00, 14 hours lead to exactly 00:00 on the 24th, the moment given as
            // ResetsAt, so the boundary itself already belongs to the new day.
            f.s.Advance(14 * 3600);  // past midnight: a new day's share
            EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "OK");
        }
    }
}

TEST(PlayLimits, EachDepositLimitRefusesThePaymentThatWouldPassIt) {
    for (const char* period : {"Day", "Week", "Month"}) {
        Funded f(0);
        ASSERT_EQ(SetLimit(f.s, f.p, "Deposit", period, 300).Status(), "OK");
        // Against 300, the first 200 passes, a second 200 would make 400 and is refused, and 100
        // then makes exactly 300 and passes. That last payment also shows that the refused one
        // used up none of the limit.
        EXPECT_EQ(Deposit(f.s, f.p, f.number, 200), 303) << period;
        std::string page;
        EXPECT_EQ(Deposit(f.s, f.p, f.number, 200, &page), 403) << period;
        EXPECT_NE(page.find("data-status=\"DepositLimit\""), std::string::npos) << page;
        EXPECT_NE(page.find("resets at"), std::string::npos) << page;
        EXPECT_EQ(f.s.Coins(f.p, 1), 200);
        EXPECT_EQ(Deposit(f.s, f.p, f.number, 100), 303) << "up to the limit is allowed";
    }
}

TEST(PlayLimits, LoweringCountsAtOnceRaisingOrRemovingAfterADay) {
    Funded f;
    ASSERT_EQ(SetLimit(f.s, f.p, "Loss", "Day", 300).Status(), "OK");
    ASSERT_EQ(Stake(f.s, f.p, 200).Status(), "OK");
    // Raised: the old limit holds for 24 hours.
    Answer raised = SetLimit(f.s, f.p, "Loss", "Day", 2000);
    ASSERT_EQ(raised.Status(), "OK");
    // The reference points into the JSON held by the raised answer, which must outlive it. The
    // entry is found by position, so a change in the order of the Limits array breaks these
    // checks.
    const auto& day = raised.Result()["Limits"][3];  // Loss, Day
    EXPECT_EQ(day["Amount"].GetInt(), 300);
    EXPECT_EQ(day["PendingAmount"].GetInt(), 2000);
    EXPECT_EQ(std::string(day["PendingFrom"].GetString()), "2026-12-24T10:00:00");
    // 200 lost plus 200 more is 400: over the old 300, though well under the pending 2000.
    EXPECT_EQ(Stake(f.s, f.p, 200).Status(), "LossLimit");
    // The clock now reads 09:59:59 on the 24th. The day's loss is back at zero, so a stake of 500
    // can only be refused by the old limit of 300; one second later the limit of 2000 lets it
    // through.
    f.s.Advance(24 * 3600 - 1);  // a new day, the raise not yet due
    EXPECT_EQ(Stake(f.s, f.p, 500).Status(), "LossLimit");
    f.s.Advance(1);
    EXPECT_EQ(Stake(f.s, f.p, 500).Status(), "OK");

    // Lowered: at once.
    ASSERT_EQ(SetLimit(f.s, f.p, "Loss", "Day", 100).Status(), "OK");
    EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "LossLimit");
    // Removed: like a raise, after a day.
    Answer removed = SetLimit(f.s, f.p, "Loss", "Day", 0);
    // Zero stands for removal and is accepted although the smallest limit is 10. Until the removal
    // falls due, the limit of 100 is still the one reported and enforced.
    EXPECT_EQ(removed.Result()["Limits"][3]["Amount"].GetInt(), 100);
    f.s.Advance(24 * 3600 - 1);
    EXPECT_EQ(Stake(f.s, f.p, 200).Status(), "LossLimit");
    f.s.Advance(1);
    EXPECT_EQ(Stake(f.s, f.p, 200).Status(), "OK");
    // Once the change has taken effect, nothing is left pending.
    EXPECT_TRUE(Limits(f.s, f.p).Result()["Limits"][3]["PendingAmount"].IsNull());
}

TEST(PlayLimits, ValuesOutsideTheirRangeAreRefusedWithTheRangeNamed) {
    Funded f;
    // Taken before the first bad request and compared after the last, so a refused value that was
    // stored anyway would show. The comparison comes before the second sign-up, which adds a
    // record of its own.
    const std::string before = f.s.StateOfRecord();
    struct Case {
        Answer answer;
        const char* range;
    };
    // All six requests are sent while this array is being built; the loop below only inspects the
    // answers. 9 and 1000001 lie one step outside the range on either side.
    const Case cases[] = {
        {SetLimit(f.s, f.p, "Loss", "Day", 9), "10..1000000"},
        {SetLimit(f.s, f.p, "Deposit", "Month", 1000001), "10..1000000"},
        {SetLimit(f.s, f.p, "Deposit", "Week", -5), "10..1000000"},
        {f.s.PostJson(base + "SetReminder", "{\"UserId\":" + Id(f.p.userId) + ",\"Minutes\":20}", f.p.token),
         "0 (off), 15, 30 or 60"},
        {TakeBreak(f.s, f.p, "CoolOff", "3d"), "24h, 7d or 6w"},
        {TakeBreak(f.s, f.p, "SelfExclusion", "1m"), "6m, 1y or 5y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.http, 400) << c.answer.body;
        EXPECT_EQ(c.answer.Status(), "LimitOutOfRange") << c.answer.body;
        EXPECT_NE(c.answer.body.find(c.range), std::string::npos) << c.answer.body;
    }
    // An unknown kind or period has no range to name, so only the 400 is expected here.
    EXPECT_EQ(SetLimit(f.s, f.p, "Losses", "Day", 100).http, 400);
    EXPECT_EQ(SetLimit(f.s, f.p, "Loss", "Year", 100).http, 400);
    EXPECT_EQ(f.s.StateOfRecord(), before);
    // Another player's limits are not this token's to read or set.
    Player other = f.s.SignUp("9400000002");
    // The id is the other player's and the token the first player's: a valid session for the wrong
    // account gives 403.
    EXPECT_EQ(SetLimit(f.s, Player{other.userId, f.p.token, ""}, "Loss", "Day", 100).http, 403);
    EXPECT_EQ(Limits(f.s, Player{other.userId, f.p.token, ""}).http, 403);
}

TEST(PlayLimits, ABreakEndsRupeeStakesAndPaymentsAndCannotBeShortened) {
    struct Case {
        const char* kind;
        const char* length;
        const char* status;
        std::int64_t seconds;
    };
    for (const Case& c :
         {Case{"CoolOff", "24h", "CoolingOff", 24 * 3600}, Case{"SelfExclusion", "6m", "SelfExcluded", 181 * 86400}}) {
        Funded f;
        Answer taken = TakeBreak(f.s, f.p, c.kind, c.length);
        ASSERT_EQ(taken.Status(), "OK") << taken.body;
        Answer refused = Stake(f.s, f.p, 100);
        EXPECT_EQ(refused.Status(), c.status);
        EXPECT_TRUE(refused.Result().HasMember("Until"));
        std::string page;
        // The payment page must give the same status as the refused stake, so both paths have to
        // consult the same break.
        EXPECT_EQ(Deposit(f.s, f.p, f.number, 100, &page), 403);
        EXPECT_NE(page.find(std::string("data-status=\"") + c.status + "\""), std::string::npos);
        // Nothing undoes it: not a shorter one, not removing every limit.
        const std::string longer = std::string(c.kind) == "CoolOff" ? "7d" : "5y";
        const std::string shorter = c.length;
        // Lengthening a running break is accepted, while going back to the first length answers
        // BreakInForce. The longer value is picked within the same kind, because each kind has its
        // own list of lengths.
        ASSERT_EQ(TakeBreak(f.s, f.p, c.kind, longer).Status(), "OK");
        EXPECT_EQ(TakeBreak(f.s, f.p, c.kind, shorter).Status(), "BreakInForce");
        f.s.Advance(c.seconds);
        EXPECT_EQ(Stake(f.s, f.p, 100).Status(), c.status) << "the longer break still holds";
        Entry coins = NewEntry(f.s, f.p, 100, 1, 0);
        EXPECT_EQ(AddCoins(f.s, f.p, 100, 0, "Seen Game Played", coins.id, 0, false).Status(), "OK")
            << "coin play is not rupee play";
    }
    // A self-exclusion of 6 months ends on the same day six months on, and then play resumes.
    Funded f;
    ASSERT_EQ(TakeBreak(f.s, f.p, "SelfExclusion", "6m").Status(), "OK");
    EXPECT_EQ(std::string(Limits(f.s, f.p).Result()["ExcludedUntil"].GetString()), "2027-06-23T10:00:00");
    // Six calendar months from 23 December are 31+31+28+31+30+31 = 182 days. One second before
    // that the stake is still refused, and at the very moment of ExcludedUntil it is accepted.
    f.s.Advance(182 * 86400 - 1);
    EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "SelfExcluded");
    f.s.Advance(1);
    EXPECT_EQ(Stake(f.s, f.p, 100).Status(), "OK");
}

TEST(PlayLimits, RupeePlayAndDepositsWaitForTheAgeDeclarationWhichKeepsItsFirstTime) {
    // Funded is not used here, since it declares the age at once.
    TestServer s{7, LongTokens()};
    const std::string number = "9400000009";
    Player p = s.SignUp(number);
    EXPECT_TRUE(Limits(s, p).Result()["AgeDeclaredAt"].IsNull());
    // Without it: no rupee stake and no payment page, each with its own status; coins play on.
    const std::string before = s.Ledger();
    Answer stake = Stake(s, p, 100);
    EXPECT_EQ(stake.Status(), "AgeNotDeclared") << stake.body;
    EXPECT_NE(std::string(stake.json["Message"].GetString()).find("18"), std::string::npos);
    std::string page;
    EXPECT_EQ(Deposit(s, p, number, 500, &page), 403);
    EXPECT_NE(page.find("data-status=\"AgeNotDeclared\""), std::string::npos) << page;
    EXPECT_EQ(s.Ledger(), before);
    Entry coins = NewEntry(s, p, 100, 1, 0);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", coins.id, 0, false, 0).Status(), "OK");
    // A "False" is no declaration.
    auto update = [&](const char* age) {
        return s.PostForm("/admin/api/user/UpdateUser", "UserId=" + Id(p.userId) + "&Age=" + age, p.token);
    };
    // The update itself succeeds; only its value keeps it from counting as a declaration.
    ASSERT_EQ(update("False").Status(), "OK");
    EXPECT_EQ(Stake(s, p, 100).Status(), "AgeNotDeclared");

    ASSERT_EQ(update("True").Status(), "OK");
    // The second declaration arrives at 11:00, yet AgeDeclaredAt must still say 10:00:00.
    s.Advance(3600);
    ASSERT_EQ(update("True").Status(), "OK");
    EXPECT_EQ(std::string(Limits(s, p).Result()["AgeDeclaredAt"].GetString()), "2026-12-23T10:00:00");
    ASSERT_EQ(Deposit(s, p, number, 500), 303);
    ASSERT_EQ(Stake(s, p, 100).Status(), "OK");
    // The stake is made at 11:00, after the 10:30 given as Since, so its 100 counts as lost. The
    // deposit of 500 made at the same time is no winnings and stays out of the net.
    Answer session = Limits(s, p, ",\"Since\":\"2026-12-23T10:30:00\"");
    EXPECT_EQ(session.Result()["SessionNet"].GetInt(), -100);
    EXPECT_EQ(Limits(s, p, ",\"Since\":\"yesterday\"").http, 400);
}

}  // namespace
}  // namespace vserver::test
