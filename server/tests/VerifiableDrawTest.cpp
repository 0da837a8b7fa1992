// Every number that decides money follows from a seed committed before its day and revealed after it.
#include "engine/services/DrawProof.h"
#include "server/game/Crypto.h"
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vserver::test {
namespace {

using engine::DrawProof;

// Replays the server's draws from the published seeds and compares them with what it answered. The
// tests sign up and play on 2026-12-23 and keep those answers. They then move the clock into the
// 24th, when the 23rd's seed is out, and recompute the numbers with DrawProof. The helpers turn
// the JSON answers into DrawProof's own types for that comparison. Play has to come before the
// clock moves, since a seed opens only the numbers of its own date.
const rapidjson::Value* DayIn(const Answer& list, const std::string& date) {
    for (const auto& d : list.json["Results"].GetArray())
        if (date == d["Date"].GetString()) return &d;
    return nullptr;
}

// Maps the JSON keys by position, B1 to black[0] up to B5 to black[4], and R1 to red. The entry,
// its winning numbers and the day's draws use the same six keys, so one helper reads them all.
DrawProof::Combination Numbers(const rapidjson::Value& v) {
    DrawProof::Combination c;
    const char* keys[] = {"B1", "B2", "B3", "B4", "B5"};
    for (std::size_t i = 0; i < 5; ++i) c.black[i] = v[keys[i]].GetInt();
    c.red = v["R1"].GetInt();
    return c;
}

// Uses EXPECT rather than ASSERT because a fatal gtest assertion cannot stand in a function that
// returns a value. On a null or malformed seed the failure is recorded and a default Seed
// returned, so the caller goes on to its comparisons instead of calling GetString on a null.
DrawProof::Seed SeedOf(const rapidjson::Value& day) {
    EXPECT_TRUE(day["Seed"].IsString());
    auto seed = DrawProof::SeedFromHex(day["Seed"].IsString() ? day["Seed"].GetString() : "");
    EXPECT_TRUE(seed.has_value());
    return seed.value_or(DrawProof::Seed{});
}

// Ordinary lookup finds this operator only from within this namespace, so the tests write
// EXPECT_TRUE(a == b). EXPECT_EQ compares inside gtest, where lookup would go by the namespace of
// DrawProof instead.
bool operator==(const DrawProof::Combination& a, const DrawProof::Combination& b) {
    return a.black == b.black && a.red == b.red;
}

TEST(VerifiableDraws, ADaysSeedIsCommittedBeforeItAndRevealedAfterIt) {
    TestServer s;
    Player p = s.SignUp("9500000001");
    Answer list = s.Get("/admin/api/Draw/GetSeeds");
    ASSERT_EQ(list.Status(), "OK") << list.body;
    EXPECT_EQ(std::string(list.json["Scheme"].GetString()), "vandrel-draw-1");
    // The clock starts at 10:00 on the 23rd, so this covers both the running day and the one after
    // it: each has a commitment and neither shows its seed.
    for (const char* date : {"2026-12-23", "2026-12-24"}) {
        const auto* day = DayIn(list, date);
        ASSERT_TRUE(day) << "committed ahead: " << date;
        EXPECT_EQ(std::string((*day)["Commitment"].GetString()).size(), 64u);
        EXPECT_TRUE((*day)["Seed"].IsNull()) << "still secret: " << date;
    }
    // Copied into a string because DayIn points into the document held by list, which is assigned
    // anew after the clock moves.
    const std::string commitment = (*DayIn(list, "2026-12-23"))["Commitment"].GetString();
    // Fetched while the seed is still secret, so the later comparison covers the numbers that
    // players were shown during the day.
    Answer seen = s.Get("/admin/api/WinningNumber/GetSeenWinningNumber", p.token);
    EXPECT_TRUE(s.Get("/admin/api/Draw/GetSeeds?date=2026-12-23").Result()["Seed"].IsNull());

    s.Advance(14 * 3600);  // 2026-12-24T00:00:00: the 23rd is over
    list = s.Get("/admin/api/Draw/GetSeeds");
    const auto* over = DayIn(list, "2026-12-23");
    ASSERT_TRUE(over);
    EXPECT_EQ(std::string((*over)["Commitment"].GetString()), commitment) << "the commitment never changes";
    const DrawProof::Seed seed = SeedOf(*over);
    // Recomputing the commitment from the revealed seed ties it to the text published the day
    // before; a seed swapped in afterwards would give another value.
    EXPECT_EQ(DrawProof::Commitment(seed), commitment);
    EXPECT_TRUE((*DayIn(list, "2026-12-24"))["Seed"].IsNull());
    EXPECT_TRUE(DayIn(list, "2026-12-25")) << "the next day is committed in its turn";

    Answer day = s.Get("/admin/api/Draw/GetSeeds?date=2026-12-23");
    ASSERT_EQ(day.Status(), "OK");
    const auto& r = day.Result();
    // One seed serves both draws of the day: the label, "seen" or "blind", is what separates them.
    EXPECT_TRUE(Numbers(r["Seen"]) == DrawProof::Lottery(seed, "2026-12-23", "seen"));
    EXPECT_TRUE(Numbers(seen.Result()) == DrawProof::Lottery(seed, "2026-12-23", "seen"));
    EXPECT_TRUE(Numbers(r["Blind"]) == DrawProof::Lottery(seed, "2026-12-23", "blind"));

    // The 30th of February is no calendar date, hence 400, while 1999-01-01 is a proper date for
    // which there is no day to show, hence 404.
    EXPECT_EQ(s.Get("/admin/api/Draw/GetSeeds?date=2026-02-30").http, 400);
    EXPECT_EQ(s.Get("/admin/api/Draw/GetSeeds?date=1999-01-01").http, 404);
}

TEST(VerifiableDraws, EntriesAndContestsFollowFromTheSeedOfTheirDay) {
    ServerSettings settings;
    settings.joiningBonus = 100000;
    TestServer s(3, settings);
    Player p = s.SignUp("9500000002");

    // A Seen entry, paid and played; a Blind one saved with the player's own numbers.
    Entry seenEntry = NewEntry(s, p, 100, 1);
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", seenEntry.id, 0, false).Status(), "OK");
    ASSERT_EQ(Submit(s, p, seenEntry.id, true).Status(), "OK");
    Entry blindEntry = NewEntry(s, p, 100, 0);
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Blind Game Played", blindEntry.id, 0, false).Status(), "OK");
    // The player's own numbers are saved before Submit, so that the Blind entry is played with
    // them.
    ASSERT_EQ(s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                         "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + Id(p.userId) +
                             ",\"B1\":1,\"B2\":2,\"B3\":3,\"B4\":4,\"B5\":5,\"R1\":6}",
                         p.token)
                  .Status(),
              "OK");
    ASSERT_EQ(Submit(s, p, blindEntry.id, true).Status(), "OK");

    // A contest, played through its three sets.
    Answer created =
        s.PostJson("/admin/api/Contest/ContestCreate",
                   "{\"CoinValue\":500,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":1}", p.token);
    const std::int64_t contest = created.Result()["ContestId"].GetInt64();
    ASSERT_EQ(AddCoins(s, p, 500, 0, "ByPaas Game Played", 0, contest, false).Status(), "OK");
    std::vector<std::array<int, 3>> sets;  // system, mine, other
    for (int mine : {7, 40, 66}) {
        Answer set = s.PostJson("/admin/api/Contest/SaveContest",
                                "{\"ContestId\":" + Id(contest) + ",\"MyUserNo\":" + Id(mine) + "}", p.token);
        // Kept from the live answers, because the check after midnight must show that the seed
        // leads to these same numbers.
        sets.push_back({set.Result()["SystemNo"].GetInt(), mine, set.Result()["OtherUserNo"].GetInt()});
    }

    // The proof can be asked for on the day itself, but its seed is withheld like the day's.
    Answer before = s.Get("/admin/api/Draw/GetEntryProof/" + Id(seenEntry.id), p.token);
    ASSERT_EQ(before.Status(), "OK") << before.body;
    EXPECT_TRUE(before.Result()["Numbers"]["Seed"].IsNull()) << "not while the day runs";

    s.Advance(14 * 3600);  // the next day: the 23rd's seed is out, and the Blind draw is held
    s.Get("/admin/api/WinningNumber/GetBlindWinningNumber");
    Answer proof = s.Get("/admin/api/Draw/GetEntryProof/" + Id(seenEntry.id), p.token);
    ASSERT_EQ(proof.Status(), "OK");
    const auto& e = proof.Result();
    // Taken from the entry's proof and used again for the contest below, which was played on the
    // same date.
    const DrawProof::Seed seed = SeedOf(e["Numbers"]);
    EXPECT_EQ(std::string(e["Numbers"]["Date"].GetString()), "2026-12-23");
    // The entry's id is part of the label given to Lottery, so two entries of one day draw on the
    // same seed under different labels.
    EXPECT_EQ(std::string(e["Subject"].GetString()), "entry:" + Id(seenEntry.id));
    EXPECT_TRUE(Numbers(e) == DrawProof::Lottery(seed, "2026-12-23", e["Subject"].GetString()));
    EXPECT_EQ(std::string(e["Winning"]["Subject"].GetString()), "seen");
    EXPECT_TRUE(Numbers(e["Winning"]) == DrawProof::Lottery(seed, "2026-12-23", "seen"));

    // The Blind entry was settled by the 24th's draw, whose seed is still secret.
    Answer blind = s.Get("/admin/api/Draw/GetEntryProof/" + Id(blindEntry.id), p.token);
    ASSERT_EQ(blind.Status(), "OK");
    EXPECT_EQ(std::string(blind.Result()["Winning"]["Subject"].GetString()), "blind");
    EXPECT_EQ(std::string(blind.Result()["Winning"]["Date"].GetString()), "2026-12-24");
    EXPECT_TRUE(blind.Result()["Winning"]["Seed"].IsNull());

    Answer duel = s.Get("/admin/api/Draw/GetContestProof/" + Id(contest), p.token);
    ASSERT_EQ(duel.Status(), "OK") << duel.body;
    const auto& c = duel.Result();
    const std::string subject = "contest:" + Id(contest);
    // The pattern has one letter for each set, and two W's out of three win the contest. A stake
    // of 500 then pays 900; with one W or none it pays 0.
    const std::string pattern = DrawProof::DuelPattern(seed, "2026-12-23", subject);
    const bool won = std::count(pattern.begin(), pattern.end(), 'W') >= 2;
    EXPECT_EQ(c["AmountWon"].GetInt(), won ? 900 : 0);
    ASSERT_EQ(c["Sets"].Size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& set = c["Sets"][static_cast<rapidjson::SizeType>(i)];
        const bool setWon = pattern[static_cast<std::size_t>(i)] == 'W';
        EXPECT_EQ(set["IsGameWon"].GetBool(), setWon);
        // Sets count from 1 here and from 0 in the arrays, hence i + 1. The outcome goes in as an
        // argument: the pattern decides who wins the set, and the two other numbers are derived to
        // go with the player's pick.
        auto derived = DrawProof::DuelSetFor(seed, "2026-12-23", subject, i + 1, 1, sets[i][1], setWon, 68);
        EXPECT_EQ(derived.systemNo, sets[i][0]);
        EXPECT_EQ(derived.otherNo, sets[i][2]);
        EXPECT_EQ(set["SystemNo"].GetInt(), sets[i][0]);
    }

    // Proofs are their player's.
    Player other = s.SignUp("9500000003");
    // Another player's token gets 403, no token 401, and an id that no entry has 404.
    EXPECT_EQ(s.Get("/admin/api/Draw/GetEntryProof/" + Id(seenEntry.id), other.token).http, 403);
    EXPECT_EQ(s.Get("/admin/api/Draw/GetContestProof/" + Id(contest), other.token).http, 403);
    EXPECT_EQ(s.Get("/admin/api/Draw/GetContestProof/" + Id(contest)).http, 401);
    EXPECT_EQ(s.Get("/admin/api/Draw/GetEntryProof/999999", p.token).http, 404);
}

// With --seed a run repeats: each day's seed follows from it. Without, the secure generator.
TEST(VerifiableDraws, SeedsComeFromTheSecureGeneratorUnlessARunMustRepeat) {
    // Starts a fresh server on each call. TestServer's own seed stays 1, so o.seed is the one
    // thing that differs between calls.
    auto commitment = [](std::optional<std::uint64_t> seed) {
        TestServer s(1, {}, [&](GameServerOptions& o) { o.seed = seed; });
        // The answer is a temporary that lives to the end of this statement, long enough for the
        // string to copy the commitment out of it.
        return std::string((*DayIn(s.Get("/admin/api/Draw/GetSeeds"), "2026-12-23"))["Commitment"].GetString());
    };
    EXPECT_EQ(commitment(5), commitment(5));
    EXPECT_NE(commitment(5), commitment(6));
    EXPECT_NE(commitment(std::nullopt), commitment(std::nullopt));
}

}  // namespace
}  // namespace vserver::test
