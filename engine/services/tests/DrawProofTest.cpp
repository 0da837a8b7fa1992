#include "engine/services/DrawProof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using engine::DrawProof;

namespace {
DrawProof::Seed CountingSeed() {
    DrawProof::Seed seed{};
    std::iota(seed.begin(), seed.end(), 0);
    return seed;
}
}  // namespace

// Figures computed apart from this code (Python's hmac and hashlib) by the scheme as
// server/README.md states it: an outside checker that follows the text agrees with these.
TEST(DrawProof, AgreesWithAnIndependentImplementationOfTheScheme) {
    const auto seed = CountingSeed();
    EXPECT_EQ(DrawProof::Commitment(seed), "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    struct Case {
        const char* subject;
        std::array<int, 5> black;
        int red;
    };
    for (const Case& c : {Case{"seen", {32, 26, 19, 15, 29}, 22}, Case{"blind", {30, 61, 43, 9, 37}, 5},
                          Case{"entry:42", {18, 65, 22, 42, 23}, 1}}) {
        const auto drawn = DrawProof::Lottery(seed, "2027-01-04", c.subject);
        EXPECT_EQ(drawn.black, c.black) << c.subject;
        EXPECT_EQ(drawn.red, c.red) << c.subject;
    }
    EXPECT_EQ(DrawProof::Pick(seed, "2027-01-04", "contest:7", "outcome", 1, 8), 1);
    // Every one of 68 distinct numbers: many blocks, duplicates skipped, still a permutation.
    auto all = DrawProof::Numbers(seed, "2027-01-04", "seen", "black", 68, 1, 68, true);
    EXPECT_EQ((std::vector<int>(all.end() - 3, all.end())), (std::vector<int>{33, 16, 31}));
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 68; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i + 1);
}

TEST(DrawProof, OtherInputsGiveOtherNumbers) {
    auto seed = CountingSeed();
    const auto base = DrawProof::Lottery(seed, "2027-01-04", "entry:42").black;
    EXPECT_NE(DrawProof::Lottery(seed, "2027-01-05", "entry:42").black, base);
    EXPECT_NE(DrawProof::Lottery(seed, "2027-01-04", "entry:43").black, base);
    seed[31] ^= 1;
    EXPECT_NE(DrawProof::Lottery(seed, "2027-01-04", "entry:42").black, base);
}

// Words from the top of the 32-bit range would favour the low numbers; they are thrown away.
TEST(DrawProof, WordsPastTheLastWholeRangeAreRejected) {
    // 2^32 = 63161283 * 68 + 52: the last 52 words are rejected for 1..68.
    const std::uint32_t lastKept = 63161283u * 68u - 1u;
    EXPECT_EQ(DrawProof::FromWord(0, 1, 68), 1);
    EXPECT_EQ(DrawProof::FromWord(lastKept, 1, 68), 68);
    EXPECT_EQ(DrawProof::FromWord(lastKept + 1, 1, 68), std::nullopt);
    EXPECT_EQ(DrawProof::FromWord(0xFFFFFFFFu, 1, 68), std::nullopt);
    // 2^32 = 171798691 * 25 + 21.
    EXPECT_EQ(DrawProof::FromWord(171798691u * 25u - 1u, 1, 25), 25);
    EXPECT_EQ(DrawProof::FromWord(171798691u * 25u, 1, 25), std::nullopt);
    // A range that divides 2^32 keeps every word.
    EXPECT_EQ(DrawProof::FromWord(0xFFFFFFFFu, 1, 8), 8);
}

TEST(DrawProof, ReadsSeedsOnlyAsSixtyFourHexDigits) {
    const auto seed = CountingSeed();
    const std::string hex = DrawProof::Hex(seed);
    EXPECT_EQ(DrawProof::SeedFromHex(hex), seed);
    std::string upper = hex;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    EXPECT_EQ(DrawProof::SeedFromHex(upper), seed);
    for (std::string bad : {hex.substr(1), hex + "0", hex.substr(0, 63) + "g", std::string()}) {
        EXPECT_EQ(DrawProof::SeedFromHex(bad), std::nullopt) << bad;
    }
}
