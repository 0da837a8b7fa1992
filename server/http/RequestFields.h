#pragma once

#include "server/game/Accounts.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vserver {

// Readers of request bodies. Every malformed input ends in ApiError 400 before any work is done.
class RequestFields {
public:
    // application/x-www-form-urlencoded; the first of repeated names wins.
    static FormFields ParseForm(std::string_view body);
    static bool IsUtf8(std::string_view text);
    // A decimal identifier from a path or a form field.
    static std::int64_t Id(std::string_view text, const char* what);
};

// A JSON request record: an object whose fields must be present and of the right type.
class JsonBody {
public:
    explicit JsonBody(const std::string& body);
    int Int(const char* key) const;
    std::string Text(const char* key, std::size_t limit = 8000) const;
    bool Flag(const char* key) const;
    // Empty when the field is absent.
    std::string OptionalText(const char* key, std::size_t limit = 8000) const;
    std::map<std::string, std::string> TextMap(const char* key, std::size_t maxEntries, std::size_t limit) const;

private:
    const rapidjson::Value& Get(const char* key) const;
    rapidjson::Document doc;
};

}  // namespace vserver
