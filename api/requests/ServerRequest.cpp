/*
 * Turns a path and its data into an HTTP request for the configured server and leaves the sending
 * to the caller. Each builder puts the base address in front of the path. Authorization is a
 * separate step on the finished request, with a given token or the stored one.
 */
#include "api/requests/ServerRequest.h"

#include "api/ApiServices.h"
#include "core/PrefKeys.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

#include <cstdio>

namespace api {

namespace {

std::string Url(std::string_view path) { return ApiServices::BaseURL() + std::string(path); }

}  // namespace

engine::HttpRequest ServerRequest::Read(std::string_view path) { return engine::HttpRequest::Get(Url(path)); }

engine::HttpRequest ServerRequest::Form(std::string_view path, const std::vector<Field>& fields) {
    std::vector<std::pair<std::string, std::string>> form;
    form.reserve(fields.size());
    for (const auto& [name, value] : fields) form.emplace_back(name, value.value_or(std::string()));
    return engine::HttpRequest::PostForm(Url(path), form);
}

engine::HttpRequest ServerRequest::Json(std::string_view path, std::string body, engine::Log& log) {
    // Logged first, since the next line moves the body away.
    log.Detail("bodyJsonData= " + body);
    return engine::HttpRequest::PostRaw(Url(path), std::move(body), "application/json");
}

void ServerRequest::AuthorizeWithStoredToken(engine::HttpRequest& request) {
    Authorize(request, ApiServices::Get().prefs->GetString(core::PrefKeys::token));
}

bool ServerRequest::HasStoredToken() { return !ApiServices::Get().prefs->GetString(core::PrefKeys::token).empty(); }

void ServerRequest::Authorize(engine::HttpRequest& request, const std::string& token) {
    // Without a token there is nothing to present; an empty header would only
    // look like a credential.
    if (!token.empty()) request.headers.emplace_back("Authorization", token);
}

std::string ServerRequest::Segment(const std::optional<std::string>& value) {
    std::string out;
    if (!value) return out;
    // Unsigned, so that a byte from 0x80 up prints as two hex digits: "é" in UTF-8 gives "%C3%A9".
    for (unsigned char c : *value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        // Dots stay plain in "1.5", but a value that is just "." or ".." would read as a path
        // step, so ".." gives "%2E%2E".
        if (unreserved && !(c == '.' && (*value == "." || *value == ".."))) {
            out += static_cast<char>(c);
        } else {
            // Room for "%2F" and its terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace api
