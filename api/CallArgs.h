#pragma once

#include "engine/services/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The "args" array of a driver "call": texts as strings or null (the absent
// text), integers as numbers, flags as booleans. A missing or mistyped
// argument is remembered as the first error, in words, and reads as a default.
class CallArgs {
public:
    CallArgs(const engine::JsonValue& args, std::string operation);

    std::optional<std::string> Text(std::size_t index);
    std::int32_t Int(std::size_t index);
    bool Flag(std::size_t index);
    // Fails when more arguments were given than the operation takes.
    void ExpectCount(std::size_t count);

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

private:
    void Fail(std::size_t index, const char* wanted);

    engine::JsonValue args;
    std::string operation;
    std::string error;
};
