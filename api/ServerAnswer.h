#pragma once

#include "engine/services/Http.h"
#include "engine/services/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace api {

// One answer of the game server as a call reads it: a transport failure (no
// answer, or status 400 and above), an answer that is no JSON object (a proxy
// page, a cut-off body), or the parsed envelope.
class ServerAnswer {
public:
    enum class LogBody { AfterTransportCheck, Always, Never };

    // Logs as every call does: "Error 1:" and the error on a failure, the
    // body (clipped) after its label otherwise.
    ServerAnswer(const engine::HttpResponse& response, std::string_view label, engine::Log& log,
                 LogBody logBody = LogBody::AfterTransportCheck);

    // "Error 1:" and the HTTP client's error text.
    static void LogFailure(const engine::HttpResponse& response, engine::Log& log);
    // An answer that was not read: the failure route.
    ServerAnswer() = default;

    // Transport failure or unreadable body: the call's failure route.
    bool Failed() const { return failed; }
    const engine::JsonValue& Json() const { return json; }
    std::optional<std::string> Status() const;
    // "Status" is exactly "OK" (ordinal: "ok" and "Ok" fail).
    bool IsOk() const;
    engine::JsonValue Result() const;

private:
    bool failed = true;
    engine::JsonValue json;
};

}  // namespace api
