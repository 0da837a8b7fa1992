/*
 * Adapts the engine's Base64 codec to strings: decoding refuses empty or unpadded lengths, turns
 * spaces back into '+', and passes on the engine's failure as nullopt.
 */
#include "server/game/Base64.h"

#include "engine/services/Base64.h"

#include <algorithm>

namespace vserver {

std::optional<std::string> Base64::Decode(std::string_view text) {
    // The server wants whole, padded groups.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string restored(text);
    std::replace(restored.begin(), restored.end(), ' ', '+');
    auto bytes = engine::Base64::Decode(restored);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string Base64::Encode(std::string_view bytes) { return engine::Base64::Encode(bytes); }

}  // namespace vserver
