#pragma once

#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

// How the answer reader drives RapidJSON (internal to Json and JsonValue): numbers kept as their
// source text, and the end checked by the caller. The parser recurses once per level, which
// Json's depth limit bounds before the stack could.
inline constexpr unsigned kJsonReadFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;

inline bool IsJsonSpaceOnly(std::string_view s) {
    for (const char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Whether `text` is, whole, a number RapidJSON reads back (JSON's grammar, within a double's range).
inline bool IsJsonNumber(std::string_view text) {
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    rapidjson::MemoryStream in(text.data(), text.size());
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::Reader reader;
    return !reader.Parse<kJsonReadFlags>(in, ignore).IsError() && in.Tell() == text.size();
}

}  // namespace engine
