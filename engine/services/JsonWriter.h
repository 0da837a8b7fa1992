#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/fwd.h>

namespace engine {

// Writes request records: compact, in the order the fields are given,
// integers as numbers, flags as true/false, texts as strings (the absent
// text as null).
//
//   JsonWriter w;
//   w.BeginObject().Field("UserId", 12).Field("IsSeen", true).EndObject();
//   w.Text();  // {"UserId":12,"IsSeen":true}
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);

    JsonWriter& Int(std::int64_t v);
    JsonWriter& Float(double v);
    JsonWriter& Flag(bool v);
    JsonWriter& String(std::string_view v);
    JsonWriter& String(const std::optional<std::string>& v);
    JsonWriter& Null();
    // An already-written JSON value, inserted as it stands.
    JsonWriter& Raw(std::string_view json);
    // A parsed value (a document the driver built), written out.
    JsonWriter& Value(const rapidjson::Value& value);

    JsonWriter& Field(std::string_view name, std::int32_t v) { return Key(name).Int(v); }
    JsonWriter& Field(std::string_view name, std::int64_t v) { return Key(name).Int(v); }
    JsonWriter& Field(std::string_view name, double v) { return Key(name).Float(v); }
    JsonWriter& Field(std::string_view name, bool v) { return Key(name).Flag(v); }
    JsonWriter& Field(std::string_view name, const char* v) { return Key(name).String(std::string_view(v)); }
    JsonWriter& Field(std::string_view name, std::string_view v) { return Key(name).String(v); }
    JsonWriter& Field(std::string_view name, const std::string& v) { return Key(name).String(std::string_view(v)); }
    JsonWriter& Field(std::string_view name, const std::optional<std::string>& v) { return Key(name).String(v); }

    // The text written so far; complete once every object and array is closed.
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
