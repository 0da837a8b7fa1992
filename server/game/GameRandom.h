#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

namespace vserver {

// The game's chance: numbers, draws, questions, opponents, contest outcomes. Money rides on it,
// so it comes from the operating system's secure generator. A seed gives a repeatable engine
// for tests only; requests running side by side share that engine, so it locks.
class GameRandom {
public:
    // No seed: the secure generator. A seed: a repeatable engine that anyone who sees a few
    // outputs can predict, never for a server that pays.
    explicit GameRandom(std::optional<std::uint64_t> seed = std::nullopt);

    int Range(int minInclusive, int maxInclusive);
    // `count` distinct numbers from minInclusive..maxInclusive, in drawing order.
    std::vector<int> Distinct(int count, int minInclusive, int maxInclusive);
    bool Chance(double probability);
    bool Repeatable() const { return seeded != nullptr; }

private:
    std::uint64_t Next();

    std::mutex lock;
    std::unique_ptr<std::mt19937_64> seeded;
};

}  // namespace vserver
