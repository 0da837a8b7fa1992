#pragma once

#include "engine/services/Http.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Log;
}

namespace api {

// Builds the three kinds of request every call sends: a read (GET), a form
// POST and a JSON POST, against the configured server address.
class ServerRequest {
public:
    using Field = std::pair<std::string, std::optional<std::string>>;

    static engine::HttpRequest Read(std::string_view path);
    // Fields in the order given; an absent text goes as an empty value.
    static engine::HttpRequest Form(std::string_view path, const std::vector<Field>& fields);
    // The record's JSON is logged as "bodyJsonData= " before it is sent.
    static engine::HttpRequest Json(std::string_view path, std::string body, engine::Log& log);

    // The token as stored, when one is: added as "Authorization", bare.
    static void AuthorizeWithStoredToken(engine::HttpRequest& request);
    // A sign-in (a player's or a guest's) has stored a token: calls that need a session may go.
    static bool HasStoredToken();
    static void Authorize(engine::HttpRequest& request, const std::string& token);

    // A value appended to a path as one segment: anything outside the
    // unreserved characters is percent-encoded, so it cannot leave the segment.
    static std::string Segment(const std::optional<std::string>& value);
};

}  // namespace api
