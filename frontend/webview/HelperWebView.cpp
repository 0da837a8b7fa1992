/*
 * Drives a browser in a child process over two pipes, one JSON object a line in each direction.
 * Setters build a command and hand it to Send, which queues it and writes what the pipe takes at
 * once. Pump, called each frame, writes the remainder, follows the game window and turns the
 * events it reads into callbacks. A broken pipe ends in Fail, which closes both ends: later
 * commands are dropped and the reason stays readable.
 */
#include "frontend/webview/HelperWebView.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/services/Log.h"

extern char** environ;

namespace frontend {

namespace {

// One command: {"op":OP, …} as a line.
class Command {
public:
    explicit Command(const char* op) : writer_(buffer_) {
        writer_.StartObject();
        writer_.Key("op");
        writer_.String(op);
    }
    Command& Text(const char* key, const std::string& value) {
        writer_.Key(key);
        writer_.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    Command& Number(const char* key, double value) {
        writer_.Key(key);
        writer_.Double(value);
        return *this;
    }
    Command& Flag(const char* key, bool value) {
        writer_.Key(key);
        writer_.Bool(value);
        return *this;
    }
    Command& Numbers(const char* key, std::initializer_list<double> values) {
        writer_.Key(key);
        writer_.StartArray();
        for (double v : values) writer_.Double(v);
        writer_.EndArray();
        return *this;
    }
    // Closes the object, so call it once and last. The writer escapes line breaks inside strings,
    // so the newline added here is the only one and ends the command.
    std::string Line() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize()) + "\n";
    }

private:
    // Must stay declared before the writer, which is constructed on top of it.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

std::string Member(const rapidjson::Value& v, const char* key) {
    return v.HasMember(key) && v[key].IsString() ? std::string(v[key].GetString(), v[key].GetStringLength()) : "";
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Without this, a process started later would inherit the pipe end and hold it open, and this
    // helper would not see its input close.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

HelperWebView::HelperWebView(const std::filesystem::path& helper, WindowPlacement placement)
    : placement_(std::move(placement)) {
    // A helper that is gone must not end the game with SIGPIPE; the write reports it instead.
    signal(SIGPIPE, SIG_IGN);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(helper, ec) || access(helper.c_str(), X_OK) != 0) {
        problem_ = "the web view helper is missing (" + helper.string() + ")";
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        problem_ = "no X11 display for the web view";
        return;
    }
    int down[2], up[2];
    if (pipe(down) != 0) {
        problem_ = "cannot start the web view helper (no pipe)";
        return;
    }
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        problem_ = "cannot start the web view helper (no pipe)";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, down[0], 0);
    posix_spawn_file_actions_adddup2(&actions, up[1], 1);
    // The child must drop its copy of the writing end, or its own input would never reach end of
    // file when the game closes it.
    posix_spawn_file_actions_addclose(&actions, down[1]);
    posix_spawn_file_actions_addclose(&actions, up[0]);
    const std::string path = helper.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // Returns the error number itself rather than setting errno, hence strerror(spawned) below.
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The game gives up the child's ends: with up[1] still open here, read in Pump would never
    // report that the helper has exited.
    close(down[0]);
    close(up[1]);
    in_ = down[1];
    out_ = up[0];
    SetNonBlocking(in_);
    SetNonBlocking(out_);
    if (spawned != 0) {
        pid_ = -1;
        Fail("cannot start the web view helper (" + std::string(std::strerror(spawned)) + ")");
    }
}

HelperWebView::~HelperWebView() {
    if (in_ >= 0) {
        pendingOut_ += Command("quit").Line();
        Flush();
        close(in_);
    }
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
        // It quits on the command or on its input closing; one that hangs is ended.
        for (int i = 0; i < 50; ++i) {
            // Up to 50 tries 2 ms apart, so about 100 ms at most before the kill. A successful
            // waitpid also reaps the child, leaving no zombie.
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// The first reason is kept and logged; later calls only close what is still open. pid_ stays set,
// so the destructor can still reap the process.
void HelperWebView::Fail(const std::string& why) {
    if (problem_.empty()) {
        problem_ = why;
        engine::Log::Shared().Error("Web view: " + why);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
    pendingOut_.clear();
}

void HelperWebView::Send(const std::string& line) {
    if (in_ < 0) return;
    pendingOut_ += line;
    Flush();
}

void HelperWebView::Flush() {
    while (in_ >= 0 && !pendingOut_.empty()) {
        // The pipe may take only part. If 65536 bytes of a 100000 byte command go out, the other
        // 34464 stay at the front of the queue, ahead of later commands.
        const ssize_t n = write(in_, pendingOut_.data(), pendingOut_.size());
        if (n > 0) {
            pendingOut_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest goes at the next frame
        } else {
            Fail("the web view helper stopped");
            return;
        }
    }
}

void HelperWebView::Place() {
    if (!placement_.viewport || !placement_.windowOrigin) return;
    int wx = 0, wy = 0;
    placement_.windowOrigin(wx, wy);
    const Viewport viewport = placement_.viewport();
    const PixelRect r = viewport.ToPixels(frame_.x, frame_.y, frame_.width, frame_.height);
    // Only the part over the game's picture: a panel sliding away takes its page along, and the
    // page never shows beside the game window.
    const PixelRect c = viewport.Content();
    // With the window at (100, 50), a picture from 0 to 800 across and a panel at x 700, 200 wide,
    // left is 700 and right is 800: the browser lands at desktop x 800, 100 wide. A panel wholly
    // outside gives a width or height of zero or less, which counts as not visible.
    const float left = std::max(r.x, c.x), top = std::max(r.y, c.y);
    const float right = std::min(r.x + r.w, c.x + c.w), bottom = std::min(r.y + r.h, c.y + c.h);
    const int x = wx + static_cast<int>(std::lround(left)), y = wy + static_cast<int>(std::lround(top));
    const int w = static_cast<int>(std::lround(right - left)), h = static_cast<int>(std::lround(bottom - top));
    const bool visible = wantShown_ && w > 0 && h > 0;
    // An empty line stands for a hidden view. Since it is remembered too, a view that comes back
    // sends its frame again even if it has not moved.
    std::string line =
        visible ? Command("frame").Number("x", x).Number("y", y).Number("w", w).Number("h", h).Line() : "";
    // The game sets the frame every frame; the helper hears of it when it moves.
    if (line == lastPlacement_ && visible == windowShown_) return;
    if (!line.empty() && line != lastPlacement_) Send(line);
    lastPlacement_ = line;
    // Sent after the frame, so the window appears where it belongs. The fade length is kept, so a
    // page that slides back into view fades in again.
    if (visible && !windowShown_) Send(Command("show").Number("fade", fadeSeconds_).Line());
    if (!visible && windowShown_) Send(Command("hide").Line());
    windowShown_ = visible;
}

void HelperWebView::SetFrame(const engine::WebViewFrame& frame) {
    frame_ = frame;
    Place();
}

void HelperWebView::Load(const std::string& url) {
    // Set at once, so Url() answers before the helper reports; its "url" events then replace it.
    url_ = url;
    Send(Command("load").Text("url", url).Line());
}

void HelperWebView::LoadHTMLString(const std::string& html, const std::string& baseUrl) {
    url_ = baseUrl;
    Send(Command("html").Text("html", html).Text("base", baseUrl).Line());
}

void HelperWebView::SetScrollBarsEnabled(bool horizontal, bool vertical) {
    Send(Command("scrollbars").Flag("h", horizontal).Flag("v", vertical).Line());
}

void HelperWebView::SetOpenLinksInExternalBrowser(bool external) {
    Send(Command("external_links").Flag("on", external).Line());
}

void HelperWebView::Show(bool fade, float seconds) {
    wantShown_ = true;
    fadeSeconds_ = fade ? seconds : 0;
    windowShown_ = false;  // shown (again) by Place once it is over the game
    Place();
}

void HelperWebView::Hide() {
    wantShown_ = false;
    Place();
}

void HelperWebView::SetBackgroundColor(engine::Color c) {
    Send(Command("background").Numbers("rgba", {c.r, c.g, c.b, c.a}).Line());
}

void HelperWebView::Reload() { Send(Command("reload").Line()); }

void HelperWebView::Stop() { Send(Command("stop").Line()); }

void HelperWebView::CleanCache() { Send(Command("clear_cache").Line()); }

void HelperWebView::EvaluateJavaScript(const std::string& script, ScriptDone done) {
    const std::string id = std::to_string(nextScript_++);
    // With no helper to ask, the callback runs right here, inside the call, with code "1" and the
    // reason. Otherwise it runs later, from Pump, when the reply carries the same id.
    if (in_ < 0) {
        if (done) done({"1", problem_});
        return;
    }
    scripts_[id] = std::move(done);
    Send(Command("script").Text("id", id).Text("js", script).Line());
}

void HelperWebView::Pump() {
    Flush();
    Place();  // the game window may have moved
    char buffer[8192];
    while (out_ >= 0) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n > 0) {
            pendingIn_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Reached when read returns 0, the helper having closed its output, or on another error.
        // Lines that arrived before that are still handled below.
        Fail("the web view helper stopped");
        break;
    }
    // Events may close the view; take the lines out first.
    std::size_t start = 0;
    std::vector<std::string> lines;
    // For "a\nb\nc" this takes out "a" and "b" and leaves "c" waiting for its newline in a later
    // Pump.
    for (std::size_t end; (end = pendingIn_.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(pendingIn_.substr(start, end - start));
    pendingIn_.erase(0, start);
    // Only the unfinished tail is measured, after the complete lines are gone, so a large batch of
    // whole lines does not trip the limit of 1048576 bytes.
    if (pendingIn_.size() > (1u << 20)) Fail("the web view helper sent a line that never ends");
    for (const auto& line : lines) OnLine(line);
}

void HelperWebView::OnLine(const std::string& line) {
    rapidjson::Document event;
    event.Parse(line.c_str(), line.size());
    // Lines that are not JSON objects are skipped, and so are kinds with no branch below, such as
    // the helper's "ready".
    if (event.HasParseError() || !event.IsObject()) return;
    const std::string kind = Member(event, "event");
    if (kind == "url") {
        url_ = Member(event, "url");
    } else if (kind == "finished") {
        if (onPageFinished)
            onPageFinished(event.HasMember("status") && event["status"].IsInt() ? event["status"].GetInt() : 0,
                           Member(event, "url"));
    } else if (kind == "message") {
        if (auto message = engine::WebViewMessage::Parse(Member(event, "text")); message && onMessageReceived)
            onMessageReceived(*message);
    } else if (kind == "script") {
        auto it = scripts_.find(Member(event, "id"));
        if (it == scripts_.end()) return;
        // Moved out and erased before the call, so the callback may start further scripts and a
        // repeated reply finds nothing to run twice.
        ScriptDone done = std::move(it->second);
        scripts_.erase(it);
        if (done) done({Member(event, "code"), Member(event, "data")});
    } else if (kind == "error") {
        engine::Log::Shared().Warning("Web view: " + Member(event, "text"));
        if (Member(event, "text") == "no display") Fail("no display for the web view");
    }
}

std::unique_ptr<engine::WebView> HelperWebViewFactory::Create() {
    // Each view starts its own process. A view comes back even when that start failed; Problem()
    // then tells why.
    return std::make_unique<HelperWebView>(helper_, placement_);
}

std::filesystem::path HelperWebViewFactory::DefaultHelper() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
    // Beside the game in a build; in the package, under libexec next to the games folder.
    const std::filesystem::path beside = dir / "vandrel-webview";
    const std::filesystem::path installed = dir.parent_path() / "libexec" / "vandrel" / "vandrel-webview";
    // For a game in /usr/games the second choice is /usr/libexec/vandrel/vandrel-webview. If
    // neither exists, the path beside the game is returned and the constructor reports it as
    // missing.
    return std::filesystem::exists(beside, ec) || !std::filesystem::exists(installed, ec) ? beside : installed;
}

WindowPlacement HelperWebViewFactory::Over(SDL_Window* window, std::function<Viewport()> viewport) {
    WindowPlacement placement;
    // Holds the bare window pointer, so the window must outlive every view placed with this.
    placement.windowOrigin = [window](int& x, int& y) { SDL_GetWindowPosition(window, &x, &y); };
    placement.viewport = std::move(viewport);
    return placement;
}

}  // namespace frontend
