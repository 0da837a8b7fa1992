/*
 * Turns C++ values into JSON text, and keeps nothing between calls. The composite forms build on
 * the simple ones: Vector and Colour copy their components into a local array for Floats, which
 * writes its elements with the float overload, and RowMap embeds the text TextMap returns.
 */
#include "core/RecordJson.h"

#include <charconv>
#include <cmath>

#include "engine/services/JsonWriter.h"

namespace core {

std::string RecordJson::Text(const std::optional<std::string>& text) {
    engine::JsonWriter w;
    w.String(text);
    return w.Text();
}

std::string RecordJson::Int(std::int64_t v) { return std::to_string(v); }

std::string RecordJson::Float(double v) {
    engine::JsonWriter w;
    w.Float(v);
    return w.Text();
}

std::string RecordJson::Float(float v) {
    // JSON has no notation for NaN or infinity, so both become null.
    if (!std::isfinite(v)) return "null";
    char text[32];
    // Widening to double first would print 0.35f as 0.3499999940395355. to_chars writes no
    // terminating null, so the end of the text comes from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

std::string RecordJson::Flag(bool v) { return v ? "true" : "false"; }

std::string RecordJson::Floats(const float* values, std::size_t count) {
    engine::JsonWriter w;
    w.BeginArray();
    // Float already returns finished JSON, so Raw adds it without quotes.
    for (std::size_t i = 0; i < count; ++i) w.Raw(Float(values[i]));
    w.EndArray();
    return w.Text();
}

std::string RecordJson::Vector(const engine::Vec2& v) {
    const float f[] = {v.x, v.y};
    return Floats(f, 2);
}

std::string RecordJson::Vector(const engine::Vec3& v) {
    const float f[] = {v.x, v.y, v.z};
    return Floats(f, 3);
}

std::string RecordJson::Colour(const engine::Color& c) {
    const float f[] = {c.r, c.g, c.b, c.a};
    return Floats(f, 4);
}

std::string RecordJson::Texts(const std::vector<std::string>& texts) {
    engine::JsonWriter w;
    w.BeginArray();
    for (const auto& t : texts) w.String(std::string_view(t));
    w.EndArray();
    return w.Text();
}

std::string RecordJson::TextMap(const std::map<std::string, std::string>& map) {
    engine::JsonWriter w;
    w.BeginObject();
    for (const auto& [k, v] : map) w.Key(k).String(std::string_view(v));
    w.EndObject();
    return w.Text();
}

std::string RecordJson::RowMap(const std::map<int, std::map<std::string, std::string>>& rows) {
    engine::JsonWriter w;
    w.BeginObject();
    // JSON keys are strings, so row 3 gets the key "3"; the int map keeps 2 ahead of 10.
    for (const auto& [index, row] : rows) w.Key(std::to_string(index)).Raw(TextMap(row));
    w.EndObject();
    return w.Text();
}

}  // namespace core
