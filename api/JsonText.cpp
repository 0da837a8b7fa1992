/*
 * Builds each JSON text in a writer of its own and returns what that writer collected. Row and
 * Rows share WriteRow, so a row looks the same alone or nested.
 */
#include "api/JsonText.h"

#include "engine/services/JsonWriter.h"

namespace api {

namespace {

void WriteRow(engine::JsonWriter& w, const RowMap::mapped_type& row) {
    w.BeginObject();
    for (const auto& [key, value] : row) w.Field(key, value);
    w.EndObject();
}

}  // namespace

std::string JsonText::Quote(std::string_view text) {
    engine::JsonWriter w;
    w.String(text);
    return w.Text();
}

std::string JsonText::Quote(const std::optional<std::string>& text) {
    engine::JsonWriter w;
    w.String(text);
    return w.Text();
}

std::string JsonText::TextArray(const std::vector<std::optional<std::string>>& texts) {
    engine::JsonWriter w;
    w.BeginArray();
    for (const auto& text : texts) w.String(text);
    w.EndArray();
    return w.Text();
}

std::string JsonText::Row(const RowMap::mapped_type& row) {
    engine::JsonWriter w;
    WriteRow(w, row);
    return w.Text();
}

std::string JsonText::Rows(const RowMap& rows) {
    engine::JsonWriter w;
    w.BeginObject();
    for (const auto& [index, row] : rows) {
        // JSON keys must be strings, so index 7 becomes "7". The key goes first because the object
        // WriteRow opens next is its value.
        w.Key(std::to_string(index));
        WriteRow(w, row);
    }
    w.EndObject();
    return w.Text();
}

}  // namespace api
