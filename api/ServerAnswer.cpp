/*
 * Turns an HTTP response into either a parsed JSON envelope or a failure already written to the
 * log. The constructor does the work in order: transport check, parse, then a test that the body
 * really was an object. Status, IsOk and Result afterwards just look into the stored json, so
 * callers should ask Failed first.
 */
#include "api/ServerAnswer.h"

#include "api/LogText.h"
#include "engine/services/Log.h"

#include <string>

namespace api {

ServerAnswer::ServerAnswer(const engine::HttpResponse& response, std::string_view label, engine::Log& log,
                           LogBody logBody) {
    if (logBody == LogBody::Always) log.Detail(std::string(label) + LogText::Clip(response.body));
    if (response.IsTransportFailure()) {
        LogFailure(response, log);
        return;
    }
    if (logBody == LogBody::AfterTransportCheck) log.Detail(std::string(label) + LogText::Clip(response.body));
    json = engine::Json::Parse(response.body);
    // Parse reads garbage as an empty object; only then is a second look
    // needed to tell it from a real "{}".
    bool readable = json.IsObject() && (json.Count() > 0 || engine::Json::IsJson(response.body));
    if (!readable) {
        log.Error("Error 1:the answer is not a JSON object (HTTP " + std::to_string(response.status) + ")");
        // Drops a parsed array or scalar, so Json() hands out a default value after a failure.
        json = engine::JsonValue();
        return;
    }
    // The member starts as true, so both early returns above leave the answer failed without
    // setting it.
    failed = false;
}

void ServerAnswer::LogFailure(const engine::HttpResponse& response, engine::Log& log) {
    std::string error = response.error;
    // With an empty error text, status 502 and transportError false, the log reads "Error 1:HTTP
    // 502".
    if (error.empty()) error = response.transportError ? "no answer" : "HTTP " + std::to_string(response.status);
    log.Error("Error 1:" + error);
}

std::optional<std::string> ServerAnswer::Status() const { return json["Status"].AsText(); }

bool ServerAnswer::IsOk() const {
    auto status = Status();
    return status && *status == "OK";
}

engine::JsonValue ServerAnswer::Result() const { return json["Result"]; }

}  // namespace api
