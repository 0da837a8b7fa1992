// The client's own check of a draw, on answers made from a known seed and then spoiled one way each.
#include "api/ProofCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "core/RewardTable.h"
#include "engine/services/DrawProof.h"

namespace {

using api::ProofCheck;
using State = api::ProofVerdict::State;

// The seed of bytes 00 01 … 1f; on 2027-01-04 it draws "seen" 32 26 19 15 29 + 22 and
// "entry:42" 18 65 22 42 23 + 1 (the scheme's test vector).
const std::string kSeed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
// Belongs to kSeed: a check passes only when the revealed seed matches it, so neither constant can
// be changed alone.
const std::string kCommitment = "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd";

// Gives bare fields without braces, to be spliced into a larger object. The word null is written
// unquoted, as a seed not yet revealed: Day("null") ends in "Seed":null, while other text becomes
// a quoted string.
std::string Day(const std::string& seed, const std::string& commitment = kCommitment) {
    return R"("Date":"2027-01-04","Commitment":")" + commitment +
           R"(","CommittedAt":"2027-01-03T00:00:00","RevealsAt":"2027-01-05T00:00:00","Seed":)" +
           (seed == "null" ? seed : "\"" + seed + "\"");
}

// By default a settled entry that verifies; a test changes one member to make one fault. The
// number members are raw JSON fragments. The entry's draw and the winning draw have a seed each,
// so one can be spoiled or hidden without the other, but they share the day's commitment.
struct Entry {
    std::string numbers = R"("B1":18,"B2":65,"B3":22,"B4":42,"B5":23,"R1":1)";
    std::string winning = R"("B1":32,"B2":26,"B3":19,"B4":15,"B5":29,"R1":22)";
    std::string seed = kSeed;
    std::string winningSeed = kSeed;
    std::string commitment = kCommitment;
    // Right for the default numbers: 18 65 22 42 23 shares no black number with 32 26 19 15 29,
    // and red 1 is not red 22. The 22 among the entry's black numbers does not count against the
    // red one.
    int amountWon = 0;
    std::string Answer() const {
        // UserNumberId has to agree with the subject "entry:42", which is the name the numbers are
        // drawn under.
        return R"({"Status":"OK","Scheme":"vandrel-draw-1","Result":{"UserNumberId":42,"CoinValue":100,"GameType":0,)"
               R"("GameCategory":1,)" +
               numbers +
               R"(,"Subject":"entry:42","IsPaid":true,"IsSaved":false,"IsSettled":true,)"
               R"("IsCorrectAnswer":true,"AmountWon":)" +
               std::to_string(amountWon) + R"(,"Numbers":{)" + Day(seed, commitment) + R"(},"Winning":{)" + winning +
               R"(,"Subject":"seen",)" + Day(winningSeed, commitment) + "}}}";
    }
};

TEST(ProofCheck, AnEntryDrawnFromItsSeedIsVerified) {
    const auto v = ProofCheck::Entry(Entry().Answer());
    EXPECT_EQ(v.state, State::Verified) << v.reason;
    EXPECT_TRUE(v.Verified());
    EXPECT_EQ(v.seed, kSeed);
    EXPECT_EQ(v.commitment, kCommitment);
    ASSERT_FALSE(v.steps.empty());
    // The payout is the last step, after the draws it is worked out from.
    EXPECT_NE(v.steps.back().find("0 black and 0 red match: 0 won"), std::string::npos) << v.steps.back();
}

