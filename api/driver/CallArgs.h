#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace api {

// The "args" array of a driver "call": texts as strings or null (the absent
// text), integers as numbers, flags as booleans. A missing or mistyped
// argument is remembered as the first error, in words, and reads as a default.
class CallArgs {
public:
    // args may be null: an operation without arguments.
    CallArgs(const rapidjson::Value* args, std::string operation);

    std::optional<std::string> Text(std::size_t index);
    std::int32_t Int(std::size_t index);
    bool Flag(std::size_t index);
    // Fails when the count differs from what the operation takes.
    void ExpectCount(std::size_t count);

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

private:
    const rapidjson::Value* At(std::size_t index) const;
    void Fail(std::size_t index, const char* wanted);

    const rapidjson::Value* args;
    std::string operation;
    std::string error;
};

}  // namespace api
