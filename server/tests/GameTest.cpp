// Number-draw entries, draws, quiz questions, contests and pictures.
#include "server/game/Base64.h"
#include "server/game/Contests.h"
#include "server/game/GameRandom.h"
#include "server/game/Pictures.h"
#include "server/game/QuestionBank.h"
#include "server/game/RewardTable.h"
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <vector>

namespace vserver::test {
namespace {

// Counts the entry's black numbers found among the winning ones, wherever they stand. Each pick
// adds at most one, even if the winning list held a number twice.
int Matches(const Entry& e, const std::array<int, 5>& black) {
    int n = 0;
    for (int b : e.black) n += std::count(black.begin(), black.end(), b) > 0 ? 1 : 0;
    return n;
}

// Indexes 0 to 4 are the black numbers and index 5 is the red one; callers rely on that order.
std::array<int, 6> Winning(const Answer& a) {
    const auto& r = a.Result();
    return {r["B1"].GetInt(), r["B2"].GetInt(), r["B3"].GetInt(), r["B4"].GetInt(), r["B5"].GetInt(), r["R1"].GetInt()};
}

TEST(RewardTable, StakesAndCombinations) {
    struct Case {
        int black, red, stake, reward;
    };
    // The reward scales with the stake: three blacks pay 3.5 times, so 100 gives 350 and 1000
    // gives 3500. The last rows hold impossible counts (six blacks, minus one, two reds) and a
    // stake of 300 that is not on offer, and all of them must give 0 rather than read outside the
    // table.
    const Case cases[] = {
        {3, 0, 100, 350}, {3, 0, 200, 700},   {3, 0, 500, 1750},     {3, 0, 1000, 3500}, {2, 0, 100, 0},
        {0, 1, 100, 200}, {0, 1, 1000, 2000}, {5, 1, 1000, 1000000}, {4, 1, 500, 25000}, {1, 1, 200, 400},
        {6, 0, 100, 0},   {-1, 1, 100, 0},    {3, 2, 100, 0},        {3, 0, 300, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewardTable::Reward(c.black, c.red, c.stake), c.reward)
            << c.black << "/" << c.red << " at " << c.stake;
    }
    EXPECT_EQ(RewardTable::Cashback(100), 25);
    EXPECT_EQ(RewardTable::Cashback(1000), 250);
}

TEST(Seen, EntrySettledWithTheRewardTable) {
    ServerSettings settings;
    settings.joiningBonus = 200000;  // enough stakes to play until a win
    TestServer s(11, settings);
    Player p = s.SignUp("9200000001");
    Answer seen = s.Get("/admin/api/WinningNumber/GetSeenWinningNumber", p.token);
    ASSERT_EQ(seen.Status(), "OK");
    auto winning = Winning(seen);
    std::array<int, 5> black{winning[0], winning[1], winning[2], winning[3], winning[4]};

    // Play until one entry wins and one loses; the numbers are the server's, repeatable by seed.
    Entry win, lose;
    int winAmount = 0;
    for (int i = 0; i < 400 && (!win.id || !lose.id); ++i) {
        Entry e = NewEntry(s, p, 200, 1);
        ASSERT_NE(e.id, 0);
        if (i == 0) {
            EXPECT_EQ(Submit(s, p, e.id, true).Status(), "StakeNotPaid") << "nothing is won without the stake";
        }
        std::int64_t coins = s.Coins(p);
        ASSERT_EQ(AddCoins(s, p, 200, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        e = EntryDetail(s, p, e.id);
        std::set<int> distinct(e.black.begin(), e.black.end());
        ASSERT_EQ(distinct.size(), 5u);
        ASSERT_TRUE(*distinct.begin() >= 1 && *distinct.rbegin() <= 68 && e.red >= 1 && e.red <= 25);
        int expected = RewardTable::Reward(Matches(e, black), e.red == winning[5], 200);
        Answer settled = Submit(s, p, e.id, true);
        ASSERT_EQ(settled.Status(), "OK") << settled.body;
        EXPECT_EQ(settled.Result()["userNumber"]["AmountWon"].GetInt(), expected);
        EXPECT_EQ(settled.Result()["userNumber"]["GameCategory"].GetInt(), 1);
        EXPECT_EQ(s.Coins(p), coins - 200 + (expected > 0 ? expected : 50)) << "a lost Seen game pays a 25 % cashback";
        EXPECT_EQ(Submit(s, p, e.id, true).Status(), "AlreadySubmitted");
        if (expected > 0 && !win.id) {
            win = e;
            winAmount = expected;
        }
        if (expected == 0 && !lose.id) lose = e;
    }
    ASSERT_NE(win.id, 0);
    ASSERT_NE(lose.id, 0);
    int expected = winAmount;

    Answer detail = s.Get("/admin/api/UserNumber/GetDetail/" + Id(win.id), p.token);
    ASSERT_EQ(detail.Status(), "OK");
    EXPECT_EQ(detail.Result()["winningNumber"]["R1"].GetInt(), winning[5]);
    EXPECT_TRUE(detail.Result()["userNumber"]["IsCorrectAnswer"].GetBool());

    Answer winners = s.PostJson("/admin/api/Transaction/GetWinner", "{\"GameType\":0}", p.token);
    ASSERT_EQ(winners.Status(), "OK");
    ASSERT_GE(winners.json["Results"].Size(), 1u);
    EXPECT_EQ(winners.json["Results"][0]["Amount"].GetInt(), expected);
    std::string pic = winners.json["Results"][0]["ProfilePic"].GetString();
    EXPECT_EQ(pic.rfind("http://127.0.0.1:", 0), 0u) << pic;
}

TEST(Blind, SavedNumbersSettledAtTheNextDraw) {
    TestServer s(5);
    Player p = s.SignUp("9200000002");
    Answer before = s.Get("/admin/api/WinningNumber/GetBlindWinningNumber");
    ASSERT_EQ(before.Status(), "OK");
    EXPECT_STREQ(before.Result()["WinningDate"].GetString(), "2026-12-23T00:00:00");
    // The clock starts at ten in the morning, so 14 hours are left until the midnight draw. The
    // Advance call below depends on this figure.
    EXPECT_STREQ(s.Get("/admin/api/User/getRemainingTime").json["RemainingTime"].GetString(), "14:00:00");

    Entry e = NewEntry(s, p, 100, 0);
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Blind Game Played", e.id, 0, false).Status(), "OK");
    // The body names no entry id. The server has to find the player's open Blind entry by itself,
    // which is why the entry is created and paid first.
    std::string save = "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + Id(p.userId);
    // Three saves that break one rule each: a repeated black 4, a black 69 above the limit of 68,
    // and a red 26 above the limit of 25. None of them may use up the open entry, or the valid
    // save that follows would fail.
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                         save + ",\"B1\":4,\"B2\":4,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":3}", p.token)
                  .http,
              400);
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                         save + ",\"B1\":4,\"B2\":69,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":3}", p.token)
                  .http,
              400);
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                         save + ",\"B1\":4,\"B2\":5,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":26}", p.token)
                  .http,
              400);
    Answer saved = s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                              save + ",\"B1\":4,\"B2\":5,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":3}", p.token);
    ASSERT_EQ(saved.Status(), "OK") << saved.body;
    // Saving fills in the entry that was already paid for instead of making a new one.
    EXPECT_EQ(saved.Result()["UserNumberId"].GetInt64(), e.id);
    EXPECT_EQ(saved.Result()["B2"].GetInt(), 5);
    // Once saved, the numbers are final: the same request finds no entry left to fill.
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                         save + ",\"B1\":4,\"B2\":5,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":3}", p.token)
                  .Status(),
              "NoOpenEntry");
    Answer quiz = Submit(s, p, e.id, true);
    ASSERT_EQ(quiz.Status(), "OK");
    // The quiz is accepted before the draw, but the amount stays 0 because there are no winning
    // numbers to compare with yet.
    EXPECT_EQ(quiz.Result()["userNumber"]["AmountWon"].GetInt(), 0);
    EXPECT_EQ(quiz.Result()["userNumber"]["GameCategory"].GetInt(), 0);
    // Until the draw the detail shows null instead of winning numbers.
    EXPECT_TRUE(s.Get("/admin/api/UserNumber/GetDetail/" + Id(e.id), p.token).Result()["winningNumber"]["B1"].IsNull());

    s.Advance(14 * 3600);  // the next draw, at midnight
    // After the clock has moved, this request returns the new draw, and the entry saved above must
    // be settled against it.
    Answer draw = s.Get("/admin/api/WinningNumber/GetBlindWinningNumber");
    EXPECT_STREQ(draw.Result()["WinningDate"].GetString(), "2026-12-24T00:00:00");
    auto w = Winning(draw);
    // Uses the numbers the player saved, not those in e, which the server had proposed when the
    // entry was created.
    Entry picked{e.id, {4, 5, 9, 10, 11}, 3};
    int expected = RewardTable::Reward(Matches(picked, {w[0], w[1], w[2], w[3], w[4]}), w[5] == 3, 100);
    Answer detail = s.Get("/admin/api/UserNumber/GetDetail/" + Id(e.id), p.token);
    EXPECT_EQ(detail.Result()["winningNumber"]["R1"].GetInt(), w[5]);
    EXPECT_EQ(detail.Result()["userNumber"]["AmountWon"].GetInt(), expected);
    // The player began with 1000 coins and paid 100. A lost Blind entry gets no cashback, so the
    // balance is then exactly 900.
    EXPECT_EQ(s.Coins(p), 900 + expected);
}

