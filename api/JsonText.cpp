#include "api/JsonText.h"

#include <cstdio>

namespace api {

std::string JsonText::Quote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonText::Quote(const std::optional<std::string>& text)
{
    return text ? Quote(std::string_view(*text)) : std::string("null");
}

std::string JsonText::TextArray(const std::vector<std::optional<std::string>>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ",";
        out += Quote(texts[i]);
    }
    return out + "]";
}

std::string JsonText::Row(const RowMap::mapped_type& row)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : row) {
        if (!first)
            out += ",";
        first = false;
        out += Quote(std::string_view(key)) + ":" + Quote(value);
    }
    return out + "}";
}

std::string JsonText::Rows(const RowMap& rows)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [index, row] : rows) {
        if (!first)
            out += ",";
        first = false;
        out += Quote(std::to_string(index)) + ":" + Row(row);
    }
    return out + "}";
}

}  // namespace api
