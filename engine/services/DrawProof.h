#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The numbers that decide money, derived from a day's secret seed and public data, so that
// anyone holding the revealed seed computes them again. The server draws with it, the client
// and vandrel-tool check with it; server/README.md describes the scheme for outside checkers.
class DrawProof {
public:
    using Seed = std::array<std::uint8_t, 32>;

    struct Combination {
        std::array<int, 5> black{};  // five distinct 1..68, in drawing order
        int red = 0;                 // 1..25
    };

    // Lower-case hex SHA-256 of the seed's 32 bytes: what the server publishes before the day.
    static std::string Commitment(const Seed& seed);
    static std::string Hex(std::span<const std::uint8_t> bytes);
    // 64 hex digits, either case; anything else is not a seed.
    static std::optional<Seed> SeedFromHex(std::string_view hex);

    // `count` numbers in low..high for one subject and set of one date: HMAC-SHA-256 keyed by the
    // seed over "vandrel-draw-1|DATE|SUBJECT|SET|BLOCK" yields 32-bit words, and a word is kept
    // only below the largest multiple of the range's size, so that every number is equally
    // likely. `distinct` skips a number drawn before.
    static std::vector<int> Numbers(const Seed& seed, std::string_view date, std::string_view subject,
                                    std::string_view set, int count, int low, int high, bool distinct);
    // One 32-bit word as a number in low..high, or none where the word is rejected: at or above
    // the largest multiple of the range's size below 2^32.
    static std::optional<int> FromWord(std::uint32_t word, int low, int high);
    // Sets "black" (five distinct 1..68) and "red" (one 1..25).
    static Combination Lottery(const Seed& seed, std::string_view date, std::string_view subject);
    // One number in low..high (set "outcome", "set1" …).
    static int Pick(const Seed& seed, std::string_view date, std::string_view subject, std::string_view set, int low,
                    int high);

    // The near-or-far duel. Whether the player wins a set: condition 0 nearer to the system's
    // number wins, 1 farther wins; a tie is the player's.
    static bool PlayerWinsSet(int condition, int systemNo, int myNo, int otherNo);
    // A contest's sets, one letter each ('W' won by the player), from set "outcome" (1..8):
    // 1 WWW, 2 WWL, 3 WLW, 4 LWW (won: two or three sets), 5 LLL, 6 LLW, 7 LWL, 8 WLL (lost).
    static std::string DuelPattern(const Seed& seed, std::string_view date, std::string_view subject);
    struct DuelSet {
        int systemNo = 0;
        int otherNo = 0;
    };
    // The (system, opponent) pairs of numbers 1..maxNumber that give the set's result, system
    // number first then opponent's, both ascending; pairs without a tie and with the opponent's
    // number other than the player's when there are any.
    static std::vector<DuelSet> DuelSetChoices(int condition, int myNo, bool playerWins, int maxNumber);
    // Set N (1..3) is the choice numbered Pick(…, "setN", 1, count) of those.
    static DuelSet DuelSetFor(const Seed& seed, std::string_view date, std::string_view subject, int setNo,
                              int condition, int myNo, bool playerWins, int maxNumber);

    // The subjects' names.
    static std::string EntrySubject(std::int64_t entryId) { return "entry:" + std::to_string(entryId); }
    static std::string ContestSubject(std::int64_t contestId) { return "contest:" + std::to_string(contestId); }
    static constexpr std::string_view seenSubject = "seen";
    static constexpr std::string_view blindSubject = "blind";
};

}  // namespace engine