// Each a single fault; none may pass, and each names what is wrong.
TEST(ProofCheck, AnyMismatchIsNotVerifiedWithItsReason) {
    struct Case {
        const char* what;
        Entry entry;
        const char* reason;
    };
    // Each starts as a good entry and gets its one fault below.
    Entry number, winning, seed, commitment, paid, malformed;
    number.numbers = R"("B1":18,"B2":65,"B3":22,"B4":42,"B5":24,"R1":1)";
    // Only the red number moves, from 22 to 21. The entry's red is 1, so it still wins 0 and the
    // payout adds no second fault.
    winning.winning = R"("B1":32,"B2":26,"B3":19,"B4":15,"B5":29,"R1":21)";
    // Swaps the first byte 00 for ff and keeps 64 digits, so the seed is well formed and fails on
    // the commitment, not on its form as the malformed one does.
    seed.seed = seed.winningSeed = "ff" + kSeed.substr(2);
    commitment.commitment = std::string(64, 'a');
    paid.amountWon = 350;
    malformed.seed = malformed.winningSeed = "not a seed";
    const Case cases[] = {
        {"a stored number changed", number, "stored 18 65 22 42 24 + 1, the seed gives 18 65 22 42 23 + 1"},
        {"the winning numbers changed", winning, "The day's Seen numbers"},
        {"another seed", seed, "does not match its commitment"},
        {"another commitment", commitment, "does not match its commitment"},
        {"a payout the numbers do not win", paid, "the entry paid 350, its numbers win 0"},
        {"a seed that is no seed", malformed, "is not 64 hexadecimal digits"},
    };
    for (const Case& c : cases) {
        const auto v = ProofCheck::Entry(c.entry.Answer());
        EXPECT_EQ(v.state, State::NotVerified) << c.what;
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.what << ": " << v.reason;
    }
    // Empty text, missing fields, an array, a Result that is no object, an unknown scheme and an
    // unsuccessful status. Each must end as NotVerified from all three checks, and not as NotYet,
    // which would promise a later proof.
    for (const char* answer : {"", "{}", "[1,2]", R"({"Status":"OK","Result":3})",
                               R"({"Status":"OK","Scheme":"other-9","Result":{}})", R"({"Status":"NotFound"})"}) {
        EXPECT_EQ(ProofCheck::Entry(answer).state, State::NotVerified) << answer;
        EXPECT_EQ(ProofCheck::Contest(answer).state, State::NotVerified) << answer;
        EXPECT_EQ(ProofCheck::Day(answer).state, State::NotVerified) << answer;
    }
}

TEST(ProofCheck, ASeedStillSecretIsNotYetVerifiedAndNeverGreen) {
    Entry secret;
    // Both draws belong to the same day, so their seeds are hidden together.
    secret.seed = secret.winningSeed = "null";
    const auto v = ProofCheck::Entry(secret.Answer());
    EXPECT_EQ(v.state, State::NotYet);
    EXPECT_NE(v.reason.find("revealed at 2027-01-05T00:00:00"), std::string::npos) << v.reason;
    // A fault found meanwhile outweighs the wait.
    secret.numbers = R"("B1":18,"B2":65,"B3":22,"B4":42,"B5":23,"R1":1)";
    // Now the winning draw shows a seed that breaks its commitment while the entry's own seed is
    // still null: one half can only wait, the other is already wrong.
    secret.winningSeed = "ff" + kSeed.substr(2);
    EXPECT_EQ(ProofCheck::Entry(secret.Answer()).state, State::NotVerified);
}

TEST(ProofCheck, ADaysSeenNumbersAreCheckedAgainstItsSeed) {
    // This answer has no Scheme and a null Blind, and it still has to verify on the Seen numbers
    // alone.
    const std::string good = R"({"Status":"OK","Result":{)" + Day(kSeed) +
                             R"(,"Seen":{"B1":32,"B2":26,"B3":19,"B4":15,"B5":29,"R1":22},"Blind":null}})";
    EXPECT_EQ(ProofCheck::Day(good).state, State::Verified);
    std::string bad = good;
    // The length 7 covers exactly "R1":22 with its quotes, so the text around it stays valid JSON
    // and only the red number differs.
    bad.replace(bad.find("\"R1\":22"), 7, "\"R1\":23");
    EXPECT_EQ(ProofCheck::Day(bad).state, State::NotVerified);
}

