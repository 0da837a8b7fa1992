#pragma once

namespace vserver {

// Coins paid for a Seen or Blind combination, by stake, and for a won duel: the client's own table
// (core/RewardTable.h), so that what a player is shown before a game is what the server pays.
class RewardTable {
public:
    // Reward for `black` matched black numbers and `red` matched red numbers at a stake of
    // 100, 200, 500 or 1000 coins; 0 for a loss or an unknown stake.
    static int Reward(int black, int red, int stake);
    static int Cashback(int stake);
    static int TopPrize(int tableStake);
    static bool IsStake(int stake);
    static int DuelPayout(int stake);
};

}  // namespace vserver
