/*
 * Builds requests as plain values for the HTTP client to send; nothing here touches the network.
 * Form fields pass through FormEscape, so a separator inside a name or value cannot split a field,
 * while a raw body is passed on unchanged.
 */
#include "engine/services/HttpRequest.h"

namespace engine {

std::string HttpRequest::FormEscape(std::string_view text) {
    // Every byte but RFC 3986's unreserved ones as %XX, upper-case hex.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second: a space, 0x20,
            // becomes "%20". Multi-byte UTF-8 is escaped byte by byte.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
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
        // Each field adds at least "=", so an empty body marks the first field even when names are
        // empty.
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
