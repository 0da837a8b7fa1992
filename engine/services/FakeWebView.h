/*
 * Replaces a browser view with a recorder that the driver plays by hand. Calls from the game only
 * update counters, last values and the current address, while script answers, finished pages and
 * posted messages are queued as closures and run in order by Pump. The factory hands ownership of
 * each view to its caller and keeps plain pointers to the live ones. A view reports its own
 * destruction through onGone, so the factory must stay alive, and at the same address, for as long
 * as its views do.
 */
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/WebView.h"

namespace engine {

// Headless stand-in for the web view, answered by the driver: it loads nothing, keeps what it
// was asked, and the driver navigates it, finishes pages, posts messages and answers scripts.
class FakeWebView final : public WebView {
public:
    // Settings hold the last value given and counters add up; scripts keeps every script in call
    // order.
    struct Calls {
        int loads = 0, htmlLoads = 0, reloads = 0, stops = 0, cacheClears = 0, shows = 0, hides = 0;
        std::vector<std::string> scripts;
        bool scrollH = true, scrollV = true, external = false, back = true;
        float fadeSeconds = 0;
        Color background;
        std::string html, baseUrl;
    };

    explicit FakeWebView(std::string problem = {}) : problem_(std::move(problem)) {}
    ~FakeWebView() override {
        // Lets the factory drop its pointer before it dangles.
        if (onGone) onGone(this);
    }
    // Queued closures hold this view's address and the factory tracks it by pointer, so a copy
    // would be wrong for both.
    FakeWebView(const FakeWebView&) = delete;
    FakeWebView& operator=(const FakeWebView&) = delete;

    void SetFrame(const WebViewFrame& frame) override { frame_ = frame; }
    void Load(const std::string& url) override {
        // Loading does not finish a page by itself; the driver has to call FinishPage.
        ++calls.loads;
        url_ = url;
    }
    void LoadHTMLString(const std::string& html, const std::string& baseUrl) override {
        ++calls.htmlLoads;
        calls.html = html;
        calls.baseUrl = baseUrl;
        // The base address becomes what Url() and later page-finished events report.
        url_ = baseUrl;
    }
    void SetScrollBarsEnabled(bool horizontal, bool vertical) override {
        calls.scrollH = horizontal;
        calls.scrollV = vertical;
    }
    void SetOpenLinksInExternalBrowser(bool external) override { calls.external = external; }
    void SetBackButtonEnabled(bool enabled) override { calls.back = enabled; }
    // The first argument is ignored; only the fade time is kept, and the view counts as shown at
    // once.
    void Show(bool, float seconds) override {
        ++calls.shows;
        calls.fadeSeconds = seconds;
        shown_ = true;
    }
    void Hide() override {
        ++calls.hides;
        shown_ = false;
    }
    void SetBackgroundColor(Color color) override { calls.background = color; }
    void Reload() override { ++calls.reloads; }
    std::string Url() const override { return url_; }
    void Stop() override { ++calls.stops; }
    void CleanCache() override { ++calls.cacheClears; }
    void EvaluateJavaScript(const std::string& script, ScriptDone done) override {
        calls.scripts.push_back(script);
        // The result is copied now, so changing scriptResult later affects only scripts evaluated
        // after the change.
        pending_.push_back([done, result = scriptResult] {
            if (done) done(result);
        });
    }
    void Pump() override {
        while (!pending_.empty()) {
            // Taken out of the queue before it runs, so a callback may queue more work, which this
            // loop also runs. A callback must not destroy the view, because the loop reads the
            // queue again afterwards.
            auto next = std::move(pending_.front());
            pending_.pop_front();
            next();
        }
    }
    std::string Problem() const override { return problem_; }

    // What the driver does to it; each reaches the game at the next Pump.
    void Navigate(const std::string& url) { url_ = url; }
    void FinishPage(int status) {
        pending_.push_back([this, status] {
            // Handler and address are both read when Pump runs: a Navigate made after FinishPage
            // but before Pump changes the address reported here.
            if (onPageFinished) onPageFinished(status, url_);
        });
    }
    void Post(const WebViewMessage& message) {
        // The message is copied into the closure, so the caller's object need not outlive this
        // call.
        pending_.push_back([this, message] {
            if (onMessageReceived) onMessageReceived(message);
        });
    }

    const WebViewFrame& Frame() const { return frame_; }
    bool Shown() const { return shown_; }

    Calls calls;
    WebViewScriptResult scriptResult{"0", ""};
    std::function<void(FakeWebView*)> onGone;

private:
    std::string problem_;
    std::string url_;
    WebViewFrame frame_;
    bool shown_ = false;
    std::deque<std::function<void()>> pending_;
};

// Makes fake views and keeps track of the live ones, newest last.
class FakeWebViewFactory final : public WebViewFactory {
public:
    std::unique_ptr<WebView> Create() override {
        auto view = std::make_unique<FakeWebView>(failNext);
        // Cleared once used, so a failure applies to one view only. That view is still created,
        // counted and listed, and tells its reason through Problem().
        failNext.clear();
        ++created;
        live.push_back(view.get());
        view->onGone = [this](FakeWebView* gone) { std::erase(live, gone); };
        return view;
    }
    // When the newest view is destroyed, the one made before it that is still alive takes its
    // place.
    FakeWebView* Newest() const { return live.empty() ? nullptr : live.back(); }

    std::vector<FakeWebView*> live;
    // Counts every view made, including those already destroyed.
    int created = 0;
    std::string failNext;  // the next view cannot start, for this reason
};

}  // namespace engine
