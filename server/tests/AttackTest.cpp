// The server against a modified client: each test is an attack, over real HTTP on loopback,
// and checks the sound outcome and that the ledger holds what it must.
#include "server/game/Base64.h"
#include "server/game/Pictures.h"
#include "server/game/RewardTable.h"
#include "server/tests/GameFlow.h"
#include "server/tests/RawClient.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace vserver::test {
namespace {

using namespace std::chrono_literals;

// Begins with '&' so that it can follow a MobileNo field.
const std::string device = "&DeviceType=ANDROID&DeviceToken=dev-00000001&IsPlayStore=false";
const std::string loginPath = "/admin/api/user/Login";

// The identifier goes into the body unescaped. Callers rely on that to send escapes such as "%0A"
// that the server decodes, so a value with special characters must arrive here already encoded.
std::string GuestForm(const std::string& deviceId, const std::string& secret = "") {
    return "MobileNo=&DeviceType=ANDROID&DeviceToken=" + deviceId +
           "&IsPlayStore=false&IsGuest=True&DeviceSecret=" + secret;
}

// Puts the five black numbers in slots 0 to 4 and the red one in slot 5, the layout that Reward
// below depends on.
std::array<int, 6> SeenCombination(TestServer& s, const Player& p) {
    Answer a = s.Get("/admin/api/WinningNumber/GetSeenWinningNumber", p.token);
    const auto& r = a.Result();
    return {r["B1"].GetInt(), r["B2"].GetInt(), r["B3"].GetInt(), r["B4"].GetInt(), r["B5"].GetInt(), r["R1"].GetInt()};
}

// Works out what an entry should pay. Black numbers match in any position but never against the
// red slot. With winning numbers 1 2 3 4 5 and red 6, an entry of 5 9 1 10 11 and red 6 has two
// black matches and one red, and RewardTable turns those into coins for the stake.
int Reward(const Entry& e, const std::array<int, 6>& winning, int stake) {
    int matches = 0;
    for (int b : e.black) matches += std::count(winning.begin(), winning.begin() + 5, b) > 0 ? 1 : 0;
    return RewardTable::Reward(matches, e.red == winning[5] ? 1 : 0, stake);
}

Answer SaveSet(TestServer& s, const Player& p, std::int64_t contest, int mine) {
    return s.PostJson("/admin/api/Contest/SaveContest",
                      "{\"ContestId\":" + Id(contest) + ",\"MyUserNo\":" + Id(mine) + "}", p.token);
}

// Escapes everything but ASCII letters and digits. Base64 text needs this because the server's
// form decoder reads a bare '+' as a space.
std::string UrlEncode(const std::string& text) {
    std::string out;
    // The loop variable is unsigned so that a byte such as 0xE0 prints as "%E0". A negative char
    // would be widened to "FFFFFFE0" and no longer fit the buffer, which holds '%', two digits and
    // the terminating zero.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        out += plain ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    return out;
}

// Standard error written to a file while it lives.
class StderrCapture {
public:
    // The process id in the name keeps test processes that run side by side from writing to one
    // file.
    StderrCapture() : path(std::filesystem::temp_directory_path() / ("vandrel-stderr-" + std::to_string(::getpid()))) {
        // Text still buffered belongs to the real standard error and has to leave before
        // descriptor 2 is redirected.
        std::fflush(stderr);
        saved = ::dup(2);
        // Truncating drops what an earlier process with the same id may have left, so Text returns
        // this capture alone.
        int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~StderrCapture() {
        Restore();
        std::filesystem::remove(path);
    }
    // Ends the capture before reading: Restore flushes what is still buffered into the file.
    // Output after this call goes to the real standard error again.
    std::string Text() {
        Restore();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Restore() {
        // A negative value means already restored. The destructor can therefore run after Text
        // without closing a descriptor twice.
        if (saved < 0) return;
        // Has to happen while descriptor 2 still points at the file, or the last lines would land
        // on the console.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }
    std::filesystem::path path;
    int saved = -1;
};

TEST(Attack, LookingAtSeenNumbersBeforePayingShowsNothing) {
    ServerSettings settings;
    settings.joiningBonus = 1000000;
    TestServer s(3, settings);
    Player p = s.SignUp("9300000001");
    auto winning = SeenCombination(s, p);
    const auto unknown = [](const Entry& e) { return e.id != 0 && e.black == std::array<int, 5>{} && e.red == 0; };
    // The play: pay 100 for a look, and stake 1000 on the same numbers only when the look wins.
    int looks = 0, winningLooks = 0, bets = 0, betsWon = 0;
    std::int64_t lookCost = 0, betGain = 0;
    while (winningLooks < 10 && looks < 2000) {
        Entry look = NewEntry(s, p, 100, 1);
        ASSERT_TRUE(unknown(look)) << "an unpaid entry has no numbers";
        ASSERT_TRUE(unknown(NewEntry(s, p, 100, 1))) << "nor when asked again";
        ASSERT_TRUE(unknown(NewEntry(s, p, 1000, 1, 1))) << "nor in the other wallet";
        ASSERT_TRUE(unknown(EntryDetail(s, p, look.id))) << "nor in its detail";
        std::int64_t before = s.Coins(p);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", look.id, 0, false).Status(), "OK");
        look = EntryDetail(s, p, look.id);
        ASSERT_FALSE(unknown(look)) << "paying drew them";
        ++looks;
        ASSERT_EQ(Submit(s, p, look.id, true).Status(), "OK");
        lookCost += before - s.Coins(p);
        if (Reward(look, winning, 100) == 0) continue;
        ++winningLooks;
        Entry bet = NewEntry(s, p, 1000, 1);
        ASSERT_TRUE(unknown(bet));
        before = s.Coins(p);
        ASSERT_EQ(AddCoins(s, p, 1000, 0, "Seen Game Played", bet.id, 0, false).Status(), "OK");
        bet = EntryDetail(s, p, bet.id);
        EXPECT_NE(bet.black, look.black) << "the bet's numbers are its own draw";
        ASSERT_EQ(Submit(s, p, bet.id, true).Status(), "OK");
        ++bets;
        betsWon += Reward(bet, winning, 1000) > 0 ? 1 : 0;
        betGain += s.Coins(p) - before;
    }
    std::printf("looks %d (%d won, cost %lld), bets after a winning look %d, won %d, gain %lld\n", looks, winningLooks,
                static_cast<long long>(lookCost), bets, betsWon, static_cast<long long>(betGain));
    EXPECT_EQ(bets, 10);
    EXPECT_LT(betsWon, bets) << "a winning look says nothing of the next entry";
    EXPECT_LT(betGain - lookCost, 0) << "the play costs what chance says";
}

// Without a seed two servers started alike share no chance: the questions anyone may fetch
// tell nothing of the draws.
TEST(Attack, TheGameChanceCannotBeReplayed) {
    const auto unseeded = [](GameServerOptions& o) { o.seed.reset(); };
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        TestServer s(0, {}, unseeded);
        std::string seen;
        for (int i = 0; i < 5; ++i) seen += s.Get("/admin/api/Question/GetQuestion").body;
        seen += s.Get("/admin/api/WinningNumber/GetBlindWinningNumber").body;
        runs.push_back(seen);
    }
    EXPECT_NE(runs[0], runs[1]);
    // A seeded server repeats itself exactly: what a seed is for, and why it needs a flag.
    TestServer a(5), b(5);
    EXPECT_EQ(a.Get("/admin/api/Question/GetQuestion").body, b.Get("/admin/api/Question/GetQuestion").body);
}

// Plays ten contests and checks that the outcome shows only once the stake is paid and the third
// set is in. Even ten losses cost 1000 coins, which the joining bonus covers.
TEST(Attack, PayingOnlyTheContestsAnnouncedAsWonIsImpossible) {
    TestServer s(5);
    Player p = s.SignUp("9300000002");
    const std::string create = "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":0}";
    int won = 0, lost = 0;
    for (int round = 0; round < 10; ++round) {
        Answer created = s.PostJson("/admin/api/Contest/ContestCreate", create, p.token);
        ASSERT_EQ(created.Status(), "OK") << created.body;
        EXPECT_EQ(created.Result()["AmountWon"].GetInt(), 0) << "nothing tells the outcome before payment";
        std::int64_t id = created.Result()["ContestId"].GetInt64();
        std::string ledger = s.Ledger();
        // A refused set must leave the ledger untouched, so the same contest can still be paid for
        // and played below.
        EXPECT_EQ(SaveSet(s, p, id, 10).Status(), "StakeNotPaid") << "nor can an unpaid contest be played";
        EXPECT_EQ(s.Ledger(), ledger);

        std::int64_t coins = s.Coins(p);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, id, false).Status(), "OK");
        Answer third;
        // Plays 10, 30 and 50 as the three sets. Each answer replaces the one before, which leaves
        // the final answer with the total.
        for (int set = 0; set < 3; ++set) third = SaveSet(s, p, id, 10 + 20 * set);
        ASSERT_EQ(third.Status(), "OK") << third.body;
        int amount = third.Result()["AmountWon"].GetInt();
        EXPECT_TRUE(amount == 0 || amount == 180) << amount;
        EXPECT_TRUE(third.Result()["IsGameCompleted"].GetBool());
        // With a stake of 100 a win of 180 leaves the player 80 up, and a loss leaves them 100
        // down.
        EXPECT_EQ(s.Coins(p), coins - 100 + amount);
        (amount > 0 ? won : lost)++;
    }
    // Both outcomes have to turn up in the ten rounds, or the balance check would have covered
    // just one of them.
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
}