TEST(Contest, SetsAgreeWithTheDecidedOutcome) {
    TestServer s(3);
    Player p = s.SignUp("9200000003");
    int wins = 0, losses = 0;
    for (int round = 0; round < 12; ++round) {
        // Alternates the two conditions, giving six contests of each.
        int condition = round % 2;
        Answer created = s.PostJson(
            "/admin/api/Contest/ContestCreate",
            "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":" + Id(condition) + "}",
            p.token);
        ASSERT_EQ(created.Status(), "OK") << created.body;
        const auto& c = created.Result();
        EXPECT_TRUE(c.HasMember("UpdatedOn"));
        // The key must be spelled without a leading space, since a client looking up the exact
        // name would miss it otherwise.
        EXPECT_FALSE(c.HasMember(" UpdatedOn"));
        EXPECT_GT(std::string(c["UserName"].GetString()).size(), 0u);
        std::string pic = c["ProfilePic"].GetString();
        std::int64_t id = c["ContestId"].GetInt64();
        EXPECT_EQ(c["AmountWon"].GetInt(), 0) << "no outcome before the stake is paid";
        // Stays at -1 unless the third set brings an amount, so a missing outcome cannot pass for
        // a loss of 0 in the balance check.
        int amountWon = -1;
        // Playing a set is refused until the stake is paid, and the refusal must not count as one
        // of the three sets.
        EXPECT_EQ(
            s.PostJson("/admin/api/Contest/SaveContest", "{\"ContestId\":" + Id(id) + ",\"MyUserNo\":10}", p.token)
                .Status(),
            "StakeNotPaid");
        // Asking again before paying answers the same contest: no redraw of a known loss.
        Answer again = s.PostJson(
            "/admin/api/Contest/ContestCreate",
            "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":" + Id(condition) + "}",
            p.token);
        EXPECT_EQ(again.Result()["ContestId"].GetInt64(), id);
        std::int64_t coins = s.Coins(p);
        ASSERT_EQ(
            AddCoins(s, p, 100, 0, condition ? "ByPaas Game Played" : "AasPaas Game Played", 0, id, false).Status(),
            "OK");
        int setsWon = 0;
        for (int set = 0; set < 3; ++set) {
            // Spreads the player's numbers over 1 to 68 without randomness. Round 0 plays 1, 24
            // and 47; in round 11 the last set gives 123 % 68 = 55, so 56.
            int mine = 1 + (round * 7 + set * 23) % 68;
            Answer saved = s.PostJson("/admin/api/Contest/SaveContest",
                                      "{\"ContestId\":" + Id(id) + ",\"MyUserNo\":" + Id(mine) + "}", p.token);
            ASSERT_EQ(saved.Status(), "OK") << saved.body;
            const auto& r = saved.Result();
            EXPECT_EQ(r["MyUserNo"].GetInt(), mine);
            int sys = r["SystemNo"].GetInt(), other = r["OtherUserNo"].GetInt();
            EXPECT_TRUE(sys >= 1 && sys <= 68 && other >= 1 && other <= 68);
            // The server's verdict is compared with the rule applied to the numbers it sent, so a
            // set cannot be called won when its numbers say otherwise.
            bool won = Contests::PlayerWinsSet(condition, sys, mine, other);
            EXPECT_EQ(r["IsGameWon"].GetBool(), won);
            setsWon += won ? 1 : 0;
            // The outcome comes with the third set only.
            EXPECT_EQ(r.HasMember("AmountWon"), set == 2);
            if (set == 2) amountWon = r["AmountWon"].GetInt();
        }
        // Two sets out of three win the contest. The amount and the sets must agree, whichever of
        // them the server settled first.
        EXPECT_EQ(setsWon >= 2, amountWon > 0) << "sets won " << setsWon << ", amount " << amountWon;
        // A fourth set is refused, and the balance check after it shows that the refusal moved no
        // coins.
        EXPECT_EQ(
            s.PostJson("/admin/api/Contest/SaveContest", "{\"ContestId\":" + Id(id) + ",\"MyUserNo\":10}", p.token)
                .Status(),
            "ContestCompleted");
        EXPECT_EQ(s.Coins(p), coins - 100 + amountWon);
        (amountWon > 0 ? wins : losses)++;
        if (round == 0) {
            // The profile picture comes as a full address, while Get takes a path, so everything
            // before the admin part is cut off.
            Answer png = s.Get(pic.substr(pic.find("/admin/")));
            EXPECT_EQ(png.http, 200);
            // A PNG starts with one non-text byte followed by these three letters, hence the
            // offset of 1.
            EXPECT_EQ(png.body.substr(1, 3), "PNG");
        }
    }
    // Without a win and a loss among the twelve rounds, the agreement checks above would have
    // covered one outcome only.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

