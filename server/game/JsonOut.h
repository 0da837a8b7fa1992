#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vserver {

// Compact JSON writer for answers. Keys and values are written in call order.
class JsonOut {
public:
    JsonOut& Begin() { writer.StartObject(); return *this; }
    JsonOut& End() { writer.EndObject(); return *this; }
    JsonOut& BeginArray() { writer.StartArray(); return *this; }
    JsonOut& EndArray() { writer.EndArray(); return *this; }
    JsonOut& Key(std::string_view key) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        return *this;
    }
    JsonOut& Int(std::int64_t value) { writer.Int64(value); return *this; }
    JsonOut& Str(std::string_view value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    JsonOut& Bool(bool value) { writer.Bool(value); return *this; }
    JsonOut& Null() { writer.Null(); return *this; }

    JsonOut& Field(std::string_view key, std::int64_t value) { return Key(key).Int(value); }
    JsonOut& Field(std::string_view key, int value) { return Key(key).Int(value); }
    JsonOut& Field(std::string_view key, std::string_view value) { return Key(key).Str(value); }
    JsonOut& Field(std::string_view key, const char* value) { return Key(key).Str(value); }
    JsonOut& Field(std::string_view key, const std::string& value) { return Key(key).Str(value); }
    JsonOut& FlagField(std::string_view key, bool value) { return Key(key).Bool(value); }

    std::string Text() const { return {buffer.GetString(), buffer.GetSize()}; }

private:
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

}  // namespace vserver
