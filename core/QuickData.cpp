/*
 * Turns a selected price into its stake in coins, using the enumeration's number as an index into
 * a fixed table.
 */
#include "core/QuickData.h"

#include <array>

namespace core {

int QuickData::StakeCoins(GameplayPrice price) {
    // Rs100x2 is 2 and gives 200. The order must follow the enumerators.
    static constexpr std::array<int, 5> kCoins = {0, 100, 200, 500, 1000};
    const auto i = static_cast<std::int32_t>(price);
    // The bounds test comes first, so a stray number never indexes the table.
    return i >= 0 && i < static_cast<std::int32_t>(kCoins.size()) ? kCoins[static_cast<std::size_t>(i)] : 0;
}

int QuickData::StakeCoins(ContestPrice price) {
    // Contest prices have their own numbering: 2 means 500 here but 200 above.
    static constexpr std::array<int, 4> kCoins = {0, 100, 500, 1000};
    const auto i = static_cast<std::int32_t>(price);
    return i >= 0 && i < static_cast<std::int32_t>(kCoins.size()) ? kCoins[static_cast<std::size_t>(i)] : 0;
}

}  // namespace core
