/*
 * Wraps a JSON writer so that calls chain: each writing call passes its value on and returns the
 * same object. Callers keep the order valid themselves, a key before each value inside an object
 * and an End for each Begin, then take the result with Text.
 */
#pragma once

#include "engine/services/JsonWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vserver {

// The answers' writer: the engine's JSON writer under the names the server's code uses.
// Compact; keys and values in call order.
class JsonOut {
public:
    JsonOut& Begin() {
        writer.BeginObject();
        return *this;
    }
    JsonOut& End() {
        writer.EndObject();
        return *this;
    }
    JsonOut& BeginArray() {
        writer.BeginArray();
        return *this;
    }
    JsonOut& EndArray() {
        writer.EndArray();
        return *this;
    }
    JsonOut& Key(std::string_view key) {
        writer.Key(key);
        return *this;
    }
    JsonOut& Int(std::int64_t value) {
        writer.Int(value);
        return *this;
    }
    JsonOut& Str(std::string_view value) {
        writer.String(value);
        return *this;
    }
    JsonOut& Bool(bool value) {
        writer.Flag(value);
        return *this;
    }
    JsonOut& Null() {
        writer.Null();
        return *this;
    }

    JsonOut& Field(std::string_view key, std::int64_t value) { return Key(key).Int(value); }
    JsonOut& Field(std::string_view key, int value) { return Key(key).Int(value); }
    JsonOut& Field(std::string_view key, std::string_view value) { return Key(key).Str(value); }
    // Without this overload a string literal would fit both string versions equally well and the
    // call would not compile.
    JsonOut& Field(std::string_view key, const char* value) { return Key(key).Str(value); }
    JsonOut& Field(std::string_view key, const std::string& value) { return Key(key).Str(value); }
    // It has its own name because a bool given to Field would be promoted to int and written as 1
    // or 0.
    JsonOut& FlagField(std::string_view key, bool value) { return Key(key).Bool(value); }

    std::string Text() const { return writer.Text(); }

private:
    engine::JsonWriter writer;
};

}  // namespace vserver
