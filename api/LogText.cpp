#include "api/LogText.h"

namespace api {

std::string LogText::Clip(std::string_view text)
{
    if (text.size() <= maxBodyBytes)
        return std::string(text);
    std::size_t cut = maxBodyBytes;
    // Never split a multi-byte character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string clipped(text.substr(0, cut));
    clipped += "\xE2\x80\xA6";
    return clipped;
}

}  // namespace api
