#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/WebView.h"
#include "frontend/Viewport.h"

struct SDL_Window;

namespace frontend {

// Where a reference rectangle of the game window lies on the desktop, in pixels.
struct WindowPlacement {
    // The window's top left corner on the desktop, and the reference-to-window mapping.
    std::function<void(int& x, int& y)> windowOrigin;
    std::function<Viewport()> viewport;
};

// A web view whose browser is `vandrel-webview`, a child process: commands go down its standard
// input and events come back on its standard output, read without waiting in Pump(). The
// browser's window is kept over the rectangle of the game window the view covers.
class HelperWebView final : public engine::WebView {
public:
    HelperWebView(const std::filesystem::path& helper, WindowPlacement placement);
    ~HelperWebView() override;
    HelperWebView(const HelperWebView&) = delete;
    HelperWebView& operator=(const HelperWebView&) = delete;

    void SetFrame(const engine::WebViewFrame& frame) override;
    void Load(const std::string& url) override;
    void LoadHTMLString(const std::string& html, const std::string& baseUrl) override;
    void SetScrollBarsEnabled(bool horizontal, bool vertical) override;
    void SetOpenLinksInExternalBrowser(bool external) override;
    void SetBackButtonEnabled(bool) override {}  // a desktop has no hardware back button
    void Show(bool fade, float seconds) override;
    void Hide() override;
    void SetBackgroundColor(engine::Color color) override;
    void Reload() override;
    std::string Url() const override { return url_; }
    void Stop() override;
    void CleanCache() override;
    void EvaluateJavaScript(const std::string& script, ScriptDone done) override;
    void Pump() override;
    std::string Problem() const override { return problem_; }

private:
    void Send(const std::string& line);
    void Flush();
    void Place();
    void OnLine(const std::string& line);
    void Fail(const std::string& why);

    WindowPlacement placement_;
    pid_t pid_ = -1;
    int in_ = -1;   // the helper's standard input
    int out_ = -1;  // its standard output
    std::string pendingOut_, pendingIn_;
    std::string url_, problem_;
    engine::WebViewFrame frame_;
    std::string lastPlacement_;
    bool wantShown_ = false, windowShown_ = false;
    float fadeSeconds_ = 0;
    int nextScript_ = 1;
    std::map<std::string, ScriptDone> scripts_;
};

class HelperWebViewFactory final : public engine::WebViewFactory {
public:
    HelperWebViewFactory(std::filesystem::path helper, WindowPlacement placement)
        : helper_(std::move(helper)), placement_(std::move(placement)) {}
    std::unique_ptr<engine::WebView> Create() override;

    // Next to the running binary (a build), or under libexec/vandrel beside its folder (the package).
    static std::filesystem::path DefaultHelper();
    // The placement of a view over an SDL window.
    static WindowPlacement Over(SDL_Window* window, std::function<Viewport()> viewport);

private:
    std::filesystem::path helper_;
    WindowPlacement placement_;
};

}  // namespace frontend
