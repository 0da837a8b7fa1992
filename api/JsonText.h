#pragma once

#include "api/records/RowMap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api {

// Small JSON text pieces for answers built by hand (driver answers, rows).
class JsonText {
public:
    // A JSON string with the needed escapes; the absent text is null.
    static std::string Quote(std::string_view text);
    static std::string Quote(const std::string& text) { return Quote(std::string_view(text)); }
    static std::string Quote(const char* text) { return Quote(std::string_view(text)); }
    static std::string Quote(const std::optional<std::string>& text);
    static std::string TextArray(const std::vector<std::optional<std::string>>& texts);
    // One row as an object of texts.
    static std::string Row(const RowMap::mapped_type& row);
    // Rows as an object keyed "0", "1", …, each row an object of texts.
    static std::string Rows(const RowMap& rows);
};

}  // namespace api
