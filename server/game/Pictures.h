#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vserver {

// PNG checks for uploads and the pictures the server draws itself (avatars, opponents, offer).
class Pictures {
public:
    static constexpr int maxSide = 1024;

    // Decodes an uploaded PNG and encodes it again, so only our own bytes are ever served.
    // nullopt when it is not a PNG, is damaged, or is larger than maxSide on a side.
    static std::optional<std::string> SanitisePng(std::string_view bytes);

    static std::string EncodePng(int width, int height, const unsigned char* rgba);
    static std::string Avatar(int n);  // 96×96 round face in one of several colours
    // 540×960 banner: today's two jackpots and a call to play, in English and Hindi, set in the
    // Noto fonts of `fontsDir`; without them the same picture without its words.
    static std::string Offer(const std::string& fontsDir, long jackpot100, long jackpot500);
    // A number with Indian digit grouping: 500000 → "5,00,000".
    static std::string Grouped(long value);
};

}  // namespace vserver
