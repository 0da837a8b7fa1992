#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/fwd.h>

namespace engine {

// A read-only view into a parsed answer. Reading never fails: a missing key,
// an index out of range or a lookup on the wrong kind of value gives an
// absent value, and absent values answer the absent text, 0, false and a
// count of 0.
class JsonValue {
public:
    JsonValue() = default;

    JsonValue operator[](std::string_view key) const;
    JsonValue operator[](std::size_t index) const;
    // Elements of an array, or members of an object; 0 for anything else.
    std::size_t Count() const;

    // Strings answer their content, numbers their literal token, true/false
    // and null their words, objects and arrays their compact JSON text.
    std::optional<std::string> AsText() const;
    // AsText() into `into`, reusing the storage it already has (a list refreshed in place).
    void ReadText(std::optional<std::string>& into) const;
    // The decimal value of the text, 0 unless it is a 32-bit integer.
    std::int32_t AsInt() const;
    // The decimal value of the text, 0 unless it is a number.
    double AsFloat() const;
    // "false" (any case), empty and absent are false; any other text is true.
    bool AsFlag() const;

    bool IsAbsent() const { return !value; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;

    // Keys of an object in source order.
    std::vector<std::string> Keys() const;

    class Iterator {
    public:
        Iterator(std::shared_ptr<const rapidjson::Value> o, std::uint32_t at, std::uint32_t left)
            : object(std::move(o)), index(at), remaining(left) {}
        std::pair<std::string_view, JsonValue> operator*() const;
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return remaining == other.remaining; }

    private:
        std::shared_ptr<const rapidjson::Value> object;
        std::uint32_t index;      // the member's position
        std::uint32_t remaining;  // members from this one to the end
    };

    // Iterates an object's members in source order; empty for anything else.
    Iterator begin() const;
    Iterator end() const;

private:
    friend class Json;
    explicit JsonValue(std::shared_ptr<const rapidjson::Value> v) : value(std::move(v)) {}
    JsonValue At(const rapidjson::Value& inner) const {
        return JsonValue(std::shared_ptr<const rapidjson::Value>(value, &inner));
    }
    std::optional<std::string_view> TextView() const;

    // Shares ownership of the whole parsed answer and points at one value in it; empty when
    // absent.
    std::shared_ptr<const rapidjson::Value> value;
};

}  // namespace engine
