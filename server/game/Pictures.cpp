/*
 * Turns pixels into PNG bytes held in a string: an upload is decoded and encoded afresh, while
 * avatars and the offer banner are painted here pixel by pixel. SanitisePng, Avatar and Offer
 * share one layout, rows from the top with four RGBA bytes per pixel, and each finishes in
 * EncodePng. Offer paints back to front on one Canvas, so a shape drawn later covers or tints what
 * lies under it, and the order of the drawing calls is the layering. Nothing is kept between
 * calls.
 */
#include "server/game/Pictures.h"

#include "server/game/TextImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vserver {

namespace {
// The write callback for stb_image_write: `context` is the string EncodePng passes in. It appends,
// so the output stays whole however many pieces it arrives in.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

struct Rgb {
    unsigned char r, g, b;
};

// Avatar picks from this with a modulo of 8, so the number of colours and that 8 have to change
// together.
constexpr std::array<Rgb, 8> palette{{
    {231, 76, 60},
    {52, 152, 219},
    {46, 204, 113},
    {155, 89, 182},
    {241, 196, 15},
    {230, 126, 34},
    {26, 188, 156},
    {52, 73, 94},
}};

// Overwrites a pixel without blending or checking bounds, so x and y must lie inside the image. At
// width 96, the pixel x = 2, y = 1 starts at byte (96 + 2) * 4 = 392.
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
    // stb_image reads other formats too, so the signature is what limits uploads to PNG. The
    // length is tested first because memcmp reads eight bytes.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return std::nullopt;
    // The 16 MiB cap also keeps the size within the int that stb_image takes.
    if (bytes.size() > 16 * 1024 * 1024) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an image with huge sides is turned down before memory for its
    // pixels is allocated.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return std::nullopt;
    // The final 4 asks for RGBA whatever the file holds, which is the layout EncodePng expects;
    // `channels` still receives the file's own count. At 1024 by 1024 the pixels take 4 MiB.
    unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    // Only pixels cross over, so text, metadata or trailing bytes in the upload do not reach the
    // result. The buffer belongs to stb_image and is freed only after the encoder has read it.
    std::string out = EncodePng(w, h, pixels);
    stbi_image_free(pixels);
    return out;
}

std::string Pictures::EncodePng(int width, int height, const unsigned char* rgba) {
    std::string out;
    // The last argument is the length of a row in bytes: rows must follow each other without
    // padding, and `rgba` must hold width * height * 4 bytes.
    stbi_write_png_to_func(Append, &out, width, height, 4, rgba, width * 4);
    return out;
}

std::string Pictures::Avatar(int n) {
    constexpr int size = 96;
    // Zero alpha everywhere, so the corners outside the disc stay transparent.
    std::vector<unsigned char> px(size * size * 4, 0);
    // The remainder of a negative number is negative in C++, hence the + 8 and second modulo: n =
    // -3 gives -3, then 5, a valid index.
    Rgb face = palette[static_cast<std::size_t>((n % 8 + 8) % 8)];
    Rgb light{255, 255, 255};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int dx = x - size / 2, dy = y - size / 2;
            // The disc has radius 46 around (48, 48), so it covers columns 2 to 94. Skipping the
            // rest also trims the shoulders to the disc's edge.
            if (dx * dx + dy * dy > 46 * 46) continue;
            Put(px, size, x, y, face);
            // Head and shoulders in white on the coloured disc.
            int hx = x - size / 2, hy = y - 36;
            bool head = hx * hx + hy * hy < 15 * 15;
            int sy = y - 84;
            // The shoulders are a circle of radius 30 around y = 84, cut flat above row 59. The
            // head ends at row 50, so a band of the face colour separates the two.
            bool shoulders = hx * hx + sy * sy < 30 * 30 && y > 58;
            if (head || shoulders) Put(px, size, x, y, light);
        }
    }
    return EncodePng(size, size, px.data());
}

std::string Pictures::Grouped(long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    // The last three digits, then pairs: the way amounts are written in India.
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<std::size_t>(i)]);
        // Digits still to come after this one. For 1234567 a comma follows the 2 (5 left) and the
        // 4 (3 left), giving 12,34,567. Without the `left > 3` test, 1 left would also pass the
        // even check and split the last three digits.
        const int left = n - 1 - i;
        if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) out.push_back(',');
    }
    // The sign is added last so that it does not count as a digit: -1234 becomes -1,234.
    return value < 0 ? "-" + out : out;
}

