// The answer reader: any bytes parse without a crash, and what it reads keeps its rules (a
// container's text is JSON that reads back as the same text; counts, keys and indices agree).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/Json.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Walk(const engine::JsonValue& v, int depth) {
    const auto text = v.AsText();
    Check(text.has_value() != v.IsAbsent());
    (void)v.AsInt();
    (void)v.AsFloat();
    (void)v.AsFlag();
    if (v.IsObject() || v.IsArray()) {
        // A container reads as compact JSON, and that text reads back as itself.
        Check(engine::Json::IsJson(*text));
        Check(engine::Json::Parse(*text).AsText() == text);
    }
    const std::size_t n = v.Count();
    Check(v[n].IsAbsent());
    if (v.IsObject()) {
        const auto keys = v.Keys();
        Check(keys.size() == n);
        std::size_t i = 0;
        for (const auto& [key, member] : v) {
            Check(key == keys[i]);
            // A repeated key reads as its first occurrence.
            Check(!v[key].IsAbsent());
            ++i;
        }
        Check(i == n);
    }
    if (depth > 40) return;  // deeper levels were parsed; walking them all costs only time
    for (std::size_t i = 0; i < n && i < 64; ++i) {
        Check(!v[i].IsAbsent());
        Walk(v[i], depth + 1);
    }
    Check(v["Status"].IsAbsent() || v.IsObject());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonValue root = engine::Json::Parse(text);
    // What is not JSON reads as an empty object.
    if (!engine::Json::IsJson(text)) Check(root.IsObject() && root.Count() == 0);
    Walk(root, 0);
    return 0;
}
