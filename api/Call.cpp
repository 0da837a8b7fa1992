/*
 * Runs one HTTP transfer, sorts its response into a route in Answer, and lets MessageFor turn
 * route, HTTP status and transport reason into the player's message.
 */
#include "api/Call.h"

#include "api/ApiServices.h"
#include "engine/services/Log.h"

namespace api {

core::ErrorMessage MessageFor(Route route, long httpStatus, engine::NoAnswer noAnswer) {
    using core::ErrorMessage;
    // A session the server no longer accepts (signed out elsewhere) is its refusal, not its failure.
    if (route == Route::Refused || httpStatus == 401 || httpStatus == 403) return ErrorMessage::Refused;
    // Route::NoNetwork also covers HTTP errors, so the status decides: 500 gives ServerError,
    // while 0 goes on to the noAnswer test.
    if (route == Route::NotJson || httpStatus >= 400) return ErrorMessage::ServerError;
    return noAnswer == engine::NoAnswer::NoNetwork ? ErrorMessage::NoNetwork : ErrorMessage::ServerDown;
}

}  // namespace api

namespace api::detail {

CallBase::CallBase(engine::HttpRequest request, Reading how) : rules(how) {
    http.emplace(*ApiServices::Get().http, std::move(request));
}

ServerAnswer CallBase::Answer(Route& route, std::optional<std::string>& status, long& httpStatus,
                              engine::NoAnswer& noAnswer) {
    // http is empty in a call made by Unsent; Call::await_resume returns the decided outcome
    // before getting here.
    engine::HttpResponse response = http->await_resume();
    engine::Log& log = *ApiServices::Get().log;
    httpStatus = response.status;
    noAnswer = response.noAnswer;
    // Without parsing, an answer below 400 is Accepted whatever its body says, and status stays
    // empty.
    if (!rules.parse) {
        if (response.IsTransportFailure()) ServerAnswer::LogFailure(response, log);
        route = response.IsTransportFailure() ? Route::NoNetwork : Route::Accepted;
        return ServerAnswer();
    }
    ServerAnswer answer(response, rules.label, log, rules.logBody);
    // Tested before Failed(), so a 500 with an HTML body is NoNetwork, not NotJson.
    if (response.IsTransportFailure()) {
        route = Route::NoNetwork;
    } else if (answer.Failed()) {
        route = Route::NotJson;
    } else {
        status = answer.Status();
        route = answer.IsOk() ? Route::Accepted : Route::Refused;
    }
    return answer;
}

}  // namespace api::detail
