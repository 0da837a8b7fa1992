/*
 * Gives lenient read access to a parsed RapidJSON tree. A lookup that finds nothing returns an
 * empty value, and every reader accepts one, so lookups can be chained without checks. Scalars are
 * read through TextView, on which AsInt, AsFloat and AsFlag build their conversions. Objects and
 * arrays have no such view; AsText and ReadText write them out as compact JSON instead.
 */
#include "engine/services/JsonValue.h"

#include <charconv>
#include <cstdlib>

#include "engine/services/JsonReading.h"

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only ASCII letters, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The compact text of a container. Strings that have the form of a number are written back as
// numbers (numbers were always read as their text, so a quoted "12" and 12 read the same), the
// way the reader has always written containers. Depth is bounded by the parser's limit.
void WriteString(std::string_view text, std::string& out) {
    static const char* hex = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Appends the value to out, calling itself for each child. An object holding a as "12" and b as
// "x" is written as {"a":12,"b":"x"}.
void Write(const rapidjson::Value& v, std::string& out) {
    if (v.IsObject()) {
        out += '{';
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            if (m != v.MemberBegin()) out += ',';
            WriteString(std::string_view(m->name.GetString(), m->name.GetStringLength()), out);
            out += ':';
            Write(m->value, out);
        }
        out += '}';
    } else if (v.IsArray()) {
        out += '[';
        for (auto e = v.Begin(); e != v.End(); ++e) {
            if (e != v.Begin()) out += ',';
            Write(*e, out);
        }
        out += ']';
    } else if (v.IsString()) {
        const std::string_view text(v.GetString(), v.GetStringLength());
        // The whole text must fit JSON's number grammar, so "007" or "12 " stays quoted.
        if (IsJsonNumber(text)) {
            out += text;
        } else {
            WriteString(text, out);
        }
    } else {
        // The parser delivers numbers as strings, so only null, true and false are left here.
        out += v.IsNull() ? "null" : v.IsTrue() ? "true" : "false";
    }
}

}  // namespace

bool JsonValue::IsNull() const { return value && value->IsNull(); }
bool JsonValue::IsObject() const { return value && value->IsObject(); }
bool JsonValue::IsArray() const { return value && value->IsArray(); }
// Numbers are read as their text, so they are strings to the reader's callers, as they have
// always been.
bool JsonValue::IsString() const { return value && value->IsString(); }

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    // Linear and first-match: answers keep their keys few, and a repeated key
    // reads as its first occurrence.
    for (auto m = value->MemberBegin(); m != value->MemberEnd(); ++m) {
        if (std::string_view(m->name.GetString(), m->name.GetStringLength()) == key) return At(m->value);
    }
    return {};
}

JsonValue JsonValue::operator[](std::size_t index) const {
    // Count is 0 for missing values and scalars, so this also protects the access to value below.
    if (index >= Count()) return {};
    if (value->IsArray()) return At((*value)[static_cast<rapidjson::SizeType>(index)]);
    // On an object the index selects a member's value by its position in the source.
    return At(value->MemberBegin()[static_cast<std::ptrdiff_t>(index)].value);
}

std::size_t JsonValue::Count() const {
    if (IsArray()) return value->Size();
    if (IsObject()) return value->MemberCount();
    return 0;
}

// Gives a scalar's text without copying, and nothing for containers or missing values. The view of
// a string points into the document, so it must not outlive it. A JSON null reads as "null".
std::optional<std::string_view> JsonValue::TextView() const {
    if (!value || value->IsArray() || value->IsObject()) return std::nullopt;
    if (value->IsString()) return std::string_view(value->GetString(), value->GetStringLength());
    return value->IsNull() ? "null" : value->IsTrue() ? "true" : "false";
}

std::optional<std::string> JsonValue::AsText() const {
    // A missing value gives nullopt, which callers can tell apart from a JSON null, read as the
    // text "null".
    if (!value) return std::nullopt;
    if (auto view = TextView()) return std::string(*view);
    std::string out;
    Write(*value, out);
    return out;
}

void JsonValue::ReadText(std::optional<std::string>& into) const {
    if (!value) {
        into.reset();
    } else if (auto view = TextView()) {
        // Assigning to the string already there can reuse its memory when many values are read
        // into the same variable.
        if (into) {
            into->assign(*view);
        } else {
            into.emplace(*view);
        }
    } else {
        into = AsText();
    }
}
// Reads the whole text as a decimal 32-bit integer, and gives 0 when that fails, so a failure
// looks like a real 0. " +42 " gives 42, while "12.5" and "3000000000" give 0.
std::int32_t JsonValue::AsInt() const {
    auto view = TextView();
    if (!view) return 0;
    std::string_view s = Trim(*view);
    // std::from_chars does not accept a leading plus, so one is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return 0;
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    // Comparing end with the end of the text rejects trailing characters, which from_chars would
    // otherwise leave unread without an error.
    if (error != std::errc() || end != s.data() + s.size()) return 0;
    return result;
}

// Follows the same steps as AsInt, with 0.0 for failure. from_chars ignores the locale, so the
// decimal sign is always a point: "1.5e3" gives 1500.
double JsonValue::AsFloat() const {
    auto view = TextView();
    if (!view) return 0.0;
    std::string_view s = Trim(*view);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double result = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return 0.0;
    return result;
}

// False for a missing value, an empty text and "false" in any letter case. Everything else is
// true, including "0" and a JSON null, whose text is "null".
bool JsonValue::AsFlag() const {
    if (!value) return false;
    auto view = TextView();
    if (!view) return true;  // objects and arrays are non-empty texts
    if (view->empty()) return false;
    return !EqualsIgnoreCase(*view, "false");
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    // Only objects yield members, so an array or scalar gives an empty list. A repeated key is
    // listed each time it occurs.
    for (const auto& [key, member] : *this) keys.emplace_back(key);
    return keys;
}

std::pair<std::string_view, JsonValue> JsonValue::Iterator::operator*() const {
    const auto& m = object->MemberBegin()[static_cast<std::ptrdiff_t>(index)];
    return {std::string_view(m.name.GetString(), m.name.GetStringLength()),
            JsonValue(std::shared_ptr<const rapidjson::Value>(object, &m.value))};
}

JsonValue::Iterator& JsonValue::Iterator::operator++() {
    ++index;
    --remaining;
    return *this;
}

JsonValue::Iterator JsonValue::begin() const {
    // For anything but an object the arguments equal those of end(), so a loop over it runs zero
    // times.
    return Iterator(value, 0, static_cast<std::uint32_t>(IsObject() ? Count() : 0));
}

JsonValue::Iterator JsonValue::end() const { return Iterator(value, 0, 0); }

}  // namespace engine
