#pragma once

#include "engine/services/Json.h"

#include <string>

namespace api {

// A request record as compact JSON, fields in declaration order: integers as
// numbers, flags as true/false, texts as strings (the absent text as null).
class RequestJson {
public:
    template <class Record>
    static std::string Write(const Record& record) {
        engine::JsonWriter writer;
        writer.BeginObject();
        record.Visit([&writer](const char* name, const auto& value) { writer.Field(name, value); });
        writer.EndObject();
        return writer.Text();
    }
};

}  // namespace api