TEST(Attack, LosingOnPurposeNeverEarnsCoins) {
    ServerSettings settings;
    settings.joiningBonus = 2000;  // stakes for every round
    TestServer s(9, settings);
    Player p = s.SignUp("9300000003");
    auto winning = SeenCombination(s, p);
    // The pump: lose three 100-coin Seen games (the quiz passed, so each pays its cashback), claim
    // the 500-coin loss bonus, and again, five rounds.
    int credited = 0;
    std::int64_t unrefunded = 0;
    for (int round = 0; round < 5; ++round) {
        std::int64_t start = s.Coins(p), last = 0;
        for (int game = 0; game < 3; ++game) {
            Entry e = NewEntry(s, p, 100, 1);
            ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
            e = EntryDetail(s, p, e.id);
            // An entry that would win is thrown away with a failed quiz: a loss all the same.
            ASSERT_EQ(Submit(s, p, e.id, Reward(e, winning, 100) == 0).Status(), "OK");
            last = e.id;
        }
        std::int64_t cost = start - s.Coins(p);
        Answer bonus = AddCoins(s, p, 500, 1, "Bonus", last, 0, true);
        if (bonus.Status() == "OK") {
            ++credited;
            EXPECT_EQ(bonus.Result()["Amount"].GetInt(), cost) << "the bonus makes good what the games cost, no more";
        } else {
            EXPECT_EQ(bonus.Status(), "BonusNotDue");
            unrefunded += cost;
        }
        EXPECT_LE(s.Coins(p), start) << "round " << round;
    }
    EXPECT_EQ(credited, 1) << "one bonus for one run of losses";
    EXPECT_EQ(s.Coins(p), 2000 - unrefunded) << "the later rounds' games cost what they cost";
    EXPECT_GT(unrefunded, 0);

    // A result other than a Seen loss ends the run; the next run can earn its bonus.
    Entry blind = NewEntry(s, p, 100, 0);
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Blind Game Played", blind.id, 0, false).Status(), "OK");
    ASSERT_EQ(Submit(s, p, blind.id, false).Status(), "OK");
    std::int64_t last = 0;
    for (int game = 0; game < 3; ++game) {
        Entry e = NewEntry(s, p, 100, 1);
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        ASSERT_EQ(Submit(s, p, e.id, false).Status(), "OK");
        last = e.id;
    }
    Answer bonus = AddCoins(s, p, 500, 1, "Bonus", last, 0, true);
    ASSERT_EQ(bonus.Status(), "OK") << bonus.body;
    EXPECT_EQ(bonus.Result()["Amount"].GetInt(), 300);
}