TEST(Contest, EverySetCanBeDrawnEitherWay) {
    engine::DrawProof::Seed seed{};
    seed[0] = 1;
    for (int condition : {0, 1}) {
        for (int mine = 1; mine <= 68; ++mine) {
            for (bool playerWins : {true, false}) {
                auto set = Contests::DrawSet(seed, "2027-01-04", mine, 1 + mine % 3, condition, mine, playerWins, 68);
                ASSERT_EQ(Contests::PlayerWinsSet(condition, set.systemNo, mine, set.otherNo), playerWins)
                    << condition << " " << mine;
                ASSERT_TRUE(set.systemNo >= 1 && set.systemNo <= 68 && set.otherNo >= 1 && set.otherNo <= 68);
            }
        }
    }
}

TEST(Quiz, ThreeDistinctBilingualQuestions) {
    const auto& bank = QuestionBank::All();
    ASSERT_GE(bank.size(), 30u);
    std::regex maths(R"(([<>\-*\\/=|])+)");
    int mathsCount = 0;
    std::set<int> ids;
    for (const Question& q : bank) {
        EXPECT_TRUE(ids.insert(q.id).second) << q.id;
        EXPECT_TRUE(q.answer >= 1 && q.answer <= 3);
        bool isMaths = std::regex_search(q.nameHindi, maths);
        mathsCount += isMaths ? 1 : 0;
        // Ordinary questions carry Devanagari (UTF-8 lead byte 0xE0 0xA4/0xA5).
        if (!isMaths) {
            EXPECT_NE(q.nameHindi.find("\xE0\xA4"), std::string::npos) << q.name;
        }
    }
    EXPECT_GE(mathsCount, 5);

    TestServer s;
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        Answer a = s.Get("/admin/api/Question/GetQuestion");
        ASSERT_EQ(a.Status(), "OK");
        const auto& results = a.json["Results"];
        ASSERT_EQ(results.Size(), 3u);
        std::set<int> one;
        for (const auto& q : results.GetArray()) {
            one.insert(q["QuestionId"].GetInt());
            for (const char* key : {"QuestionName", "Option1", "Option2", "Option3", "QuestionNameHindi",
                                    "Option1Hindi", "Option2Hindi", "Option3Hindi"}) {
                EXPECT_TRUE(q[key].IsString()) << key;
            }
            EXPECT_FALSE(q.HasMember("Answer")) << "the answer key stays on the server";
        }
        EXPECT_EQ(one.size(), 3u);
        seen.insert(one.begin(), one.end());
    }
    EXPECT_GT(seen.size(), 15u) << "questions come from the whole bank";
}

