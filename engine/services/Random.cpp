/*
 * Turns one 64-bit seed into four state words and draws every number from them through Next, so
 * results depend on the seed and the order of calls alone. Both Range overloads share that state:
 * the float one takes one draw, the integer one takes none for an empty range and draws again
 * after a rejection.
 */
#include "engine/services/Random.h"

#include <random>

namespace engine {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::optional<std::uint64_t> seed) {
    if (seed) {
        Seed(*seed);
    } else {
        std::random_device device;
        Seed((std::uint64_t{device()} << 32) ^ device());
    }
}

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed through its reference, so each word differs and even seed 0 avoids
    // the all-zero state, which xoshiro never leaves.
    for (auto& s : state) s = SplitMix(seed);
}

// xoshiro256**: our own generator, so a seed means the same numbers on every
// standard library.
std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening before subtracting avoids int overflow: INT_MIN to INT_MAX gives 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span. For span 10 it ends in 610, and the six draws from there up to
    // UINT64_MAX (ending in 615) are rejected.
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // 53 bits fit a double exactly, and dividing by 2^53 - 1 lets unit reach 1.0.
    const double unit = static_cast<double>(Next() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace engine
