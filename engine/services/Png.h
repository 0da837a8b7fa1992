#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/services/Texture.h"

namespace engine {

class Png {
public:
    static std::vector<std::uint8_t> Encode(const Texture& texture);
    // Decodes PNG (and, for downloads, JPEG) into RGBA. Pictures larger than
    // kMaxPixels are refused before any pixel memory is taken.
    static std::optional<Texture> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    static std::optional<Texture> Decode(const std::string& bytes, std::string* error = nullptr);

    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
};

}  // namespace engine
