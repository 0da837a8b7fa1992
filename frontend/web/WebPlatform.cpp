/*
 * Connects the game's web view, share, picture and notification interfaces to functions of the
 * page's script. Calls go out through the imported C functions, and answers come back through the
 * exported ones at the end, which find their target by number: a request in Waiting() or a view in
 * LiveViews(). A request is removed before its callback runs, while a view stays listed from its
 * constructor to its destructor. Install() hands the view, share and picker services to the game,
 * and the destructor withdraws them.
 */
#include "frontend/web/WebPlatform.h"

#include <emscripten.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engage/WebViewPlatform.h"
#include "frontend/Frontend.h"
#include "frontend/SdlWindow.h"
#include "profile/ProfilePlatform.h"

extern "C" {
// frontend/web/platform.js
int vandrel_view_create();
void vandrel_view_frame(int view, double x, double y, double w, double h);
void vandrel_view_load(int view, const char* url, int isHtml);
void vandrel_view_show(int view, int shown);
void vandrel_view_destroy(int view);
void vandrel_share_text(int request, const char* text);
int vandrel_pick_picture(int request, const char* title);
void vandrel_notify(const char* title, const char* body);
}

namespace frontend::web {

namespace {

// Answers from the page come back by request number.
std::map<int, std::function<void(int, const std::string&)>>& Waiting() {
    static std::map<int, std::function<void(int, const std::string&)>> waiting;
    return waiting;
}
int nextRequest = 1;

// Callers use this as an argument of the page call, so the callback is stored before the page
// hears of the request. Even an answer given during that call finds it.
int Await(std::function<void(int, const std::string&)> done) {
    const int id = nextRequest++;
    Waiting()[id] = std::move(done);
    return id;
}

std::map<int, engine::WebView*>& LiveViews() {
    static std::map<int, engine::WebView*> views;
    return views;
}

// A frame over the canvas, placed where the game puts the view on its reference screen.
class PageView final : public engine::WebView {
public:
    explicit PageView(SdlWindow& window) : window_(window), id_(vandrel_view_create()) { LiveViews()[id_] = this; }
    ~PageView() override {
        // Unlisted first: an event that the page sends while or after the frame is removed then
        // finds no view and is dropped.
        LiveViews().erase(id_);
        vandrel_view_destroy(id_);
    }

    void SetFrame(const engine::WebViewFrame& frame) override {
        frame_ = frame;
        Place();
    }
    // Again after the page changed size: the reference screen moved and scaled with it.
    void Place() {
        // A change of page size can come before the game has set a frame; there is nothing to
        // place until then.
        if (!frame_) return;
        const PixelRect p = window_.InputViewport().ToPixels(frame_->x, frame_->y, frame_->width, frame_->height);
        vandrel_view_frame(id_, p.x, p.y, p.w, p.h);
    }
    void Load(const std::string& url) override {
        url_ = url;
        vandrel_view_load(id_, url.c_str(), 0);
    }
    void LoadHTMLString(const std::string& html, const std::string& baseUrl) override {
        // The page is given only the HTML. The base address is what Url() reports and what
        // Reload() loads; when it is empty, Reload() does nothing.
        url_ = baseUrl;
        vandrel_view_load(id_, html.c_str(), 1);
    }
    void SetScrollBarsEnabled(bool, bool) override {}
    void SetOpenLinksInExternalBrowser(bool) override {}
    void SetBackButtonEnabled(bool) override {}
    void Show(bool, float) override { vandrel_view_show(id_, 1); }
    void Hide() override { vandrel_view_show(id_, 0); }
    void SetBackgroundColor(engine::Color) override {}
    void Reload() override {
        if (!url_.empty()) vandrel_view_load(id_, url_.c_str(), 0);
    }
    std::string Url() const override { return url_; }
    void Stop() override {}
    void CleanCache() override {}
    // The callback runs at once, before this method returns, so a caller that waits for a result
    // is not left hanging.
    void EvaluateJavaScript(const std::string&, ScriptDone done) override {
        // A framed page of another origin cannot be scripted from here.
        if (done) done({"1", ""});
    }

