#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The client's one random source: the same seed gives the same run.
class Random {
public:
    explicit Random(std::optional<std::uint64_t> seed = std::nullopt);

    // Uniform in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    void Seed(std::uint64_t seed);

private:
    std::uint64_t Next();
    std::uint64_t state[4]{};
};

}  // namespace engine