TEST(Attack, StrangersAskingForCodesCannotLockTheOwnerOut) {
    ServerSettings settings;
    settings.otpRequestsPerAddressPerHour = 8;
    TestServer s(7, settings, [](GameServerOptions& o) { o.settings.otpFirstWaitSeconds = 30; });
    Player owner = s.SignUp("9300000004");  // one code so far
    const std::string login = "MobileNo=9300000004" + device + "&IsGuest=False";

    // Codes back off: 30 s after the first, 60 s after the second, and so on.
    s.Advance(29);
    EXPECT_EQ(s.PostForm(loginPath, login).Status(), "TooManyOtpRequests");
    s.Advance(1);
    EXPECT_EQ(s.PostForm(loginPath, login).Status(), "OK");
    s.Advance(59);
    EXPECT_EQ(s.PostFormFrom("127.0.0.9", loginPath, login).Status(), "TooManyOtpRequests");

    // Strangers from a dozen addresses keep asking for the owner's number for the hour.
    for (int i = 0; i < 120; ++i) {
        s.PostFormFrom("127.0.0." + std::to_string(10 + i % 12), loginPath, login);
        s.Advance(29);
    }
    EXPECT_EQ(s.PostForm(loginPath, login).Status(), "TooManyOtpRequests") << "the number's codes are spent";
    // The owner's device holds a valid token: proof that it is theirs, which always gets a code.
    Answer again = s.PostForm(loginPath, login, owner.token);
    ASSERT_EQ(again.Status(), "OK");
    Answer in = s.PostForm("/admin/api/user/OTP", "MobileNo=9300000004&Otp=" + s.LastOtp("9300000004"));
    EXPECT_EQ(in.Status(), "OK") << "the owner signs in after the strangers' attempts";
    // Signed out (no token any more), the owner's device still proves itself with the secret it
    // was given at its sign-in.
    ASSERT_FALSE(owner.deviceSecret.empty());
    ASSERT_EQ(s.PostForm("/admin/api/user/Logout", "", in.Result()["Token"].GetString()).Status(), "OK");
    ASSERT_EQ(s.PostFormFrom("127.0.0.40", loginPath, login + "&DeviceSecret=" + owner.deviceSecret).Status(), "OK");
    Answer back = s.PostForm("/admin/api/user/OTP", "MobileNo=9300000004&Otp=" + s.LastOtp("9300000004") +
                                                        "&DeviceSecret=" + owner.deviceSecret);
    ASSERT_EQ(back.Status(), "OK");
    EXPECT_FALSE(back.Result().HasMember("DeviceSecret")) << "the device keeps the secret it has";
    // Nor do the strangers keep the signed-in owner from paying: the page's ticket is the owner's own
    // session. A few codes per ticket, so that a leaked page cannot flood the phone.
    const Player signedIn{owner.userId, back.Result()["Token"].GetString(), owner.deviceSecret};
    s.DeclareAge(signedIn);
    const std::string pay = PageForm(PaymentPageUrl(s, signedIn, 100));
    for (int send = 0; send < 3; ++send) {
        const std::string before = s.LastOtp("9300000004");
        const Answer sent = s.PostForm("/admin/pay.aspx", pay + "&step=send");
        ASSERT_NE(sent.body.find("id=\"otp\""), std::string::npos) << sent.body;
        if (send == 0) {
            EXPECT_NE(s.LastOtp("9300000004"), before) << "the payment code went out";
        }
    }
    const std::string code = s.LastOtp("9300000004");
    EXPECT_NE(s.PostForm("/admin/pay.aspx", pay + "&step=send").body.find("id=\"resent\""), std::string::npos);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", pay + "&step=pay&otp=" + code).http, 303);
    // A token or a device secret of another account proves nothing, nor does a made-up secret.
    Player stranger = s.SignUp("9300000005");
    EXPECT_EQ(s.PostForm(loginPath, login, stranger.token).Status(), "TooManyOtpRequests");
    ASSERT_FALSE(stranger.deviceSecret.empty());
    EXPECT_EQ(s.PostFormFrom("127.0.0.41", loginPath, login + "&DeviceSecret=" + stranger.deviceSecret).Status(),
              "TooManyOtpRequests");
    EXPECT_EQ(s.PostFormFrom("127.0.0.42", loginPath, login + "&DeviceSecret=" + std::string(64, 'a')).Status(),
              "TooManyOtpRequests");

    // One address asking on and on is held back, sign-ups included.
    for (int i = 0; i < 8; ++i) s.PostFormFrom("127.0.0.30", loginPath, login);
    EXPECT_EQ(s.PostFormFrom("127.0.0.30", loginPath, login).Status(), "TooManyOtpRequests");
    EXPECT_EQ(s.PostFormFrom("127.0.0.30", "/admin/api/user/Signup", "MobileNo=9300000099" + device).Status(),
              "TooManyOtpRequests");
}

