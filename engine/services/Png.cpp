/*
 * Converts textures to PNG bytes and picture bytes to RGBA textures through the stb image
 * libraries. Encode collects its output in a vector through a callback; Decode reads the header,
 * checks the dimensions and only then unpacks the pixels. Failure gives an empty vector or
 * nullopt, the latter with a reason if the caller passed an error string.
 */
#include "engine/services/Png.h"

#include <climits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> Png::Encode(const Texture& texture) {
    std::vector<std::uint8_t> out;
    // stb reads width * height * 4 bytes from a bare pointer, so the vector must hold exactly that
    // many.
    if (texture.Empty() || texture.rgba.size() != static_cast<std::size_t>(texture.width) * texture.height * 4)
        return out;
    stbi_write_png_to_func(AppendBytes, &out, texture.width, texture.height, 4, texture.rgba.data(), texture.width * 4);
    return out;
}

std::optional<Texture> Png::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<Texture> {
        if (error) *error = why;
        return std::nullopt;
    };
    // stb takes the length as an int, so longer input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("not a picture");
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) return fail(stbi_failure_reason());
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return fail("picture too large");
    // The final 4 asks for RGBA whatever the picture holds; channels still receives the picture's
    // own count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) return fail(stbi_failure_reason());
    Texture texture;
    texture.width = w;
    texture.height = h;
    texture.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return texture;
}

std::optional<Texture> Png::Decode(const std::string& bytes, std::string* error) {
    return Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

}  // namespace engine