namespace {
// A filled disc or rounded box with a soft (anti-aliased) edge.
void Disc(Canvas& c, float cx, float cy, float radius, Rgb colour, float opacity = 1) {
    // The box reaches one pixel past the radius on each side so that the soft rim is not cut off.
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y) {
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // Coverage comes from the distance between the pixel's centre and the rim: 1 from half
            // a pixel inside, 0.5 on the rim, 0 from half a pixel outside.
            const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            c.Blend(x, y, colour.r, colour.g, colour.b, cover * opacity);
        }
    }
}

void RoundedBox(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgb colour, float opacity) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // How far the pixel lies outside the box shrunk by `radius`, zero in the middle. With
            // x0 = 40 and radius 24, the first column has qx = 64 - 40.5 = 23.5 and so full cover
            // along the straight side; only the corners, where qx and qy add up, are rounded.
            const float qx = std::max({x0 + radius - px, px - (x1 - radius), 0.0f});
            const float qy = std::max({y0 + radius - py, py - (y1 - radius), 0.0f});
            const float cover = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
            c.Blend(x, y, colour.r, colour.g, colour.b, cover * opacity);
        }
    }
}

// One of the draw's balls: a shaded disc with its number.
void Ball(Canvas& c, TextImage& bold, float cx, float cy, float radius, Rgb colour, const std::string& number) {
    // Shadow, ball, then highlight: each is blended over the one before, so the order matters.
    Disc(c, cx + 3, cy + 5, radius, Rgb{0, 0, 0}, 0.35f);
    Disc(c, cx, cy, radius, colour);
    Disc(c, cx - radius * 0.3f, cy - radius * 0.35f, radius * 0.35f, Rgb{255, 255, 255}, 0.28f);
    // Size and offset follow the radius to keep the number in proportion: radius 34 gives size 32,
    // and y = 121 for a ball centred at 110.
    bold.DrawCentred(c, number, static_cast<int>(radius * 0.95f), static_cast<int>(cx),
                     static_cast<int>(cy + radius * 0.34f), 255, 255, 255);
}
}  // namespace

