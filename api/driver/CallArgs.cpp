/*
 * Reads typed arguments by index from a JSON array and remembers the first error instead of
 * throwing. The readers return a fallback on bad input, so a caller can read everything and check
 * for an error once at the end.
 */
#include "api/driver/CallArgs.h"

#include <limits>
#include <utility>

namespace api {

CallArgs::CallArgs(const rapidjson::Value* a, std::string op) : args(a), operation(std::move(op)) {
    // A null pointer is no error here; it counts as an empty list.
    if (args && !args->IsArray()) error = "\"args\" of " + operation + " must be an array";
}

const rapidjson::Value* CallArgs::At(std::size_t index) const {
    if (!args || !args->IsArray() || index >= args->Size()) return nullptr;
    return &(*args)[static_cast<rapidjson::SizeType>(index)];
}

void CallArgs::Fail(std::size_t index, const char* wanted) {
    if (error.empty()) error = "args[" + std::to_string(index) + "] of " + operation + " must be " + wanted;
}

std::optional<std::string> CallArgs::Text(std::size_t index) {
    const auto* value = At(index);
    // An explicit null is a valid absent text, whereas an index past the end is an error.
    if (value && value->IsNull()) return std::nullopt;
    if (!value || !value->IsString()) {
        Fail(index, "a string or null");
        return std::nullopt;
    }
    // Passing the length keeps text after an embedded zero character.
    return std::string(value->GetString(), value->GetStringLength());
}

std::int32_t CallArgs::Int(std::size_t index) {
    const auto* value = At(index);
    // 2147483648 is refused as too large, and 1.0 because it is parsed as a double.
    if (!value || !value->IsInt()) {
        Fail(index, "a 32-bit integer");
        return 0;
    }
    return value->GetInt();
}

bool CallArgs::Flag(std::size_t index) {
    const auto* value = At(index);
    if (!value || !value->IsBool()) {
        Fail(index, "true or false");
        return false;
    }
    return value->GetBool();
}

void CallArgs::ExpectCount(std::size_t count) {
    std::size_t given = args && args->IsArray() ? args->Size() : 0;
    if (given != count && error.empty())
        error = operation + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") + ", " +
                std::to_string(given) + " given";
}

}  // namespace api
