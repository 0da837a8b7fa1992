/*
 * Reads a driver call's arguments by position. A bad one does not stop the reading: the getter
 * returns a default, so the values count only if Ok() still holds at the end.
 */
#include "api/CallArgs.h"

#include "api/DecimalText.h"

#include <utility>

CallArgs::CallArgs(const engine::JsonValue& a, std::string op) : args(a), operation(std::move(op))
{
    if (!args.IsAbsent() && !args.IsArray())
        error = "\"args\" of " + operation + " must be an array";
}

void CallArgs::Fail(std::size_t index, const char* wanted)
{
    if (error.empty())
        error = "args[" + std::to_string(index) + "] of " + operation + " must be " + wanted;
}

std::optional<std::string> CallArgs::Text(std::size_t index)
{
    auto value = args[index];
    if (value.IsNull())
        return std::nullopt;
    if (!value.IsString()) {
        Fail(index, "a string or null");
        return std::nullopt;
    }
    return value.AsText();
}

std::int32_t CallArgs::Int(std::size_t index)
{
    auto value = args[index];
    // A quoted "5" would parse too, so strings are sorted out before the parse.
    auto number = value.IsString() ? std::nullopt : DecimalText::ParseInt32(value.AsText());
    if (!number) {
        Fail(index, "a 32-bit integer");
        return 0;
    }
    return *number;
}

bool CallArgs::Flag(std::size_t index)
{
    auto value = args[index];
    auto text = value.IsString() ? std::nullopt : value.AsText();
    // An empty optional equals neither word, so it fails here and *text below is set.
    if (text != "true" && text != "false") {
        Fail(index, "true or false");
        return false;
    }
    return *text == "true";
}

void CallArgs::ExpectCount(std::size_t count)
{
    // With a count of 2, three arguments fail here but one passes.
    if (args.Count() > count && error.empty())
        error = operation + " takes " + std::to_string(count) + " arguments, " + std::to_string(args.Count())
            + " given";
}
