#pragma once

#include <string>
#include <utility>

namespace vserver {

// What a handler answers: an HTTP status, a body and its type.
struct Reply {
    Reply() = default;
    Reply(int status, std::string text, std::string type = "application/json")
        : http(status), body(std::move(text)), contentType(std::move(type)) {}

    int http = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string location;  // set for redirects
};

}  // namespace vserver
