#pragma once

#include <string>

namespace engine {

// Why no answer came, as far as the transport can tell.
enum class NoAnswer {
    None,        // an answer came (or the failure is of another kind: TLS, a refused address)
    NoNetwork,   // the name did not resolve or no route leads there: this device is offline
    ServerDown,  // the host is there but nothing accepts or answers the connection
};

struct HttpResponse {
    bool transportError = false;  // no answer: refused, unreachable, time-out, TLS, not allowed
    NoAnswer noAnswer = NoAnswer::None;
    std::string error;  // the client's error text; the status line for HTTP errors
    long status = 0;    // HTTP status; 0 when no answer came
    std::string body;   // the complete answer, also for HTTP errors

    // A network error and an HTTP error status are one failure to the callers.
    bool IsTransportFailure() const { return transportError || status >= 400; }
};

}  // namespace engine