// Guessing another player's payment code: before, pages were free to open for any account and
// each allowed 5 guesses, so a 6-digit code fell to about half a million guesses in minutes.
TEST(Attack, GuessingAnotherPlayersPaymentCodeGetsTenTriesAnHour) {
    TestServer s;
    const std::string victimNumber = "9300000020";
    Player victim = s.SignUp(victimNumber);
    s.DeclareAge(victim);
    Player attacker = s.SignUp("9300000021");
    const std::string signInCode = s.LastOtp(victimNumber);
    auto wrong = [](const Answer& a) { return a.http == 200 && a.body.find("id=\"wrong\"") != std::string::npos; };
    auto guess = [](int i) { return std::to_string(10000000 + i * 7919); };

    // A stranger without a ticket: the page shows nothing, sends nothing, judges nothing.
    const std::string bare = "id=" + Id(victim.userId) + "&amount=50000";
    int judged = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string from = "127.0.0." + std::to_string(10 + i % 50);
        EXPECT_EQ(s.Get("/admin/pay.aspx?" + bare).http, 403);
        s.PostFormFrom(from, "/admin/pay.aspx", bare + "&ticket=&step=send");
        judged += wrong(s.PostFormFrom(from, "/admin/pay.aspx", bare + "&ticket=&step=pay&otp=" + guess(i)));
    }
    EXPECT_EQ(judged, 0);
    EXPECT_EQ(s.LastOtp(victimNumber), signInCode) << "the victim's phone got no code";
    // Signed in as themselves, the attacker cannot have a ticket for the victim's page.
    EXPECT_EQ(s.PostJson("/admin/api/Payment/GetTicket", "{\"UserId\":" + Id(victim.userId) + ",\"Amount\":50000}",
                         attacker.token)
                  .http,
              403);

    // Worst case: the victim's own page addresses leak (a new one each round) and the attacker
    // guesses on them from fifty addresses. Wrong codes count for the account: ten an hour.
    auto attackHour = [&](int round) {
        int judgedThisHour = 0;
        for (int page = 0; page < 20; ++page) {
            const std::string form = PageForm(PaymentPageUrl(s, victim, 50000));
            s.PostFormFrom("127.0.0.200", "/admin/pay.aspx", form + "&step=send");
            for (int i = 0; i < 10; ++i) {
                const std::string from = "127.0.0." + std::to_string(10 + (page * 10 + i) % 50);
                judgedThisHour += wrong(s.PostFormFrom(from, "/admin/pay.aspx",
                                                       form + "&step=pay&otp=" + guess(round * 1000 + page * 10 + i)));
            }
        }
        return judgedThisHour;
    };
    EXPECT_EQ(attackHour(0), 10);
    EXPECT_EQ(s.Coins(victim, 1), 0);
    // Paused for the account, even for its owner with the right code, until the hour is over.
    const std::string owners = PageForm(PaymentPageUrl(s, victim, 100));
    EXPECT_EQ(s.Get("/admin/pay.aspx?" + owners).http, 429);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", owners + "&step=send").http, 429);
    s.Advance(3600);
    EXPECT_EQ(attackHour(1), 10);
    EXPECT_EQ(s.Coins(victim, 1), 0);
    EXPECT_EQ(s.Coins(attacker, 1), 0);
    // 8 digits at 10 guesses an hour: one chance in 10^8 / 240 a day.
    s.Advance(3600);
    const std::string later = PageForm(PaymentPageUrl(s, victim, 100));
    ASSERT_EQ(s.PostForm("/admin/pay.aspx", later + "&step=send").http, 200);
    ASSERT_EQ(s.LastOtp(victimNumber).size(), 8u);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", later + "&step=pay&otp=" + s.LastOtp(victimNumber)).http, 303);
    EXPECT_EQ(s.Coins(victim, 1), 100) << "the owner pays once the hour is over";
}

