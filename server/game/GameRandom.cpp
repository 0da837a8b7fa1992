/*
 * Turns raw 64-bit words into ranged integers, sets of distinct integers and yes-or-no outcomes.
 * Next supplies each word, from the seeded engine when there is one and from OpenSSL otherwise,
 * and a small adapter lets the standard distributions call it.
 */
#include "server/game/GameRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vserver {

namespace {
// A uniform random bit generator over whichever source the game uses.
struct Bits {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    std::uint64_t (*next)(void*);
    void* self;
    result_type operator()() { return next(self); }
};
}  // namespace

GameRandom::GameRandom(std::optional<std::uint64_t> seed) {
    if (seed) seeded = std::make_unique<std::mt19937_64>(*seed);
}

std::uint64_t GameRandom::Next() {
    if (seeded) {
        std::lock_guard guard(lock);
        return (*seeded)();
    }
    std::uint64_t value = 0;
    // Fails only when the system cannot seed it; better no answer than a guessable one.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
        throw std::runtime_error("the secure random generator failed");
    }
    return value;
}

int GameRandom::Range(int minInclusive, int maxInclusive) {
    Bits bits{[](void* self) { return static_cast<GameRandom*>(self)->Next(); }, this};
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(bits);
}

// Draws again on a repeat, so the range must hold at least count numbers or the loop never ends: 5
// from 1..5 works, 6 does not. A count of zero or less gives an empty list.
std::vector<int> GameRandom::Distinct(int count, int minInclusive, int maxInclusive) {
    std::vector<int> out;
    while (static_cast<int>(out.size()) < count) {
        int n = Range(minInclusive, maxInclusive);
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

bool GameRandom::Chance(double probability) {
    Bits bits{[](void* self) { return static_cast<GameRandom*>(self)->Next(); }, this};
    // The draw starts at 0 and the comparison is strict, so a probability of 0 never succeeds.
    return std::uniform_real_distribution<double>(0, 1)(bits) < probability;
}

}  // namespace vserver
