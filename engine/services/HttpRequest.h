#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;
    std::string contentType;  // sent as Content-Type unless a header sets it

    static HttpRequest Get(std::string url);
    // application/x-www-form-urlencoded: the fields in the given order, UTF-8, percent-encoded.
    static HttpRequest PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields);
    static HttpRequest PostRaw(std::string url, std::string utf8Body, std::string contentType);

    HttpRequest& Header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }

    // Percent-encoding of a form name or value: everything but ALPHA, DIGIT and "-._~".
    static std::string FormEscape(std::string_view text);
};

}  // namespace engine
