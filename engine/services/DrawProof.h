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

    // The subjects' names.
    static std::string EntrySubject(std::int64_t entryId) { return "entry:" + std::to_string(entryId); }
    static std::string ContestSubject(std::int64_t contestId) { return "contest:" + std::to_string(contestId); }
    static constexpr std::string_view seenSubject = "seen";
    static constexpr std::string_view blindSubject = "blind";
};

}  // namespace engine
