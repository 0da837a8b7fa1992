#pragma once

#include <string_view>

#include "engine/services/JsonValue.h"
#include "engine/services/JsonWriter.h"

namespace engine {

class Json {
public:
    // Numbers keep their source text. A body that is not JSON (a number
    // beyond a double's range included), or nests deeper than kMaxDepth,
    // reads as an empty object so that every caller can take its failure
    // route.
    static JsonValue Parse(std::string_view text);
    static bool IsJson(std::string_view text);

    static constexpr int kMaxDepth = 512;
};

}  // namespace engine