// Codes delivered to one number in an hour, resends included, and sign-ups never verified.
TEST(Attack, ACodeFloodReachesAPhoneAFewTimesAndUnverifiedSignUpsGo) {
    TestServer s;
    s.SignUp("9300000006");
    const std::string login = "MobileNo=9300000006" + device + "&IsGuest=False";
    int delivered = 1;
    std::string last = s.LastOtp("9300000006");
    for (int i = 0; i < 310; ++i) {
        if (s.PostFormFrom("127.0.0." + std::to_string(40 + i % 10), loginPath, login).Status() == "OK") ++delivered;
        s.Advance(10);
    }
    std::printf("codes delivered to one number in %d s: %d\n", 310 * 10, delivered);
    EXPECT_LE(delivered, 5 + 1) << "at most five an hour, over a bit more than 50 minutes and a new hour";

    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(s.PostFormFrom("127.0.0." + std::to_string(60 + i), "/admin/api/user/Signup",
                                 "MobileNo=94000000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + device)
                      .Status(),
                  "OK");
    }
    const int users = s.Rows("users");
    s.Advance(2 * 24 * 3600);
    s.Get("/admin/api/WinningNumber/GetBlindWinningNumber");  // the day's housekeeping
    EXPECT_EQ(s.Rows("users"), users - 20) << "sign-ups never verified are gone after a day";
    EXPECT_EQ(s.PostForm(loginPath, login).Status(), "OK") << "a verified account stays";
}

// Covers malformed device identifiers, the hourly limit on new guests per address, and the secret
// that a device needs to get its guest account back.
TEST(Attack, GuestFloodAndBorrowedDeviceIdentifiers) {
    ServerSettings settings;
    settings.guestsPerAddressPerHour = 3;
    TestServer s(7, settings);
    std::string before = s.Digest();
    // These are an empty identifier, two short ones, one of 129 characters, and three whose
    // escapes decode to a space, slashes and a line feed.
    for (const std::string& bad :
         {std::string(), std::string("x"), std::string("short"), std::string(129, 'a'), std::string("dev%20ice-0001"),
          std::string("..%2F..%2Fdevice"), std::string("device%0A0001")}) {
        EXPECT_EQ(s.PostForm(loginPath, GuestForm(bad)).http, 400) << bad;
    }
    EXPECT_EQ(s.Digest(), before) << "a refused identifier makes no account";

    // The flood from one address: its share of guests, then nothing more, and no joining coins.
    Player victim = s.Guest("victim-device-0001");
    s.Guest("flood-device-0001");
    s.Guest("flood-device-0002");
    // The victim and two flood devices have now used the address's share of three. Counts taken
    // here show whether the twenty requests below add an account or a coin.
    int users = s.Rows("users");
    std::string ledger = s.Ledger();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s.PostForm(loginPath, GuestForm("flood-device-1" + std::to_string(1000 + i))).Status(),
                  "TooManyGuests");
    }
    EXPECT_EQ(s.Rows("users"), users);
    EXPECT_EQ(s.Ledger(), ledger);
    EXPECT_EQ(s.PostFormFrom("127.0.0.2", loginPath, GuestForm("other-address-0001")).Status(), "OK")
        << "another address has its own share";
    // An hour later the same address may create guests again, so the limit delays it and does not
    // shut it out for good.
    s.Advance(3600);
    EXPECT_EQ(s.PostForm(loginPath, GuestForm("flood-device-9999")).Status(), "OK") << "and so has the next hour";

    // The device comes back with its secret; another device that knows only the identifier,
    // or guesses a secret, gets a guest account of its own.
    EXPECT_EQ(s.Guest("victim-device-0001", victim.deviceSecret).userId, victim.userId);
    for (const std::string& secret : {std::string(), std::string("0000"), std::string(64, 'a')}) {
        // Sent from an address of its own, whose share of three new guests just covers the three
        // secrets tried.
        Answer in = s.PostFormFrom("127.0.0.3", loginPath, GuestForm("victim-device-0001", secret));
        ASSERT_EQ(in.Status(), "OK") << in.body;
        EXPECT_NE(in.Result()["UserId"].GetInt64(), victim.userId) << "secret '" << secret << "'";
    }
}

