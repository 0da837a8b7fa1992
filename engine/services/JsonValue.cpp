#include "engine/services/JsonValue.h"

#include <charconv>
#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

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

bool LooksLikeNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == intStart || (s[intStart] == '0' && i - intStart > 1)) return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t f = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == f) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t e = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == e) return false;
    }
    return i == s.size();
}

// Numbers are kept as strings, so a container's text writes a string that
// has the form of a number back as a number: a quoted "12" inside an object
// read as text comes out as 12. Depth is bounded by the parser's limit.
void WriteCompact(const rapidjson::Value& v, rapidjson::Writer<rapidjson::StringBuffer>& w) {
    if (v.IsObject()) {
        w.StartObject();
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            w.Key(it->name.GetString(), it->name.GetStringLength());
            WriteCompact(it->value, w);
        }
        w.EndObject();
    } else if (v.IsArray()) {
        w.StartArray();
        for (const auto& e : v.GetArray()) WriteCompact(e, w);
        w.EndArray();
    } else if (v.IsString() && LooksLikeNumber(std::string_view(v.GetString(), v.GetStringLength()))) {
        w.RawValue(v.GetString(), v.GetStringLength(), rapidjson::kNumberType);
    } else {
        v.Accept(w);
    }
}

}  // namespace

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!value || !value->IsObject()) return JsonValue(doc, nullptr);
    // Linear and first-match: answers keep their keys few, and a repeated key
    // reads as its first occurrence.
    for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) {
        if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == key) return JsonValue(doc, &it->value);
    }
    return JsonValue(doc, nullptr);
}

JsonValue JsonValue::operator[](std::size_t index) const {
    if (value && value->IsArray() && index < value->Size()) return JsonValue(doc, &(*value)[static_cast<rapidjson::SizeType>(index)]);
    if (value && value->IsObject() && index < value->MemberCount())
        return JsonValue(doc, &(value->MemberBegin() + static_cast<std::ptrdiff_t>(index))->value);
    return JsonValue(doc, nullptr);
}

std::size_t JsonValue::Count() const {
    if (!value) return 0;
    if (value->IsArray()) return value->Size();
    if (value->IsObject()) return value->MemberCount();
    return 0;
}

std::optional<std::string_view> JsonValue::TextView() const {
    if (!value) return std::nullopt;
    if (value->IsString()) return std::string_view(value->GetString(), value->GetStringLength());
    if (value->IsNull()) return std::string_view("null");
    if (value->IsBool()) return value->GetBool() ? std::string_view("true") : std::string_view("false");
    return std::nullopt;
}

std::optional<std::string> JsonValue::AsText() const {
    if (!value) return std::nullopt;
    if (auto view = TextView()) return std::string(*view);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    WriteCompact(*value, writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::int32_t JsonValue::AsInt() const {
    auto view = TextView();
    if (!view) return 0;
    std::string_view s = Trim(*view);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return 0;
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), result);
    if (error != std::errc() || end != s.data() + s.size()) return 0;
    return result;
}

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

bool JsonValue::AsFlag() const {
    if (!value) return false;
    auto view = TextView();
    if (!view) return true;  // objects and arrays are non-empty texts
    if (view->empty()) return false;
    return !EqualsIgnoreCase(*view, "false");
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    if (!value || !value->IsObject()) return keys;
    keys.reserve(value->MemberCount());
    for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) keys.emplace_back(it->name.GetString(), it->name.GetStringLength());
    return keys;
}

std::pair<std::string_view, JsonValue> JsonValue::Iterator::operator*() const {
    return {std::string_view(it->name.GetString(), it->name.GetStringLength()), JsonValue(doc, &it->value)};
}

namespace {
const rapidjson::Value& EmptyObject() {
    static const rapidjson::Value empty(rapidjson::kObjectType);
    return empty;
}
}  // namespace

JsonValue::Iterator JsonValue::begin() const {
    const rapidjson::Value& v = (value && value->IsObject()) ? *value : EmptyObject();
    return Iterator(doc, v.MemberBegin());
}

JsonValue::Iterator JsonValue::end() const {
    const rapidjson::Value& v = (value && value->IsObject()) ? *value : EmptyObject();
    return Iterator(doc, v.MemberEnd());
}

}  // namespace engine
