/*
 * Turns matched numbers and a stake into coins by one table lookup, doubling the 100 and 500
 * columns for stakes of 200 and 1000.
 */
#include "server/game/RewardTable.h"

namespace vserver {

namespace {
// Rows: black matches 0..5. Columns: red matched 100, red matched 500, red missed 100, red missed 500.
constexpr std::array<std::array<int, 4>, 6> table{{
    {200, 1000, 0, 0},
    {200, 1000, 0, 0},
    {350, 1750, 0, 0},
    {1000, 5000, 350, 1750},
    {5000, 25000, 1000, 5000},
    {50000, 500000, 5000, 25000},
}};
}  // namespace

int RewardTable::Reward(int black, int red, int stake) {
    if (black < 0 || black > 5 || red < 0 || red > 1) return 0;
    bool hundred = stake == 100 || stake == 200;
    if (!hundred && stake != 500 && stake != 1000) return 0;
    // 3 black and no red at 1000: column 2 + 1 = 3 gives 1750, doubled to 3500.
    int column = (red == 1 ? 0 : 2) + (hundred ? 0 : 1);
    int base = table[static_cast<std::size_t>(black)][static_cast<std::size_t>(column)];
    return (stake == 200 || stake == 1000) ? base * 2 : base;
}

}  // namespace vserver
