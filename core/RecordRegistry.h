#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The process-wide records the driver's `record` op reads, by name. Each
// record registers a reader that answers a field's value as JSON text
// (nullopt for a field it does not have); RecordJson writes the values.
class RecordRegistry {
public:
    using FieldReader = std::function<std::optional<std::string>(std::string_view field)>;

    struct Result {
        bool ok = false;
        std::string json;   // the value, when ok
        std::string error;  // why not, otherwise
    };

    static RecordRegistry& Instance();

    void Register(std::string record, FieldReader reader);
    void Unregister(std::string_view record);
    // "UserDetails.userId": the record's name, a dot, then the field (which
    // may go on, "QuizDetails.questions.0"; the record's reader decides).
    Result Read(std::string_view name) const;
    std::vector<std::string> Records() const;

private:
    std::map<std::string, FieldReader, std::less<>> readers;
};

}  // namespace core
