#pragma once

// The automation driver: one JSON request a line in, one JSON answer a line out.
// Upper rooms add ops with RegisterOp:
//
//   driver.RegisterOp("prefs", [&](DriverRequest& req, DriverReply& reply) {
//     reply.Object("prefs", [&](DriverReply::ObjectWriter& w) { w.Int("IsLoggedIn", 1); });
//   });
//
// A handler fails by throwing DriverError("why, in words"); the answer is then
// {"id":…, "ok":false, "error":"why, in words"}.

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {

class Engine;
class GameObject;

class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request with typed readers that fail with the field's name.
class DriverRequest {
public:
    DriverRequest(const rapidjson::Value& json_, Engine& engine_) : json(json_), engine(engine_) {}
    const rapidjson::Value& json;
    Engine& engine;

    bool Has(const char* field) const;
    std::string String(const char* field) const;
    std::optional<std::string> OptionalString(const char* field) const;
    int64_t Int(const char* field) const;
    double Number(const char* field) const;
    bool Bool(const char* field) const;
    std::pair<float, float> Pair(const char* field) const;
    const rapidjson::Value& Value(const char* field) const;
    // The object named by the request's "target".
    GameObject& Target() const;
};

// The answer under construction; values stand at its top level.
class DriverReply {
public:
    DriverReply();
    rapidjson::Document doc;
    rapidjson::Document::AllocatorType& Alloc() { return doc.GetAllocator(); }

    DriverReply& Set(const char* name, rapidjson::Value value);
    DriverReply& Bool(const char* name, bool v);
    DriverReply& Int(const char* name, int64_t v);
    DriverReply& Number(const char* name, double v);
    DriverReply& String(const char* name, const std::string& v);
    DriverReply& Null(const char* name);
    DriverReply& Strings(const char* name, const std::vector<std::string>& v);
    DriverReply& Floats(const char* name, const std::vector<float>& v);
    rapidjson::Value Text(const std::string& s) {
        return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), Alloc());
    }
};

using DriverOp = std::function<void(DriverRequest&, DriverReply&)>;

class Driver {
public:
    explicit Driver(Engine& engine);

    // Adds or replaces an op.
    void RegisterOp(const std::string& name, DriverOp op);
    bool HasOp(const std::string& name) const { return ops.count(name) > 0; }

    // Prints {"event":"ready"} and serves requests until quit or end of input. Answers the exit code.
    int Run(std::istream& in, std::ostream& out);
    // One request line to one answer line (no newline).
    std::string Handle(const std::string& line);
    bool QuitRequested() const { return quit; }

    // Target syntax: "Controller.field", "Controller.field[i]", either followed by "/child/…",
    // or "/Root/Panel/Object". Throws DriverError naming what is missing.
    static GameObject& Resolve(Engine& engine, const std::string& target);
    // Centre of the object's on-screen rectangle; throws when it cannot be pressed there
    // ("not shown", "not interactable", "covered by NAME").
    static void CheckClickable(Engine& engine, GameObject& object, const std::string& target);
    // The click op's work: one frame with a press and release at the centre of the object.
    static void Click(Engine& engine, GameObject& object, const std::string& target);

    // Frames run while settling: until no transfer is in flight and no task waits on one.
    static double Settle(Engine& engine, double maxSeconds);

    // A reference rectangle (x, y its lower left corner) as the page shows it, [x, y, w, h] with
    // the origin top left: the window's pixels where a window sets this, else the reference screen.
    std::function<std::array<float, 4>(float x, float y, float w, float h)> pageRect;

private:
    void RegisterBuiltins();
    Engine& engine;
    std::map<std::string, DriverOp> ops;
    bool quit = false;
};

}  // namespace engine
