#include "server/game/Pictures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstring>
#include <vector>

namespace vserver {

namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

struct Rgb {
    unsigned char r, g, b;
};

constexpr std::array<Rgb, 8> palette{{
    {231, 76, 60}, {52, 152, 219}, {46, 204, 113}, {155, 89, 182},
    {241, 196, 15}, {230, 126, 34}, {26, 188, 156}, {52, 73, 94},
}};

void Put(std::vector<unsigned char>& px, int width, int x, int y, Rgb c, unsigned char a = 255) {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = a;
}
}  // namespace

std::optional<std::string> Pictures::SanitisePng(std::string_view bytes) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return std::nullopt;
    if (bytes.size() > 16 * 1024 * 1024) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return std::nullopt;
    unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    std::string out = EncodePng(w, h, pixels);
    stbi_image_free(pixels);
    return out;
}

std::string Pictures::EncodePng(int width, int height, const unsigned char* rgba) {
    std::string out;
    stbi_write_png_to_func(Append, &out, width, height, 4, rgba, width * 4);
    return out;
}

std::string Pictures::Avatar(int n) {
    constexpr int size = 96;
    std::vector<unsigned char> px(size * size * 4, 0);
    Rgb face = palette[static_cast<std::size_t>((n % 8 + 8) % 8)];
    Rgb light{255, 255, 255};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int dx = x - size / 2, dy = y - size / 2;
            if (dx * dx + dy * dy > 46 * 46) continue;
            Put(px, size, x, y, face);
            // Head and shoulders in white on the coloured disc.
            int hx = x - size / 2, hy = y - 36;
            bool head = hx * hx + hy * hy < 15 * 15;
            int sy = y - 84;
            bool shoulders = hx * hx + sy * sy < 30 * 30 && y > 58;
            if (head || shoulders) Put(px, size, x, y, light);
        }
    }
    return EncodePng(size, size, px.data());
}

std::string Pictures::Offer() {
    constexpr int width = 540, height = 960;
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto r = static_cast<unsigned char>(120 + 100 * y / height);
            auto g = static_cast<unsigned char>(30 + 40 * x / width);
            auto b = static_cast<unsigned char>(160 - 100 * y / height);
            bool stripe = ((x + y) / 40) % 2 == 0 && y > 300 && y < 660;
            Put(px, width, x, y, stripe ? Rgb{250, 200, 40} : Rgb{r, g, b});
        }
    }
    return EncodePng(width, height, px.data());
}

}  // namespace vserver
