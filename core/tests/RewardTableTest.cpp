// The one reward table that the client shows and the server pays, over every cell and stake.

#include <gtest/gtest.h>

#include "core/RewardTable.h"

namespace {

// The expected sum is rebuilt from the two base stakes, so the doubled stakes 200 and 1000 need no
// columns of their own. With 3 black, red missed and a stake of 1000, tableOf is 500, the column
// is 2 + 1 = 3, and 1750 doubles to 3500.
TEST(RewardTableTest, EveryCombinationAtEveryStake) {
    // Black matches 0..5; per row: red matched at the 100 and 500 tables, red missed at both.
    const int table[6][4] = {
        {200, 1000, 0, 0},       {200, 1000, 0, 0},         {350, 1750, 0, 0},
        {1000, 5000, 350, 1750}, {5000, 25000, 1000, 5000}, {50000, 500000, 5000, 25000},
    };
    // Both loops run one step past each end of the table, so black -1 and 6 and red -1 and 2 must
    // pay 0, as must the stakes 0, 150 and 2000.
    for (int black = -1; black <= 6; ++black) {
        for (int red = -1; red <= 2; ++red) {
            for (int stake : {0, 100, 150, 200, 500, 1000, 2000}) {
                const bool inTable = black >= 0 && black <= 5 && (red == 0 || red == 1);
                const int tableOf = stake == 100 || stake == 200 ? 100 : stake == 500 || stake == 1000 ? 500 : 0;
                int expected = 0;
                if (inTable && tableOf != 0) {
                    expected = table[black][(red == 1 ? 0 : 2) + (tableOf == 100 ? 0 : 1)];
                    if (stake == 200 || stake == 1000) expected *= 2;
                }
                EXPECT_EQ(core::rewards::Reward(black, red, stake), expected)
                    << black << " black, " << red << " red at " << stake;
            }
        }
    }
    EXPECT_EQ(core::rewards::Reward(5, 1, 1000), 1000000);
    EXPECT_EQ(core::rewards::Reward(3, 0, 200), 700);
}

TEST(RewardTableTest, CashbackAndDuelPayout) {
    struct Case {
        int stake, cashback, duel;
    };
    // Cashback is a quarter of the stake and the duel pays 1.8 times it: 200 gives 50 and 360.
    for (const Case& c : {Case{100, 25, 180}, Case{200, 50, 360}, Case{500, 125, 900}, Case{1000, 250, 1800}}) {
        EXPECT_EQ(core::rewards::Cashback(c.stake), c.cashback) << c.stake;
        EXPECT_EQ(core::rewards::DuelPayout(c.stake), c.duel) << c.stake;
    }
    EXPECT_TRUE(core::rewards::IsStake(200));
    EXPECT_FALSE(core::rewards::IsStake(300));
}

}  // namespace
