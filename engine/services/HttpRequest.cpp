/*
 * Builds request values for GET, form POST and raw POST; nothing here sends them. PostForm
 * assembles its body by passing each name and value through FormEscape, so a separator inside the
 * data cannot be taken for the '&' and '=' added between fields.
 */
#include "engine/services/HttpRequest.h"

#include <curl/curl.h>

namespace engine {

std::string HttpRequest::FormEscape(std::string_view text) {
    if (text.empty()) return {};
    // The handle argument is ignored by this libcurl; escaping needs no transfer.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.contentType = "application/x-www-form-urlencoded";
    for (const auto& [name, value] : fields) {
        // A field adds at least its '=', so the body is empty before the first field only. {a, 1}
        // and {b, x&y} give a=1&b=x%26y.
        if (!r.body.empty()) r.body += '&';
        r.body += FormEscape(name);
        r.body += '=';
        r.body += FormEscape(value);
    }
    return r;
}

HttpRequest HttpRequest::PostRaw(std::string url, std::string utf8Body, std::string contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(utf8Body);
    r.contentType = std::move(contentType);
    return r;
}

}  // namespace engine
