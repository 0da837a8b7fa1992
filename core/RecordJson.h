#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "engine/Math.h"

namespace core {

// JSON texts of record values, as the driver answers them: texts as strings
// or null, numbers, flags, enumerations by value name, vectors and colours as
// arrays, row maps as objects keyed "0", "1", ...
class RecordJson {
public:
    static std::string Text(const std::optional<std::string>& text);
    static std::string Text(const std::string& text) { return Text(std::optional<std::string>(text)); }
    static std::string Int(std::int64_t v);
    static std::string Float(double v);
    // The shortest text that reads back as the same float: 0.35f is 0.35.
    static std::string Float(float v);
    static std::string Flag(bool v);
    static std::string Floats(const float* values, std::size_t count);
    static std::string Vector(const engine::Vec2& v);
    static std::string Vector(const engine::Vec3& v);
    static std::string Colour(const engine::Color& c);
    static std::string Texts(const std::vector<std::string>& texts);
    static std::string TextMap(const std::map<std::string, std::string>& map);
    static std::string RowMap(const std::map<int, std::map<std::string, std::string>>& rows);
    template <typename E>
    static std::string Enum(E value) {
        return Text(EnumName(value));
    }
};

}  // namespace core
