/*
 * Turns raw request text into checked values and throws ApiError::BadRequest at the first thing
 * that does not fit. A form body is split on '&' and '=' before its names and values are decoded,
 * so an escaped separator stays part of its value. A JSON body is measured for depth, then parsed,
 * then required to be an object, all in the constructor. The typed getters then share one lookup
 * that refuses a missing key, and the two readers that tolerate absence ask HasMember before they
 * use it.
 */
#include "server/http/RequestFields.h"

#include "engine/services/Utf8.h"
#include "server/game/ApiError.h"

#include <rapidjson/error/en.h>

#include <charconv>

namespace vserver {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes a single name or value: "a%26b+c" becomes "a&b c". UTF-8 is checked on the result, not
// the input, because escapes can spell out bytes that form no valid sequence.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Two characters must follow the '%'. For "%4", i is 0 and the size 2, so 0 + 2 >= 2
            // refuses it before the reads below go past the end.
            if (i + 2 >= text.size()) throw ApiError::BadRequest("broken percent escape in the form body");
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) throw ApiError::BadRequest("broken percent escape in the form body");
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    if (!RequestFields::IsUtf8(out)) throw ApiError::BadRequest("form values must be UTF-8");
    return out;
}
}  // namespace

bool RequestFields::IsUtf8(std::string_view text) { return engine::Utf8::IsValid(text); }

FormFields RequestFields::ParseForm(std::string_view body) {
    FormFields fields;
    std::size_t start = 0;
    // The comparison is <= and still ends: for "a=1", end is 3 and start becomes 4. An empty body
    // runs once and adds nothing.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            // Without '=' eq is npos and the whole pair is the name. "a=b=c" splits at the first
            // '=', leaving "b=c" as the value.
            std::string name = Decode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
            fields.emplace(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return fields;
}

std::int64_t RequestFields::Id(std::string_view text, const char* what) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit without an error, so the end check is what refuses
    // "12x". The upper bound is the largest signed 32-bit value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > 2147483647) {
        throw ApiError::BadRequest(std::string(what) + " must be a decimal identifier");
    }
    return value;
}

namespace {
// Request records are flat. A deeply nested body would overflow the stack when the parsed
// document is destroyed, so it is refused before parsing.
bool NestedDeeperThan(std::string_view text, int limit) {
    // Counts open brackets outside strings. The escaped flag keeps \" from ending a string, so
    // brackets in text do not count.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

JsonBody::JsonBody(const std::string& body) {
    if (NestedDeeperThan(body, 16)) throw ApiError::BadRequest("the body is nested too deeply");
    // The iterative parser spares the call stack, and the encoding flag makes malformed UTF-8 in a
    // string a parse error.
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError()) {
        throw ApiError::BadRequest(std::string("the body is not JSON: ") +
                                   rapidjson::GetParseError_En(doc.GetParseError()));
    }
    if (!doc.IsObject()) throw ApiError::BadRequest("the body must be a JSON object");
}

const rapidjson::Value& JsonBody::Get(const char* key) const {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd()) throw ApiError::BadRequest(std::string("missing field ") + key);
    return it->value;
}

int JsonBody::Int(const char* key) const {
    const auto& v = Get(key);
    if (!v.IsInt()) throw ApiError::BadRequest(std::string(key) + " must be a 32-bit integer");
    return v.GetInt();
}

std::string JsonBody::Text(const char* key, std::size_t limit) const {
    const auto& v = Get(key);
    if (!v.IsString()) throw ApiError::BadRequest(std::string(key) + " must be a string");
    // The limit counts UTF-8 bytes, not letters.
    if (v.GetStringLength() > limit) throw ApiError::BadRequest(std::string(key) + " is too long");
    return {v.GetString(), v.GetStringLength()};
}

std::string JsonBody::OptionalText(const char* key, std::size_t limit) const {
    // A field that is present but not a string is still refused, by Text.
    return doc.HasMember(key) ? Text(key, limit) : std::string();
}

std::map<std::string, std::string> JsonBody::TextMap(const char* key, std::size_t maxEntries, std::size_t limit) const {
    std::map<std::string, std::string> out;
    if (!doc.HasMember(key)) return out;
    const auto& v = Get(key);
    if (!v.IsObject() || v.MemberCount() > maxEntries)
        throw ApiError::BadRequest(std::string(key) + " must be an object of at most " + std::to_string(maxEntries) +
                                   " texts");
    for (const auto& m : v.GetObject()) {
        if (!m.value.IsString() || m.name.GetStringLength() > limit || m.value.GetStringLength() > limit)
            throw ApiError::BadRequest(std::string(key) + " must hold short texts");
        // A repeated name overwrites the earlier one, unlike in ParseForm.
        out[{m.name.GetString(), m.name.GetStringLength()}] = {m.value.GetString(), m.value.GetStringLength()};
    }
    return out;
}

bool JsonBody::Flag(const char* key) const {
    const auto& v = Get(key);
    if (!v.IsBool()) throw ApiError::BadRequest(std::string(key) + " must be true or false");
    return v.GetBool();
}

}  // namespace vserver
