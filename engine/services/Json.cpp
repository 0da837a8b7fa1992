#include "engine/services/Json.h"

#include "engine/services/JsonTape.h"

namespace engine {

JsonValue Json::Parse(std::string_view text) {
    auto tape = std::make_shared<JsonTape>();
    if (!tape->Parse(text, kMaxDepth)) {
        // Not JSON: an empty object, so every caller takes its failure route.
        tape->nodes.assign(1, JsonTape::Node{});
        tape->nodes[0].bits = static_cast<std::uint32_t>(JsonTape::Kind::Object) << 29;
        tape->nodes[0].next = 1;
    }
    return JsonValue(std::move(tape), 0);
}

bool Json::IsJson(std::string_view text) {
    JsonTape tape;
    return tape.Parse(text, kMaxDepth);
}

}  // namespace engine