TEST(Pictures, AmountsAreGroupedTheIndianWay) {
    // The last three digits form one group and the digits before them go in pairs, so 12345678
    // becomes 1,23,45,678. The minus sign stands outside the grouping.
    const std::pair<long, const char*> cases[] = {{0, "0"},          {999, "999"},         {1000, "1,000"},
                                                  {50000, "50,000"}, {500000, "5,00,000"}, {12345678, "1,23,45,678"},
                                                  {-1500, "-1,500"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(Pictures::Grouped(value), text) << value;
}

TEST(Pictures, OfferIsSetInWordsWhenTheFontsAreThere) {
    // Light pixels (text, the button) in the band of the title and in the jackpot cards' band.
    const auto lightIn = [](const std::string& png, int top, int bottom) {
        int w = 0, h = 0, n = 0;
        // Asking for four channels fixes the layout at four bytes a pixel, whatever the file
        // holds. The loop below depends on that: red is at (y * w + x) * 4 and green is one byte
        // further. A picture that cannot be decoded gives a null pointer and counts as 0 light
        // pixels.
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  static_cast<int>(png.size()), &w, &h, &n, 4);
        int light = 0;
        for (int y = top; px != nullptr && y < bottom && y < h; ++y) {
            for (int x = 0; x < w; ++x) light += px[(y * w + x) * 4] > 200 && px[(y * w + x) * 4 + 1] > 150;
        }
        stbi_image_free(px);
        return light;
    };
    const char* assets = std::getenv("VANDREL_ASSETS");
    ASSERT_NE(assets, nullptr);
    const std::string set = Pictures::Offer(std::string(assets) + "/fonts", 50000, 500000);
    // A folder that does not exist stands for missing fonts; drawing must go on and leave the
    // words out.
    const std::string bare = Pictures::Offer("/nonexistent", 50000, 500000);
    ASSERT_TRUE(Pictures::SanitisePng(set).has_value());
    ASSERT_TRUE(Pictures::SanitisePng(bare).has_value()) << "without its fonts it is still a picture";
    EXPECT_GT(lightIn(set, 190, 300), 2000) << "the title in both languages";
    EXPECT_GT(lightIn(set, 400, 480), 2000) << "the first jackpot's amount";
    // With no fonts the title band has no light pixels at all, which proves that those counted in
    // the other picture come from the text.
    EXPECT_EQ(lightIn(bare, 190, 300), 0);
    EXPECT_NE(set, Pictures::Offer(std::string(assets) + "/fonts", 70000, 500000))
        << "the amounts are drawn, not fixed";
}

TEST(Pictures, UploadIsCheckedStoredAndServed) {
    TestServer s;
    Player p = s.SignUp("9200000004");
    // A 4 by 4 picture with four bytes a pixel, 64 bytes in all.
    std::vector<unsigned char> rgba(4 * 4 * 4, 200);
    std::string png = Pictures::EncodePng(4, 4, rgba.data());
    std::string b64 = Base64::Encode(png);
    std::string encoded;
    // In a form body a bare plus sign means a space, so unescaped Base64 would arrive damaged.
    // Slash and equals are escaped as well.
    for (char c : b64) encoded += c == '+' ? "%2B" : (c == '/' ? "%2F" : (c == '=' ? "%3D" : std::string(1, c)));

    std::string before = s.Digest();
    // Two kinds of bad upload: Base64 whose content is no PNG, and text that is not even valid
    // percent encoding.
    EXPECT_EQ(s.PostForm("/admin/api/user/UpdateUser",
                         "UserId=" + Id(p.userId) + "&ProfilePic=" + Base64::Encode("GIF89a not a png"), p.token)
                  .http,
              400);
    EXPECT_EQ(s.PostForm("/admin/api/user/UpdateUser", "UserId=" + Id(p.userId) + "&ProfilePic=%%%", p.token).http,
              400);
    // Refused uploads must leave the stored data exactly as it was.
    EXPECT_EQ(s.Digest(), before);

    ASSERT_EQ(
        s.PostForm("/admin/api/user/UpdateUser", "UserId=" + Id(p.userId) + "&ProfilePic=" + encoded, p.token).Status(),
        "OK");
    // An update carrying only the user id changes no field and returns the record, which is used
    // here to read the picture's address.
    Answer record = s.PostForm("/admin/api/user/UpdateUser", "UserId=" + Id(p.userId), p.token);
    ASSERT_EQ(record.Status(), "OK");
    std::string url = record.Result()["ProfilePic"].GetString();
    ASSERT_EQ(url, s.Url() + "/admin/pic/user/" + Id(p.userId) + ".png");
    Answer served = s.Get(url.substr(s.Url().size()));
    EXPECT_EQ(served.http, 200);
    // Sanitising the served bytes again gives the same bytes, so the stored picture is already in
    // its sanitised form. If sanitising fails, the empty fallback differs from the body and the
    // check reports it.
    EXPECT_EQ(Pictures::SanitisePng(served.body).value_or(""), served.body);
    // A user number without a picture gives 404.
    EXPECT_EQ(s.Get("/admin/pic/user/424242.png").http, 404);

    Answer offer = s.Get("/admin/api/Add/GetUrl");
    std::string offerUrl = offer.Result()["Url"].GetString();
    Answer offerPng = s.Get(offerUrl.substr(s.Url().size()));
    EXPECT_EQ(offerPng.http, 200);
    EXPECT_TRUE(Pictures::SanitisePng(offerPng.body).has_value());
}

}  // namespace
}  // namespace vserver::test
