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

// Every name of a table reads back as its own value: no name is spelled twice.
template <typename E>
void ExpectNamesReadBack() {
    const auto& names = core::EnumNames<E>::names;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto value = static_cast<E>(i);
        EXPECT_EQ(EnumFromName<E>(EnumName(value)), value) << core::EnumNames<E>::typeName << " " << names[i];
    }
    // Past the table a value shows its number and no name reads as it.
    const auto past = static_cast<E>(std::size(names));
    EXPECT_EQ(EnumName(past), std::to_string(std::size(names)));
    EXPECT_EQ(EnumFromName<E>(EnumName(past)), std::nullopt);
}

TEST(QuickData, ValueNamesAreServerData) {
    // The names travel to the server in transaction descriptions: spelled exactly.
    EXPECT_EQ(EnumName(QuickData::GameplayType::Seen) + " Game Played", "Seen Game Played");
    EXPECT_EQ(EnumName(QuickData::GameplayType::Blind), "Blind");
    EXPECT_EQ(EnumName(QuickData::Games::AasPaas) + " Game Played", "AasPaas Game Played");
    EXPECT_EQ(EnumName(QuickData::Games::ByPaas), "ByPaas");
    EXPECT_EQ(EnumName(QuickData::Games::Morvale), "Morvale");
    EXPECT_EQ(EnumFromName<QuickData::Stage>("SignIn"), std::nullopt);  // case matters

    ExpectNamesReadBack<QuickData::Games>();
    ExpectNamesReadBack<QuickData::Stage>();
    ExpectNamesReadBack<QuickData::GamepType>();
    ExpectNamesReadBack<QuickData::GameplayType>();
    ExpectNamesReadBack<QuickData::GameplayTurn>();
    ExpectNamesReadBack<QuickData::GameplayPrice>();
    ExpectNamesReadBack<QuickData::ContestPrice>();
    ExpectNamesReadBack<QuickData::PriceMultiplier>();
}