// contest:7 of 2027-01-04 as the server stores it, each set from the seed, with `mine` the
// player's numbers; Spoil changes one stored value.
struct Contest {
    int stake = 100;
    int condition = 0;
    int mine[3] = {10, 40, 61};
    std::string seed = kSeed;
    std::string Answer(const std::string& spoil = "") const {
        // The sets always come from kSeed, not from the member seed. Changing that member alters
        // only what the answer reveals, and the stored sets remain those of the real draw.
        const auto s = *engine::DrawProof::SeedFromHex(kSeed);
        const std::string pattern = engine::DrawProof::DuelPattern(s, "2027-01-04", "contest:7");
        // The pattern has one letter for each set, and two W of the three win the contest.
        const bool won = std::count(pattern.begin(), pattern.end(), 'W') >= 2;
        std::string sets;
        for (int no = 1; no <= 3; ++no) {
            const bool setWon = pattern[no - 1] == 'W';
            // The player's number and the set's result go in, and the system's and the opponent's
            // numbers come out to fit them. The limit of 68 has to equal the DuelMax written into
            // the answer.
            auto set =
                engine::DrawProof::DuelSetFor(s, "2027-01-04", "contest:7", no, condition, mine[no - 1], setWon, 68);
            // Moves to the next number and wraps at the top, so 40 becomes 41 and 68 becomes 1:
            // always different, yet still within 1 to 68.
            if (spoil == "system" && no == 2) set.systemNo = set.systemNo % 68 + 1;
            // Flips only what is shown for set 3. The payout below still follows the true pattern,
            // so this stays a single fault.
            const bool shownWon = spoil == "won" && no == 3 ? !setWon : setWon;
            // The "set" fault numbers the sets 4, 5 and 6 in place of 1, 2 and 3, which is why the
            // reason expected below names 4.
            sets += std::string(no > 1 ? "," : "") + R"({"SetNo":)" + std::to_string(spoil == "set" ? no + 3 : no) +
                    R"(,"SystemNo":)" + std::to_string(set.systemNo) + R"(,"MyUserNo":)" +
                    std::to_string(mine[no - 1]) + R"(,"OtherUserNo":)" + std::to_string(set.otherNo) +
                    R"(,"IsGameWon":)" + (shownWon ? "true" : "false") + "}";
        }
        // The extra 10 goes on whether the contest was won or lost, so the amount is wrong under
        // either pattern.
        const int paid = (won ? core::rewards::DuelPayout(stake) : 0) + (spoil == "payout" ? 10 : 0);
        return R"({"Status":"OK","Scheme":"vandrel-draw-1","Result":{"ContestId":7,"CoinValue":)" +
               std::to_string(stake) + R"(,"GameType":0,"Condition":)" + std::to_string(condition) +
               R"(,"AmountWon":)" + std::to_string(paid) +
               R"(,"IsPaid":true,"IsGameCompleted":true,"DuelMax":68,"Subject":"contest:7","Numbers":{)" + Day(seed) +
               R"(},"Sets":[)" + sets + "]}}";
    }
};

TEST(ProofCheck, AContestsSetsAndPayoutFollowFromItsSeed) {
    for (int condition : {0, 1}) {
        Contest contest;
        contest.condition = condition;
        const auto v = ProofCheck::Contest(contest.Answer());
        EXPECT_EQ(v.state, State::Verified) << condition << ": " << v.reason;
        // The pattern line, then one line a set.
        ASSERT_GE(v.steps.size(), 4u);
        EXPECT_NE(v.steps[1].find("Sets of contest:7: "), std::string::npos) << v.steps[1];
        EXPECT_NE(v.steps[4].find("Set 3: system "), std::string::npos) << v.steps[4];
    }
    // Each fault with a part of the reason it must give. The set number in the first two shows
    // that the check points at the spoiled set and not just at the contest.
    const std::pair<const char*, const char*> spoiled[] = {
        {"system", "Set 2: stored system"},
        {"won", "Set 3: stored as won by"},
        {"payout", "the contest paid"},
        {"set", "a set numbered 4"},
    };
    for (const auto& [spoil, reason] : spoiled) {
        const auto v = ProofCheck::Contest(Contest().Answer(spoil));
        EXPECT_EQ(v.state, State::NotVerified) << spoil;
        EXPECT_NE(v.reason.find(reason), std::string::npos) << spoil << ": " << v.reason;
    }
    Contest secret;
    secret.seed = "null";
    EXPECT_EQ(ProofCheck::Contest(secret.Answer()).state, State::NotYet);
    secret.seed = "ff" + kSeed.substr(2);
    EXPECT_EQ(ProofCheck::Contest(secret.Answer()).state, State::NotVerified);
}

