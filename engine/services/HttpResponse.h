#pragma once

#include <string>

namespace engine {

struct HttpResponse {
    bool transportError = false;  // no answer: refused, unreachable, time-out, TLS, not allowed
    std::string error;            // the client's error text; the status line for HTTP errors
    long status = 0;              // HTTP status; 0 when no answer came
    std::string body;             // the complete answer, also for HTTP errors

    // A network error and an HTTP error status are one failure to the callers.
    bool IsTransportFailure() const { return transportError || status >= 400; }
};

}  // namespace engine
