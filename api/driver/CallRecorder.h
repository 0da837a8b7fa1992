#pragma once

#include "api/API.h"
#include "api/records/IndividualDetail.h"
#include "api/records/RowMap.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace api {

// Callbacks that write down that they ran, with their values: what the
// driver's "call" op answers, and what the tests compare.
class CallRecorder {
public:
    using Arg = std::variant<bool, std::optional<std::string>, RowMap, IndividualDetail>;

    struct Callback {
        std::string name;
        std::vector<Arg> args;
    };

    API::Action Action(std::string name);
    API::FlagCallback Flag(std::string name);
    SeenWinningNumberDelegate Numbers(std::string name);
    QuizQuestionDelegate Questions(std::string name);
    TransactionDetailDelegate Detail(std::string name);

    const std::vector<Callback>& Callbacks() const { return callbacks; }
    // "name" or "name(arg,arg)"; texts bare, the absent text as "null",
    // maps as their row count: enough to tell outcomes apart in a table.
    std::vector<std::string> Trace() const;
    void Clear() { callbacks.clear(); }

    // {"name":…,"args":[…]} objects, comma-separated inside one JSON array.
    std::string ToJson() const;

private:
    std::vector<Callback> callbacks;
};

}  // namespace api
