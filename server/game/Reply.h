#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vserver {

// JSON answers name their charset. That also keeps the HTTP library from compressing them: its
// brotli at full quality spent seconds on a 2 MB transaction list, and on loopback it saves nothing.
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// What a handler answers: an HTTP status, a body and its type.
struct Reply {
    Reply() = default;
    Reply(int status, std::string text, std::string type = kJsonType)
        : http(status), body(std::move(text)), contentType(std::move(type)) {}

    int http = 200;
    std::string body;
    std::string contentType = kJsonType;
    std::string location;                                      // set for redirects
    std::vector<std::pair<std::string, std::string>> headers;  // any others (Set-Cookie, the page's policies)
};

}  // namespace vserver
