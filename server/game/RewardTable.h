#pragma once

#include <array>

namespace vserver {

// Coins paid for a Seen or Blind combination, by stake.
class RewardTable {
public:
    // Reward for `black` matched black numbers and `red` matched red numbers at a stake of
    // 100, 200, 500 or 1000 coins; 0 for a loss or an unknown stake.
    static int Reward(int black, int red, int stake);
    static int Cashback(int stake) { return stake * 25 / 100; }
    static int TopPrize(int tableStake) { return Reward(5, 1, tableStake); }
    static bool IsStake(int stake) { return stake == 100 || stake == 200 || stake == 500 || stake == 1000; }
};

}  // namespace vserver
