/*
 * Keeps one table of readers by record name and answers dotted lookups from it. Read splits the
 * name, finds the reader and lets it produce the JSON; a lookup that fails comes back with ok
 * false and a message.
 */
#include "core/RecordRegistry.h"

namespace core {

RecordRegistry& RecordRegistry::Instance() {
    static RecordRegistry registry;
    return registry;
}

void RecordRegistry::Register(std::string record, FieldReader reader) {
    // Registering a name again replaces its earlier reader.
    readers[std::move(record)] = std::move(reader);
}

void RecordRegistry::Unregister(std::string_view record) {
    // An unknown name is ignored.
    if (auto it = readers.find(record); it != readers.end()) readers.erase(it);
}

RecordRegistry::Result RecordRegistry::Read(std::string_view name) const {
    Result result;
    const auto dot = name.find('.');
    // Only the first dot splits: "QuizDetails.questions.0" gives record "QuizDetails" and field
    // "questions.0". A name without a dot, ".x" and "x." are refused.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        result.error = "a record name is Record.field, not \"" + std::string(name) + "\"";
        return result;
    }
    const std::string_view record = name.substr(0, dot);
    const std::string_view field = name.substr(dot + 1);
    auto it = readers.find(record);
    if (it == readers.end()) {
        result.error = "unknown record \"" + std::string(record) + "\"";
        return result;
    }
    if (auto json = it->second(field)) {
        result.ok = true;
        result.json = std::move(*json);
    } else {
        result.error = "record " + std::string(record) + " has no field \"" + std::string(field) + "\"";
    }
    return result;
}

std::vector<std::string> RecordRegistry::Records() const {
    std::vector<std::string> names;
    for (const auto& [name, reader] : readers) names.push_back(name);
    return names;
}

}  // namespace core
