#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace engine {

// A rectangle of the reference screen (the driver's "rect": origin lower left, reference units).
struct WebViewFrame {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const WebViewFrame&, const WebViewFrame&) = default;
};

// A message a page sends to the game: "scheme://path?key=value&…".
struct WebViewMessage {
    std::string rawMessage;
    std::string scheme;
    std::string path;
    std::map<std::string, std::string> args;

    // Nullopt for a text without "://".
    static std::optional<WebViewMessage> Parse(const std::string& raw);
};

struct WebViewScriptResult {
    std::string resultCode;  // "0" when the script ran
    std::string data;
};

// An in-app web view over a rectangle of the game's screen, as a phone's plug-in offers it.
// Events are delivered on the frame loop's thread, from Pump().
class WebView {
public:
    using PageFinished = std::function<void(int statusCode, const std::string& url)>;
    using MessageReceived = std::function<void(const WebViewMessage& message)>;
    using ScriptDone = std::function<void(const WebViewScriptResult& result)>;

    virtual ~WebView() = default;

    virtual void SetFrame(const WebViewFrame& frame) = 0;
    virtual void Load(const std::string& url) = 0;
    virtual void LoadHTMLString(const std::string& html, const std::string& baseUrl) = 0;
    virtual void SetScrollBarsEnabled(bool horizontal, bool vertical) = 0;
    virtual void SetOpenLinksInExternalBrowser(bool external) = 0;
    virtual void SetBackButtonEnabled(bool enabled) = 0;
    virtual void Show(bool fade, float seconds) = 0;
    virtual void Hide() = 0;
    virtual void SetBackgroundColor(Color color) = 0;
    virtual void Reload() = 0;
    virtual std::string Url() const = 0;
    virtual void Stop() = 0;
    virtual void CleanCache() = 0;
    virtual void EvaluateJavaScript(const std::string& script, ScriptDone done) = 0;
    virtual void Pump() {}
    // Why the view cannot show pages (no display, the helper missing), empty when it can.
    virtual std::string Problem() const { return {}; }

    PageFinished onPageFinished;
    MessageReceived onMessageReceived;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual std::unique_ptr<WebView> Create() = 0;
};

inline std::optional<WebViewMessage> WebViewMessage::Parse(const std::string& raw) {
    const auto colon = raw.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    WebViewMessage m;
    m.rawMessage = raw;
    m.scheme = raw.substr(0, colon);
    std::string rest = raw.substr(colon + 3);
    const auto query = rest.find('?');
    m.path = rest.substr(0, query);
    while (!m.path.empty() && m.path.back() == '/') m.path.pop_back();
    if (query == std::string::npos) return m;
    const auto unescape = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto hex = [](char c) {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
                out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    };
    std::size_t start = query + 1;
    while (start <= rest.size()) {
        std::size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(start, end - start);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            m.args[unescape(pair.substr(0, eq))] =
                eq == std::string::npos ? std::string() : unescape(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return m;
}

}  // namespace engine