// Three rules on tokens: each use renews the lifetime, an account keeps only its newest few, and
// signing out ends them all.
TEST(Attack, TokensExpireAreFewAndEndAtSignOut) {
    ServerSettings settings;
    settings.tokenLifetimeSeconds = 600;
    settings.tokensPerAccount = 2;
    TestServer s(7, settings);
    Player p = s.SignUp("9300000006");
    const std::string check = "/admin/api/user/IsValidToken";
    s.Advance(500);
    EXPECT_EQ(s.Get(check, p.token).http, 200);
    s.Advance(500);
    // The token is now 1000 seconds old, past its 600, but was last used 500 seconds ago. The next
    // step leaves it idle for the full 600 and it is gone.
    EXPECT_EQ(s.Get(check, p.token).http, 200) << "use keeps a token alive";
    s.Advance(600);
    EXPECT_EQ(s.Get(check, p.token).http, 401) << "unused for its lifetime, it is gone";

    auto signIn = [&] {
        s.PostForm(loginPath, "MobileNo=9300000006" + device + "&IsGuest=False");
        Answer otp = s.PostForm("/admin/api/user/OTP", "MobileNo=9300000006&Otp=" + s.LastOtp("9300000006"));
        // Copied into a string because the text belongs to the answer, which is destroyed when the
        // lambda returns.
        return std::string(otp.Result()["Token"].GetString());
    };
    // Declarators are initialised from left to right, so a is the oldest. With two tokens allowed
    // per account, issuing c pushes it out.
    std::string a = signIn(), b = signIn(), c = signIn();
    EXPECT_EQ(s.Get(check, a).http, 401) << "a third session retires the oldest";
    EXPECT_EQ(s.Get(check, b).http, 200);
    EXPECT_EQ(s.Get(check, c).http, 200);

    const std::string logout = "/admin/api/user/Logout";
    std::string before = s.Digest();
    EXPECT_EQ(s.PostForm(logout, "", "").http, 401);
    EXPECT_EQ(s.PostForm(logout, "", std::string(64, 'f')).http, 401);
    // Neither a missing nor an unknown token may end a session, so the refused sign-outs leave the
    // database unchanged.
    EXPECT_EQ(s.Digest(), before);
    // Signing out with c must also end b, which was never presented to Logout.
    EXPECT_EQ(s.PostForm(logout, "", c).Status(), "OK");
    EXPECT_EQ(s.Get(check, b).http, 401) << "sign-out revokes every token of the account";
    EXPECT_EQ(s.Get(check, c).http, 401);
}

// Uploads a picture that is about as large as its dimensions allow, then checks what is served
// back and that other requests have a lower size limit.
TEST(Attack, APhotographAsLargeAsTheClientSendsUploads) {
    TestServer s;
    Player p = s.SignUp("9300000008");
    // Noise compresses worst of all: a bound on any 1024 x 1024 photograph.
    std::vector<unsigned char> rgba(1024 * 1024 * 4);
    // The fixed seed gives the same picture on each run.
    std::mt19937 noise(4);
    for (auto& byte : rgba) byte = static_cast<unsigned char>(noise());
    std::string png = Pictures::EncodePng(1024, 1024, rgba.data());
    // Base64 adds a third to the PNG, and escaping '+', '/' and '=' turns each into three
    // characters, so the body is well above the size of the picture.
    std::string body = "UserId=" + Id(p.userId) + "&ProfilePic=" + UrlEncode(Base64::Encode(png));
    // Guards the test itself: should the picture ever compress well, the upload would no longer be
    // a large one.
    ASSERT_GT(body.size(), 4u * 1024 * 1024);
    Answer up = s.PostForm("/admin/api/user/UpdateUser", body, p.token);
    // The message is cut to 200 characters because an answer could be very long.
    ASSERT_EQ(up.Status(), "OK") << up.body.substr(0, 200);
    Answer served = s.Get("/admin/pic/user/" + Id(p.userId) + ".png");
    EXPECT_EQ(served.http, 200);
    // Compared with the output of SanitisePng and not with the upload, so serving the client's own
    // bytes would fail.
    EXPECT_EQ(served.body, Pictures::SanitisePng(png).value_or("")) << "the stored picture is the server's re-encoding";
    // Every other request keeps its smaller limit.
    EXPECT_EQ(s.PostJson("/admin/api/Transaction/GetMyCoins", std::string(2 * 1024 * 1024, ' '), p.token).http, 413);
}

TEST(Attack, UnauthenticatedRequestsMakeNoRowsAndUnpaidGamesExpire) {
    ServerSettings settings;
    TestServer s(7, settings);
    Player p = s.SignUp("9300000009");
    s.DeclareAge(p);
    const std::string page = "/admin/pay.aspx?id=" + Id(p.userId) + "&amount=100";
    std::string before = s.StateOfRecord();
    for (int i = 0; i < 500; ++i) ASSERT_EQ(s.Get(page).http, 403) << "no ticket";
    for (const char* path :
         {"/admin/api/WinningNumber/GetBlindWinningNumber", "/admin/api/User/getRemainingTime",
          "/admin/api/Question/GetQuestion", "/admin/api/Add/GetUrl", "/admin/PaySuccess?id=1&amount=2"}) {
        EXPECT_EQ(s.Get(path).http, 200) << path;
    }
    EXPECT_EQ(s.PostForm(loginPath, "MobileNo=9399999999" + device + "&IsGuest=False").Status(), "UserNotExist");
    EXPECT_EQ(s.StateOfRecord(), before) << "nobody confirmed anything";
    EXPECT_EQ(s.Rows("rate_limits"), 1) << "the sign-in requests of one address are one counter";

    // A page opened with its ticket still pays, once, with the code sent to the account's number.
    const std::string form = PageForm(PaymentPageUrl(s, p, 100));
    ASSERT_EQ(s.Get("/admin/pay.aspx?" + form).http, 200);
    ASSERT_EQ(s.PostForm("/admin/pay.aspx", form + "&step=send").http, 200);
    std::string pay = form + "&step=pay&otp=" + s.LastOtp("9300000009");
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", pay).http, 303);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", pay).http, 303);
    EXPECT_EQ(s.Coins(p, 1), 100);
    EXPECT_EQ(s.PostForm("/admin/pay.aspx", "id=" + Id(p.userId) + "&amount=100&ticket=1-2-3").http, 403);

    // Games nobody paid for go once they are stale; a paid one stays.
    Entry unpaid = NewEntry(s, p, 100, 1);
    Entry paid = NewEntry(s, p, 200, 1);
    ASSERT_EQ(AddCoins(s, p, 200, 0, "Seen Game Played", paid.id, 0, false).Status(), "OK");
    ASSERT_EQ(s.PostJson("/admin/api/Contest/ContestCreate",
                         "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":1}", p.token)
                  .Status(),
              "OK");
    s.Advance(settings.unpaidLifetimeSeconds + 24 * 3600);
    EXPECT_EQ(s.Get("/admin/api/UserNumber/GetDetail/" + Id(unpaid.id), p.token).http, 404);
    EXPECT_EQ(s.Get("/admin/api/UserNumber/GetDetail/" + Id(paid.id), p.token).http, 200);
    EXPECT_EQ(s.Rows("contests"), 0);
}

