#pragma once

#include <stdexcept>
#include <string>

namespace vserver {

// A refusal that ends the request with an HTTP error status and a JSON body; the request's
// transaction rolls back, so nothing it did stays.
struct ApiError : std::runtime_error {
    ApiError(int httpStatus, std::string statusText, const std::string& message)
        : std::runtime_error(message), http(httpStatus), status(std::move(statusText)) {}
    int http;
    std::string status;

    static ApiError BadRequest(const std::string& message) { return {400, "BadRequest", message}; }
    static ApiError Unauthorized() { return {401, "Unauthorized", "missing or unknown token"}; }
    static ApiError Forbidden() { return {403, "Forbidden", "the token belongs to another user"}; }
    static ApiError NotFound(const std::string& what) { return {404, "NotFound", what + " not found"}; }
};

}  // namespace vserver
