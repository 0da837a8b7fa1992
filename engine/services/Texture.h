#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A decoded picture: tightly packed RGBA, 8 bits per channel, first row at the top.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