TEST(Attack, ForgedHostHeadersAndLogLines) {
    TestServer s(7, {}, [](GameServerOptions& o) { o.logRequests = true; });
    Player p = s.SignUp("9300000010");
    httplib::Client c("127.0.0.1", s.Port());
    httplib::Headers evil{{"Host", "evil.example:80"}, {"Authorization", p.token}};
    auto record =
        c.Post("/admin/api/user/UpdateUser", evil, "UserId=" + Id(p.userId), "application/x-www-form-urlencoded");
    ASSERT_TRUE(record);
    EXPECT_NE(record->body.find("\"ProfilePic\":\"" + s.Url() + "/admin/pic/user/"), std::string::npos) << record->body;
    auto offer = c.Get("/admin/api/Add/GetUrl", evil);
    ASSERT_TRUE(offer);
    EXPECT_NE(offer->body.find("\"Url\":\"" + s.Url() + "/admin/pic/offer.png"), std::string::npos) << offer->body;
    EXPECT_EQ(offer->body.find("evil"), std::string::npos);

    StderrCapture capture;
    RawClient raw(s.Port());
    raw.Send(
        "GET /admin/x%0D%0AGET%20/admin/api/user/Login%20200%1B[2J HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    raw.ReadAll(3s);
    std::string log = capture.Text();
    // Lines of the requests before may still be on their way: only lines of this request count.
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < log.size(); start = end + 1) {
        end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find("/admin/x") != std::string::npos || line.find("Login") != std::string::npos)
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_EQ(lines[0], "vandrel-server: GET /admin/x\\x0d\\x0aGET /admin/api/user/Login 200\\x1b[2J 404") << log;
}

TEST(Attack, NamesThatImpersonate) {
    TestServer s;
    Player p = s.SignUp("9300000011");
    Player other = s.SignUp("9300000012");
    const std::string update = "/admin/api/user/UpdateUser";
    ASSERT_EQ(s.PostForm(update, "UserId=" + Id(other.userId) + "&UserName=asha_r", other.token).Status(), "OK");
    std::string before = s.Digest();
    for (const char* name : {"asha%E2%80%8B_r",                     // zero-width space
                             "%E2%80%AEr_ahsa",                     // right-to-left override
                             "%E2%81%A6asha_r",                     // left-to-right isolate
                             "%EF%BB%BFasha_r",                     // byte-order mark
                             "as%E2%80%8Dha_r",                     // zero-width joiner
                             "as%C2%ADha_r",                        // soft hyphen
                             "as%C2%85ha_r",                        // a C1 control
                             "+++",                                 // blanks (form-encoded spaces)
                             "a%C2%A0b%C2%A0c",                     // no-break spaces
                             "asha%E3%80%80r",                      // an ideographic space
                             "._-", "%E2%80%94%E2%80%94%E2%80%94",  // no letter or digit
                             "Aarav", "kAVYA", "Tara"}) {           // the opponents' names
        Answer a = s.PostForm(update, "UserId=" + Id(p.userId) + "&UserName=" + name, p.token);
        EXPECT_NE(a.Status(), "OK") << name;
    }
    EXPECT_EQ(s.Digest(), before);
    EXPECT_EQ(s.PostForm(update, "UserId=" + Id(p.userId) + "&UserName=%E0%A4%85%E0%A4%B6%E0%A4%BE", p.token).Status(),
              "OK")
        << "a Hindi name is no impersonation";
    EXPECT_EQ(s.PostForm(update, "UserId=" + Id(p.userId) + "&UserName=asha+r+2", p.token).Status(), "OK")
        << "plain spaces between words";
}

