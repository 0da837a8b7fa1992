#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

namespace vserver {

// The game's chance: numbers, draws, questions, opponents, contest outcomes. Seedable so that
// a run can be repeated. Requests running side by side share it, so it locks.
class GameRandom {
public:
    explicit GameRandom(std::uint64_t seed) : engine(seed) {}

    int Range(int minInclusive, int maxInclusive);
    // `count` distinct numbers from minInclusive..maxInclusive, in drawing order.
    std::vector<int> Distinct(int count, int minInclusive, int maxInclusive);
    bool Chance(double probability);

private:
    std::mutex lock;
    std::mt19937_64 engine;
};

}  // namespace vserver
