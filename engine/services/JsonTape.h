#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A parsed answer laid out flat: one 12-byte node per value, in source order, numbers and
// strings without escapes pointing into the kept source, so reading costs a few times the
// answer's size and no allocation per value. Internal to the reader (Json, JsonValue).
struct JsonTape {
    enum class Kind : std::uint8_t { Null, False, True, Number, String, Decoded, Array, Object };

    struct Node {
        std::uint32_t start = 0;  // Number, String: offset in source; Decoded: offset in decoded
        std::uint32_t next = 0;   // the node after this value and everything inside it
        std::uint32_t bits = 0;   // kind (top 3 bits), then the byte length or the child count

        Kind kind() const { return static_cast<Kind>(bits >> 29); }
        std::uint32_t length() const { return bits & 0x1FFFFFFFu; }
    };

    // Parses `text` (a leading byte order mark skipped); false when it is not one JSON value
    // (with nothing but white space after it) or nests deeper than maxDepth.
    bool Parse(std::string_view text, int maxDepth);
    std::string_view Text(const Node& n) const {
        switch (n.kind()) {
            case Kind::Number:
            case Kind::String:
                return std::string_view(source).substr(n.start, n.length());
            case Kind::Decoded:
                return std::string_view(decoded).substr(n.start, n.length());
            case Kind::Null:
                return "null";
            case Kind::True:
                return "true";
            case Kind::False:
                return "false";
            default:
                return {};
        }
    }

    std::string source;
    std::string decoded;
    std::vector<Node> nodes;

    // The last child reached by index: reading a list row by row walks each sibling once.
    mutable std::uint32_t cursorParent = UINT32_MAX, cursorIndex = 0, cursorNode = 0;
};

}  // namespace engine
