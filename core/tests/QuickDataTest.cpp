#include <gtest/gtest.h>

#include "core/EnumNames.h"
#include "core/QuickData.h"

using core::EnumFromName;
using core::EnumName;
using core::QuickData;

TEST(QuickData, StakeTables) {
    using P = QuickData::GameplayPrice;
    using C = QuickData::ContestPrice;
    const std::pair<int, int> price[] = {{0, 0}, {1, 100}, {2, 200}, {3, 500}, {4, 1000}, {5, 0}, {99, 0}, {-1, 0}};
    for (auto [value, coins] : price) EXPECT_EQ(QuickData::StakeCoins(static_cast<P>(value)), coins) << value;
    const std::pair<int, int> contest[] = {{0, 0}, {1, 100}, {2, 500}, {3, 1000}, {4, 0}, {1000, 0}, {-3, 0}};
    for (auto [value, coins] : contest) EXPECT_EQ(QuickData::StakeCoins(static_cast<C>(value)), coins) << value;
}

TEST(QuickData, ValueNamesAreServerData) {
    // The names travel to the server in transaction descriptions: spelled exactly.
    EXPECT_EQ(EnumName(QuickData::GameplayType::Seen) + " Game Played", "Seen Game Played");
    EXPECT_EQ(EnumName(QuickData::GameplayType::Blind), "Blind");
    EXPECT_EQ(EnumName(QuickData::Games::AasPaas) + " Game Played", "AasPaas Game Played");
    EXPECT_EQ(EnumName(QuickData::Games::ByPaas), "ByPaas");
    EXPECT_EQ(EnumName(QuickData::Games::Morvale), "Morvale");
    EXPECT_EQ(EnumName(QuickData::Stage::selectLanguage), "selectLanguage");
    EXPECT_EQ(EnumName(QuickData::GameplayPrice::Rs500x2), "Rs500x2");
    EXPECT_EQ(EnumName(QuickData::ContestPrice::Rs1000), "Rs1000");
    EXPECT_EQ(EnumName(QuickData::PriceMultiplier::x2), "x2");
    EXPECT_EQ(EnumName(QuickData::GameplayTurn::TouchPad), "TouchPad");
    EXPECT_EQ(EnumName(QuickData::GamepType::Guest), "Guest");
    EXPECT_EQ(EnumName(static_cast<QuickData::Games>(7)), "7");

    EXPECT_EQ(static_cast<int>(QuickData::Stage::signUp), 5);
    EXPECT_EQ(EnumFromName<QuickData::Stage>("signIn"), QuickData::Stage::signIn);
    EXPECT_EQ(EnumFromName<QuickData::Stage>("SignIn"), std::nullopt);  // case matters
    EXPECT_EQ(EnumFromName<QuickData::GameplayPrice>("Rs100x2"), QuickData::GameplayPrice::Rs100x2);
    static_assert(std::size(core::EnumNames<QuickData::Stage>::names) == 7);
    static_assert(std::size(core::EnumNames<QuickData::GameplayPrice>::names) == 5);
}