    void Loaded(int status, const std::string& url) {
        // The frame went on by itself (a form sent, a redirect): the game reads where it is now.
        if (!url.empty() && url != "about:blank" && url != "about:srcdoc") url_ = url;
        // The callback gets the address as the page reported it, even an empty or about: one that
        // left url_ unchanged.
        if (onPageFinished) onPageFinished(status, url);
    }
    void Message(const std::string& raw) {
        if (auto m = engine::WebViewMessage::Parse(raw); m && onMessageReceived) onMessageReceived(*m);
    }

private:
    SdlWindow& window_;
    int id_;
    std::string url_;
    std::optional<engine::WebViewFrame> frame_;
};

}  // namespace

struct WebPlatform::Views final : engine::WebViewFactory {
    explicit Views(SdlWindow& w) : window(w) {}
    std::unique_ptr<engine::WebView> Create() override { return std::make_unique<PageView>(window); }
    SdlWindow& window;
};

struct WebPlatform::Sharing final : engine::ShareSheet {
    void Share(const std::string& text, Done done) override {
        // The callback is copied into the request because the answer may come after Share() has
        // returned.
        vandrel_share_text(Await([done](int ok, const std::string&) {
                               if (done) done(ok ? "Copied" : "Failed", ok ? "clipboard" : "");
                           }),
                           text.c_str());
    }
};

struct WebPlatform::Picker final : engine::ImagePicker {
    bool Show(const std::string& title, int, Done done) override {
        // One picture request at a time: a second call is refused with false and its callback is
        // not kept.
        if (open) return false;
        // Set before the page call, so that an answer given during that call can clear it without
        // being overwritten afterwards.
        open = true;
        vandrel_pick_picture(Await([this, done](int ok, const std::string& path) {
                                 open = false;
                                 if (done) done(ok ? std::optional<std::string>(path) : std::nullopt);
                             }),
                             title.c_str());
        return true;
    }
    bool IsOpen() const override { return open; }
    bool open = false;
};

struct WebPlatform::Notifications final : engine::DesktopNotifier {
    void Show(const std::string& title, const std::string& body) override {
        vandrel_notify(title.c_str(), body.c_str());
    }
};

WebPlatform::WebPlatform(Frontend& window, engine::Services&, const core::Settings&)
    : views_(std::make_unique<Views>(window.Window())),
      share_(std::make_unique<Sharing>()),
      picker_(std::make_unique<Picker>()),
      notifications_(std::make_unique<Notifications>()) {}

engine::DesktopNotifier& WebPlatform::Notifier() { return *notifications_; }

WebPlatform::~WebPlatform() {
    // A platform that was not installed must not clear services that someone else has put in
    // place.
    if (!installed_) return;
    WebViewPlatform::Install(nullptr);
    // The casts choose the overload: a bare nullptr would fit both the share sheet and the picker.
    ProfilePlatform::Install(static_cast<engine::ShareSheet*>(nullptr));
    ProfilePlatform::Install(static_cast<engine::ImagePicker*>(nullptr));
}

void WebPlatform::Install() {
    installed_ = true;
    WebViewPlatform::Install(views_.get());
    ProfilePlatform::Install(static_cast<engine::ShareSheet*>(share_.get()));
    ProfilePlatform::Install(static_cast<engine::ImagePicker*>(picker_.get()));
}

}  // namespace frontend::web

extern "C" {

// The page's answers (platform.js): share and picker requests by number, frames by view.
EMSCRIPTEN_KEEPALIVE void vandrel_page_answer(int request, int ok, const char* text) {
    auto& waiting = frontend::web::Waiting();
    auto it = waiting.find(request);
    if (it == waiting.end()) return;
    // Moved out and erased before it is called, so the callback may start a new request in the
    // same map. If the page answers request 3 twice, the second answer finds no entry and is
    // ignored.
    auto done = std::move(it->second);
    waiting.erase(it);
    done(ok, text != nullptr ? text : "");
}

// The page changed size (platform.js, a frame after the window's resize has reached SDL).
EMSCRIPTEN_KEEPALIVE void vandrel_views_relayout() {
    // The cast holds because PageView's constructor is the one place that adds entries to this
    // map.
    for (auto& [id, view] : frontend::web::LiveViews()) static_cast<frontend::web::PageView*>(view)->Place();
}

EMSCRIPTEN_KEEPALIVE void vandrel_view_event(int view, int kind, int status, const char* text) {
    auto& views = frontend::web::LiveViews();
    auto it = views.find(view);
    // Events can arrive late, for a view the game has already destroyed.
    if (it == views.end()) return;
    auto* v = static_cast<frontend::web::PageView*>(it->second);
    // Kind 0 reports a finished load; other kinds carry a message, for which the status is not
    // used.
    if (kind == 0)
        v->Loaded(status, text != nullptr ? text : "");
    else
        v->Message(text != nullptr ? text : "");
}
}