// A commitment other than the one seen published before the day is a changed one: the seed that
// matches the new commitment does not make it good.
TEST(ProofCheck, ACommitmentOtherThanTheOneSeenBeforeIsNotVerified) {
    // Commitments are looked up by day. The one in elsewhere is for the 3rd, so the 4th has
    // nothing to be compared with and is checked as if none had been given.
    const ProofCheck::Commitments same{{"2027-01-04", kCommitment}}, other{{"2027-01-04", std::string(64, 'b')}},
        elsewhere{{"2027-01-03", std::string(64, 'b')}};
    EXPECT_EQ(ProofCheck::Entry(Entry().Answer(), &same).state, State::Verified);
    EXPECT_EQ(ProofCheck::Entry(Entry().Answer(), &elsewhere).state, State::Verified) << "another day's is no matter";
    // Tried with the seed revealed and still secret: a changed commitment is reported at once and
    // does not wait for the reveal as NotYet.
    for (const std::string& seed : {kSeed, std::string("null")}) {
        Entry changed;
        changed.seed = changed.winningSeed = seed;
        const auto v = ProofCheck::Entry(changed.Answer(), &other);
        EXPECT_EQ(v.state, State::NotVerified) << seed;
        // The shortened value in brackets is the first 16 characters of the commitment seen
        // before, not of the one in the answer.
        EXPECT_EQ(v.reason,
                  "the commitment of 2027-01-04 is not the one published before it (" + std::string(16, 'b') + "…)");
        EXPECT_EQ(v.reasonLine.key, "^proof_commitment_changed");
    }
    EXPECT_EQ(ProofCheck::Contest(Contest().Answer(), &other).state, State::NotVerified);
}

// The lines a check writes are rows of the language table, with the same English; the player
// reads them in either language.
TEST(ProofCheck, EveryLineIsARowOfTheLanguageTable) {
    // The variable has to name the assets folder; without it the test fails and is not skipped.
    const char* assets = std::getenv("VANDREL_ASSETS");
    ASSERT_NE(assets, nullptr);
    std::ifstream file(std::string(assets) + "/lang/strings.tsv");
    ASSERT_TRUE(file) << assets;
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (std::string line; std::getline(file, line);) {
        // A row is the key, the English and the other language, split at the first two tabs. With
        // no tab at all, a + 1 wraps to 0 and b finds nothing either, so the line is skipped
        // below.
        const auto a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        rows[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    for (const auto& t : ProofCheck::Texts()) {
        // Looked up with count() first, because rows[] would add an empty row for a missing key
        // and hide what is wrong.
        ASSERT_TRUE(rows.count(t.key)) << t.key;
        EXPECT_EQ(rows[t.key].first, t.english) << t.key;
        EXPECT_FALSE(rows[t.key].second.empty()) << t.key;
    }
    // And each line of a verdict has a key of them, its English the line's English.
    const auto v = ProofCheck::Contest(Contest().Answer());
    // The two lists run in parallel, the plain English and its keyed form; the loop indexes both
    // by i, so their sizes must agree first.
    ASSERT_EQ(v.steps.size(), v.stepLines.size());
    for (std::size_t i = 0; i < v.steps.size(); ++i) {
        EXPECT_TRUE(rows.count(v.stepLines[i].key)) << v.stepLines[i].key;
        EXPECT_EQ(v.stepLines[i].English(), v.steps[i]);
    }
    // An argument that is itself a key is replaced by its own text, here "The day's Seen numbers",
    // while the plain numbers go in as they stand.
    EXPECT_EQ((api::ProofLine{"^proof_numbers", {"^proof_label_seen", "1 2 3 4 5 + 6"}}.English()),
              "The day's Seen numbers: 1 2 3 4 5 + 6");
}

}  // namespace
