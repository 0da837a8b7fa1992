/*
 * Passes each call on to core::rewards, where the amounts are worked out.
 */
#include "server/game/RewardTable.h"

#include "core/RewardTable.h"

namespace vserver {

int RewardTable::Reward(int black, int red, int stake) { return core::rewards::Reward(black, red, stake); }

int RewardTable::Cashback(int stake) { return core::rewards::Cashback(stake); }

// The top prize is the reward for five black matches and one red at this stake.
int RewardTable::TopPrize(int tableStake) { return core::rewards::Reward(5, 1, tableStake); }

bool RewardTable::IsStake(int stake) { return core::rewards::IsStake(stake); }

int RewardTable::DuelPayout(int stake) { return core::rewards::DuelPayout(stake); }

}  // namespace vserver
