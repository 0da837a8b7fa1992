#pragma once

#include "api/driver/CallArgs.h"
#include "api/driver/CallRecorder.h"
#include "engine/Task.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class Driver;
}

namespace api {

// The driver's "call" op: builds an API operation by name from JSON args,
// with callbacks that record themselves.
class ApiCallOp {
public:
    using Builder = std::function<engine::Task(CallArgs&, CallRecorder&)>;

    // Every operation of API by name.
    static const std::map<std::string, Builder>& Operations();

    // The task for {"api":name,"args":[…]}, or nothing with the reason in
    // error (unknown name, wrong arguments).
    static std::optional<engine::Task> Build(const std::string& name, const rapidjson::Value* args,
                                             CallRecorder& recorder, std::string& error);

    // Registers "call" with the driver: {"op":"call","api":NAME,"args":[…]}
    // answers {"callbacks":[{"name":…,"args":[…]},…]} once the call settled.
    static void Register(engine::Driver& driver);
};

}  // namespace api
