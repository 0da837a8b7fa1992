#include "api/LogText.h"

#include "engine/services/Utf8.h"

namespace api {

std::string LogText::Clip(std::string_view text) {
    if (text.size() <= maxBodyBytes) return std::string(text);
    // Never split a multi-byte character.
    std::string clipped(engine::Utf8::ClipBytes(text, maxBodyBytes));
    clipped += "\xE2\x80\xA6";
    return clipped;
}

}  // namespace api
