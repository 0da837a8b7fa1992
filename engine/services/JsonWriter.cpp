/*
 * Builds JSON text by forwarding each call to a rapidjson Writer that appends to a string buffer,
 * and returns the JsonWriter itself so that calls chain. The caller is responsible for the
 * nesting: rapidjson asserts when a value stands where a key is due or an end has no matching
 * begin.
 */
#include "engine/services/JsonWriter.h"

#include <cmath>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace engine {

struct JsonWriter::Impl {
    // Declared before the writer, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : impl(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::BeginObject() {
    impl->writer.StartObject();
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    impl->writer.EndObject();
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    impl->writer.StartArray();
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    impl->writer.EndArray();
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view name) {
    // The length is passed along, so the view need not end in a null character.
    impl->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    return *this;
}
JsonWriter& JsonWriter::Int(std::int64_t v) {
    impl->writer.Int64(v);
    return *this;
}
JsonWriter& JsonWriter::Float(double v) {
    // JSON has no NaN or infinity; null keeps the text valid.
    if (std::isfinite(v))
        impl->writer.Double(v);
    else
        impl->writer.Null();
    return *this;
}
JsonWriter& JsonWriter::Flag(bool v) {
    impl->writer.Bool(v);
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view v) {
    impl->writer.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
    return *this;
}
JsonWriter& JsonWriter::String(const std::optional<std::string>& v) {
    // The explicit view is needed: a std::string converts to the parameter of either overload, so
    // the call would be ambiguous. A present but empty text gives "", not null.
    if (v) return String(std::string_view(*v));
    return Null();
}
JsonWriter& JsonWriter::Null() {
    impl->writer.Null();
    return *this;
}
JsonWriter& JsonWriter::Raw(std::string_view json) {
    // The type only tells rapidjson what kind of value takes this place. The text is copied
    // without parsing, so it must already be well-formed JSON.
    impl->writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
    return *this;
}

std::string JsonWriter::Text() const { return std::string(impl->buffer.GetString(), impl->buffer.GetSize()); }

JsonWriter& JsonWriter::Value(const rapidjson::Value& value) {
    // Replays the value as a series of writer calls, so it lands at the current position like any
    // other value.
    value.Accept(impl->writer);
    return *this;
}

}  // namespace engine