std::string Pictures::Offer(const std::string& fontsDir, long jackpot100, long jackpot500) {
    constexpr int width = 540, height = 960;
    Canvas c(width, height);
    // The night-purple ground of the game, lighter towards the middle, with a gold glow.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float t = static_cast<float>(y) / height;
            const float dx = (static_cast<float>(x) - width / 2.0f) / width,
                        dy = (static_cast<float>(y) - 430.0f) / height;
            // The glow is 1 at (270, 430) and reaches 0 at 1 / 2.6 of each side, about 207 pixels
            // across and 369 down, so it is a tall ellipse.
            const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) * 2.6f);
            const auto channel = [&](float top, float bottom, float gold) {
                // A straight mix from top to bottom plus the gold, with the glow squared so it
                // fades out gently. At the glow's centre t is about 0.448, so red is 52 - 16.1 +
                // 90, stored as 125. The clamp keeps the cast within a byte.
                return static_cast<unsigned char>(
                    std::clamp(top + (bottom - top) * t + gold * glow * glow, 0.0f, 255.0f));
            };
            Put(c.rgba, width, x, y, Rgb{channel(52, 16, 90), channel(30, 10, 60), channel(104, 40, 0)});
        }
    }
    TextImage latin(fontsDir + "/NotoSans-Bold.ttf");
    TextImage latinRegular(fontsDir + "/NotoSans-Regular.ttf");
    TextImage hindi(fontsDir + "/NotoSansDevanagari-Bold.ttf");
    TextImage hindiRegular(fontsDir + "/NotoSansDevanagari-Regular.ttf");

    // The draw's balls across the top: five black and the red one.
    const char* numbers[] = {"7", "21", "34", "48", "62", "9"};
    for (int i = 0; i < 6; ++i) {
        const bool red = i == 5;
        // Centres run from 70 to 470 in steps of 80, even about the middle at 270; the diameter of
        // 68 leaves a gap between neighbours.
        Ball(c, latin, 70.0f + 80.0f * static_cast<float>(i), 110.0f + (i % 2 == 0 ? 0.0f : 18.0f), 34,
             red ? Rgb{214, 42, 62} : Rgb{34, 32, 48}, numbers[i]);
    }

    latin.DrawCentred(c, "TODAY'S JACKPOTS", 40, width / 2, 232, 255, 196, 51);
    hindi.DrawCentred(c,
                      "\xE0\xA4\x86\xE0\xA4\x9C \xE0\xA4\x95\xE0\xA5\x87 "
                      "\xE0\xA4\x9C\xE0\xA5\x88\xE0\xA4\x95\xE0\xA4\xAA\xE0\xA5\x89\xE0\xA4\x9F",
                      34, width / 2, 284, 255, 255, 255);  // आज के जैकपॉट

    // One card per jackpot: what it is, in both languages, and the amount in coins.
    struct Card {
        const char* english;
        const char* hindi;
        long amount;
        // Each card is 165 high, so the tops at 320 and 510 leave 25 pixels between them.
        float top;
    } cards[] = {
        {"Jackpot of the 100 game",
         "100 \xE0\xA4\xB5\xE0\xA4\xBE\xE0\xA4\xB2\xE0\xA5\x87 \xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2 "
         "\xE0\xA4\x95\xE0\xA4\xBE \xE0\xA4\x9C\xE0\xA5\x88\xE0\xA4\x95\xE0\xA4\xAA\xE0\xA5\x89\xE0\xA4\x9F",
         jackpot100, 320},
        {"Jackpot of the 500 game",
         "500 \xE0\xA4\xB5\xE0\xA4\xBE\xE0\xA4\xB2\xE0\xA5\x87 \xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2 "
         "\xE0\xA4\x95\xE0\xA4\xBE \xE0\xA4\x9C\xE0\xA5\x88\xE0\xA4\x95\xE0\xA4\xAA\xE0\xA5\x89\xE0\xA4\x9F",
         jackpot500, 510},
    };
    for (const Card& card : cards) {
        RoundedBox(c, 40, card.top, width - 40, card.top + 165, 24, Rgb{255, 255, 255}, 0.10f);
        RoundedBox(c, 40, card.top, 52, card.top + 165, 6, Rgb{255, 196, 51}, 0.9f);
        latinRegular.DrawCentred(c, card.english, 24, width / 2, static_cast<int>(card.top) + 40, 214, 208, 240);
        hindiRegular.DrawCentred(c, card.hindi, 22, width / 2, static_cast<int>(card.top) + 72, 214, 208, 240);
        latin.DrawCentred(c, Grouped(card.amount), 64, width / 2, static_cast<int>(card.top) + 145, 255, 215, 110);
    }

    // The call to play: a gold button in both languages.
    RoundedBox(c, 80, 732, width - 80, 832, 50, Rgb{110, 70, 0}, 0.6f);
    // Drawn ten pixels above the dark box, which stays visible below as the button's shadow. The
    // radius is half the height, so the ends are half circles.
    RoundedBox(c, 80, 722, width - 80, 822, 50, Rgb{255, 196, 51}, 1.0f);
    latin.DrawCentred(c, "PLAY NOW", 40, width / 2, 770, 26, 20, 51);
    hindi.DrawCentred(
        c, "\xE0\xA4\x85\xE0\xA4\xAD\xE0\xA5\x80 \xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82", 30,
        width / 2, 808, 26, 20, 51);  // अभी खेलें
    latinRegular.DrawCentred(c, "Play responsibly", 20, width / 2, 890, 170, 162, 210);
    hindiRegular.DrawCentred(c,
                             "\xE0\xA4\x9C\xE0\xA4\xBC\xE0\xA4\xBF\xE0\xA4\xAE\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA5\x87\xE0"
                             "\xA4\xA6\xE0\xA4\xBE\xE0\xA4\xB0\xE0\xA5\x80 "
                             "\xE0\xA4\xB8\xE0\xA5\x87 \xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82",
                             20, width / 2, 922, 170, 162, 210);  // ज़िम्मेदारी से खेलें
    return EncodePng(width, height, c.rgba.data());
}

}  // namespace vserver