// Sends requests that an ordinary client would not: wrong methods, conflicting lengths, a NUL in a
// header and malformed query values.
TEST(Attack, ProtocolQuirks) {
    TestServer s;
    Player p = s.SignUp("9300000013");
    httplib::Client c("127.0.0.1", s.Port());
    // The paths include some for GET and some for POST, and the four other methods must get 405 on
    // each.
    for (const std::string path :
         {"/admin/api/user/Login", "/admin/api/Transaction/GetMyCoins", "/admin/api/user/IsValidToken",
          "/admin/api/UserNumber/GetDetail/1", "/admin/pay.aspx"}) {
        std::vector<httplib::Result> answers;
        answers.push_back(c.Put(path, "x", "text/plain"));
        answers.push_back(c.Delete(path));
        answers.push_back(c.Patch(path, "x", "text/plain"));
        answers.push_back(c.Options(path));
        for (const auto& r : answers) {
            ASSERT_TRUE(r) << path;
            EXPECT_EQ(r->status, 405) << path;
        }
    }
    // The reverse mistake, GET where POST is expected and then POST where GET is expected, gets
    // 405 as well.
    EXPECT_EQ(s.Get("/admin/api/user/Logout").http, 405);
    EXPECT_EQ(s.PostForm("/admin/api/Add/GetUrl", "").http, 405);

    std::string before = s.Digest();
    // Two lengths: the first would end the body early and the rest would read as a second request.
    std::string coins = "{\"UserId\":" + Id(p.userId) + ",\"GameType\":0}";
    std::string smuggled = "GET /admin/api/Add/GetUrl HTTP/1.1\r\nHost: x\r\n\r\n";
    RawClient twoLengths(s.Port());
    // The first length covers the JSON alone and the second also the request behind it. A server
    // that believed the first would answer twice.
    twoLengths.Send("POST /admin/api/Transaction/GetMyCoins HTTP/1.1\r\nHost: x\r\nAuthorization: " + p.token +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(coins.size()) +
                    "\r\nContent-Length: " + std::to_string(coins.size() + smuggled.size()) + "\r\n\r\n" + coins +
                    smuggled);
    std::string answer = twoLengths.ReadAll(3s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    // The search starts at index 1 to pass over the first status line, so another match would be
    // the start of a second answer.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer, then the connection closes";

    // A valid token followed by a NUL byte and more: not the token.
    RawClient nul(s.Port());
    // The length 5 is given explicitly, because a string built from the bare literal would end at
    // its leading NUL and the token would go out unaltered.
    nul.Send("GET /admin/api/user/IsValidToken HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " + p.token +
             std::string("\0junk", 5) + "\r\n\r\n");
    answer = nul.ReadAll(3s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;

    // A malformed query value is malformed, not the number at its end.
    EXPECT_EQ(s.Get("/admin/pay.aspx?id=abc=" + Id(p.userId) + "&amount=100").http, 400);
    // The amount has a second '='. It must be refused as a whole and not read as 100 or as 5.
    EXPECT_EQ(s.Get("/admin/pay.aspx?id=" + Id(p.userId) + "&amount=100=5").http, 400);
    // Covers the raw requests and the query values together: not one of them may have changed the
    // database.
    EXPECT_EQ(s.Digest(), before);
}

}  // namespace
}  // namespace vserver::test

namespace vserver::test {
namespace {

// Behind a load balancer the client's address is the last one the balancer added, and only a
// balancer the operator named may say so.
TEST(Attack, ForwardedAddressesCountOnlyFromATrustedProxy) {
    ServerSettings settings;
    // Two requests per address, so the third from the same client shows which address the server
    // counted.
    settings.otpRequestsPerAddressPerHour = 2;
    // No account has this number, so an admitted request answers UserNotExist and sends no code.
    // The request still counts against its address.
    const std::string unknown = "MobileNo=9399999998" + device + "&IsGuest=False";
    {
        TestServer behind(7, settings, [](GameServerOptions& o) { o.trustedProxies = {"127.0.0.1"}; });
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(behind.PostFormForwarded("203.0.113.7", loginPath, unknown).Status(), "UserNotExist");
        // The third request from the forwarded address is refused, while the next one, from
        // another address through the same proxy, is admitted. The count follows the player and
        // not the proxy.
        EXPECT_EQ(behind.PostFormForwarded("203.0.113.7", loginPath, unknown).Status(), "TooManyOtpRequests");
        EXPECT_EQ(behind.PostFormForwarded("203.0.113.8", loginPath, unknown).Status(), "UserNotExist")
            << "another player";
        // A client's own X-Forwarded-For comes first; the balancer's entry is the last.
        EXPECT_EQ(behind.PostFormForwarded("198.51.100.1, 203.0.113.7", loginPath, unknown).Status(),
                  "TooManyOtpRequests");
    }
    TestServer direct(7, settings);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(direct.PostFormForwarded("203.0.113." + std::to_string(i), loginPath, unknown).Status(),
                  "UserNotExist");
    // Each request named a different forwarded address, yet the third is refused: with no proxy
    // configured, all three count against the loopback address they really came from.
    EXPECT_EQ(direct.PostFormForwarded("203.0.113.9", loginPath, unknown).Status(), "TooManyOtpRequests")
        << "without a trusted proxy the header is the client's own word";
}

}  // namespace
}  // namespace vserver::test
