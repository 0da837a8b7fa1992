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
    static std::string Avatar(int n);   // 96×96 round face in one of several colours
    static std::string Offer();         // 540×960 banner
};

}  // namespace vserver
