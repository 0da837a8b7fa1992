/*
 * Draws numbers and chances from one shared engine, locking once per number taken.
 */
#include "server/game/GameRandom.h"

#include <algorithm>

namespace vserver {

int GameRandom::Range(int minInclusive, int maxInclusive) {
    std::lock_guard guard(lock);
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(engine);
}

std::vector<int> GameRandom::Distinct(int count, int minInclusive, int maxInclusive) {
    std::vector<int> out;
    // The range must hold at least `count` numbers or this never ends. The lock is left to Range,
    // since std::mutex cannot be taken twice.
    while (static_cast<int>(out.size()) < count) {
        int n = Range(minInclusive, maxInclusive);
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

bool GameRandom::Chance(double probability) {
    std::lock_guard guard(lock);
    return std::uniform_real_distribution<double>(0, 1)(engine) < probability;
}

}  // namespace vserver
