#pragma once

#include "api/CallArgs.h"
#include "api/CallRecorder.h"
#include "engine/Task.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

// The driver's "call" op: builds an API operation by name from JSON args,
// with callbacks that record themselves.
class ApiCallOp {
public:
    using Builder = std::function<engine::Task(CallArgs&, CallRecorder&)>;

    // Every operation of API by name.
    static const std::map<std::string, Builder>& Operations();

    // The task for {"api":name,"args":[…]}, or nothing with the reason in
    // error (unknown name, wrong arguments).
    static std::optional<engine::Task> Build(const std::string& name, const engine::JsonValue& args,
        CallRecorder& recorder, std::string& error);
};
