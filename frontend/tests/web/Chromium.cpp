/*
 * Starts a headless Chromium as a child process and drives one page of it by exchanging
 * NUL-terminated JSON messages over two pipes. The commands go through Send, which writes a
 * numbered request and then reads until the answer with the same number arrives. Events that come
 * in between are handed to Note, which updates the console lines, byte count and pending file
 * chooser; no background thread does this, so that state only advances while a command is waiting.
 * The constructor must obtain the session id before any page command is sent, because those carry
 * it.
 */
#include "frontend/tests/web/Chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "engine/services/Base64.h"

namespace webtest {

namespace {

using Clock = std::chrono::steady_clock;

// Negative once the deadline has passed; callers treat zero and below as expired.
double SecondsLeft(Clock::time_point deadline) {
    return std::chrono::duration<double>(deadline - Clock::now()).count();
}

std::string ToJson(const rapidjson::Value& v) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    v.Accept(writer);
    return out.GetString();
}

}  // namespace

// Gives a JSON string literal with its surrounding quotes, so callers paste it straight into a
// message: a"b becomes "a\"b". Control characters are escaped too, so a NUL inside the text cannot
// end the message early. The rapidjson value only points at the text, which outlives it here.
std::string Chromium::Quote(const std::string& text) {
    rapidjson::Value v(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return ToJson(v);
}

Chromium::Chromium(const std::filesystem::path& profileDir, const Phone& phone) {
    std::filesystem::create_directories(profileDir);
    // The browser reads commands from `in` and writes answers to `out`; index 0 is the read end of
    // a pipe, index 1 the write end.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
    std::vector<std::string> args{"chromium",
                                  "--headless=new",
                                  "--remote-debugging-pipe",
                                  "--user-data-dir=" + profileDir.string(),
                                  "--no-first-run",
                                  "--no-default-browser-check",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--mute-audio",
                                  "--use-angle=swiftshader",
                                  "--enable-unsafe-swiftshader",
                                  "--lang=" + phone.language,
                                  "about:blank"};
    // Each host adds a rule followed by a comma, and the last comma is dropped: two hosts give
    // "MAP a x,MAP b y". With no hosts the switch is left out, since there would be no comma to
    // remove.
    if (!phone.hosts.empty()) {
        std::string rules = "--host-resolver-rules=";
        for (const auto& [name, address] : phone.hosts) rules += "MAP " + name + " " + address + ",";
        rules.pop_back();
        // Inserted before the last argument so that the start URL stays at the end.
        args.insert(args.end() - 1, rules);
    }
    // The sandbox needs an unprivileged user; as root the browser refuses to start with it.
    if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    const std::filesystem::path log = profileDir / "chromium.log";
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start chromium");
    if (pid_ == 0) {
        // Above 4 first, so neither end lands on the other's number; dup2 leaves close-on-exec off.
        const int readEnd = fcntl(in[0], F_DUPFD_CLOEXEC, 10);
        const int writeEnd = fcntl(out[1], F_DUPFD_CLOEXEC, 10);
        dup2(readEnd, 3);
        dup2(writeEnd, 4);
        // The browser's own output goes to the log, emptied at each start. If it cannot be opened,
        // the browser keeps the inherited output.
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            dup2(err, 1);
            dup2(err, 2);
        }
        // The pointers refer to the strings in `args`, which must stay unchanged until exec; the
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("chromium", argv.data());
        // Reached only when exec fails. _exit leaves without running the parent's exit handlers or
        // flushing its copied stdio buffers a second time.
        _exit(127);
    }
    // The parent drops the child's ends. If it kept the write end of `out` open, read would never
    // report end of file after the browser exits.
    close(in[0]);
    close(out[1]);
    toBrowser_ = in[1];
    fromBrowser_ = out[0];

    // Sent outside a session because none exists yet. As the first command, its 60 seconds also
    // cover the browser's start.
    auto target = Send("Target.createTarget", R"({"url":"about:blank"})", false, 60);
    const std::string targetId = target["targetId"].GetString();
    // With "flatten" the page's messages share this same pipe and are told apart by a top-level
    // sessionId, which is what Send adds.
    auto attached = Send("Target.attachToTarget", R"({"targetId":)" + Quote(targetId) + R"(,"flatten":true})", false);
    session_ = attached["sessionId"].GetString();
    Resize(phone.width, phone.height, phone.pixelRatio);
    Command("Emulation.setTouchEmulationEnabled", R"({"enabled":true,"maxTouchPoints":5})");
    Command("Emulation.setLocaleOverride", R"({"locale":)" + Quote(phone.language) + "}");
    // Turns on the network events from which Note counts received bytes.
    Command("Network.enable");
    Command("Network.setUserAgentOverride",
            R"({"userAgent":"Mozilla/5.0 (Linux; Android 14) Mobile","acceptLanguage":)" + Quote(phone.language) + "}");
    // Page and Runtime events, on which Note relies for file choosers, console lines and
    // exceptions, are reported only after these two.
    Command("Page.enable");
    Command("Runtime.enable");
}

// Closes the pipes, asks the browser to terminate and polls for up to 5 seconds (50 times 100 ms)
// before killing it. The waitpid calls also reap the child, so no zombie is left.
Chromium::~Chromium() {
    if (toBrowser_ >= 0) close(toBrowser_);
    if (fromBrowser_ >= 0) close(fromBrowser_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(100000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Returns one whole message, or nullopt at the deadline. A read may bring part of a message or
// several at once, so the bytes collect in buffer_ and one message is cut off per call. The buffer
// is looked at before the clock, so a message already received is returned even when no time is
// left.
std::optional<rapidjson::Document> Chromium::Read(double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (const auto end = buffer_.find('\0'); end != std::string::npos) {
            rapidjson::Document doc;
            doc.Parse(buffer_.c_str(), end);
            buffer_.erase(0, end + 1);
            if (doc.HasParseError() || !doc.IsObject()) continue;
            return doc;
        }
        const double left = SecondsLeft(deadline);
        if (left <= 0) return std::nullopt;
        pollfd p{fromBrowser_, POLLIN, 0};
        // The added millisecond keeps a short remainder from becoming a zero time-out and a busy
        // loop: 0.0004 s gives 1, not 0. A time-out or an interrupted poll goes round again, where
        // the deadline decides.
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char chunk[65536];
        const ssize_t n = read(fromBrowser_, chunk, sizeof chunk);
        // Zero bytes means the browser's end of the pipe is closed.
        if (n <= 0) throw std::runtime_error("chromium went away");
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void Chromium::Note(const rapidjson::Document& event) {
    const std::string method = event["method"].GetString();
    events_.push_back(method);
    if (method == "Network.loadingFinished") {
        const auto& params = event["params"];
        if (params.HasMember("encodedDataLength") && params["encodedDataLength"].IsNumber())
            bytes_ += params["encodedDataLength"].GetDouble();
    } else if (method == "Runtime.consoleAPICalled") {
        // Arguments without a plain value are left out, and each kept one is followed by a space:
        // logging "a" and 1 gives "a 1 ".
        std::string line;
        for (const auto& arg : event["params"]["args"].GetArray())
            if (arg.HasMember("value"))
                line += (arg["value"].IsString() ? arg["value"].GetString() : ToJson(arg["value"])) + std::string(" ");
        console_.push_back(line);
    } else if (method == "Page.fileChooserOpened") {
        const auto& params = event["params"];
        // A later chooser replaces one not yet answered.
        if (params.HasMember("backendNodeId") && params["backendNodeId"].IsInt())
            fileChooser_ = params["backendNodeId"].GetInt();
    } else if (method == "Runtime.exceptionThrown") {
        // Prefers the exception's description and falls back to the whole details as JSON.
        const auto& d = event["params"]["exceptionDetails"];
        console_.push_back("exception: " + (d.HasMember("exception") && d["exception"].HasMember("description")
                                                ? std::string(d["exception"]["description"].GetString())
                                                : ToJson(d)));
    }
}

rapidjson::Document Chromium::Send(const std::string& method, const std::string& params, bool inSession,
                                   double seconds) {
    const int id = nextId_++;
    std::string message = R"({"id":)" + std::to_string(id) + R"(,"method":)" + Quote(method) + R"(,"params":)" + params;
    if (inSession) message += R"(,"sessionId":)" + Quote(session_);
    message += "}";
    message.push_back('\0');
    // A pipe may accept only part of a long message, so writing resumes where it stopped.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = write(toBrowser_, message.data() + sent, message.size() - sent);
        if (n <= 0) throw std::runtime_error("chromium went away");
        sent += static_cast<std::size_t>(n);
    }
    // One deadline spans all messages read below, so a stream of events cannot prolong the wait.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        auto m = Read(SecondsLeft(deadline));
        if (!m) throw std::runtime_error(method + ": no answer from chromium");
        if (m->HasMember("method")) {
            Note(*m);
            continue;
        }
        // Drops answers to other commands, such as a late one whose caller has already timed out.
        if (!m->HasMember("id") || (*m)["id"].GetInt() != id) continue;
        if (m->HasMember("error")) throw std::runtime_error(method + ": " + ToJson((*m)["error"]));
        rapidjson::Document result;
        // A deep copy into the result's own allocator, because the received message is destroyed
        // on return.
        result.CopyFrom((*m)["result"], result.GetAllocator());
        return result;
    }
}

rapidjson::Document Chromium::Command(const std::string& method, const std::string& paramsJson) {
    return Send(method, paramsJson, true);
}

void Chromium::InterceptFileChooser() { Command("Page.setInterceptFileChooserDialog", R"({"enabled":true})"); }

// Needs InterceptFileChooser to have been called first. The loop evaluates a trivial script
// because each round trip makes Send read the pipe and so lets Note record the chooser's event.
bool Chromium::ChooseFile(const std::filesystem::path& file, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fileChooser_ && std::chrono::steady_clock::now() < until) Evaluate("0");
    if (!fileChooser_) return false;
    // The exchange empties fileChooser_, so the next call waits for a new chooser instead of
    // reusing this one.
    Command("DOM.setFileInputFiles", R"({"files":[)" + Quote(file.string()) + R"(],"backendNodeId":)" +
                                         std::to_string(*std::exchange(fileChooser_, std::nullopt)) + "}");
    return true;
}

void Chromium::Resize(int width, int height, double pixelRatio, bool mobile) {
    // A square viewport counts as portrait.
    const bool landscape = width > height;
    Command("Emulation.setDeviceMetricsOverride",
            R"({"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
                R"(,"deviceScaleFactor":)" + std::to_string(pixelRatio) + R"(,"mobile":)" +
                (mobile ? "true" : "false") + R"(,"screenOrientation":{"type":)" +
                (landscape ? R"("landscapePrimary","angle":90)" : R"("portraitPrimary","angle":0)") + "}}");
}

rapidjson::Document Chromium::BrowserCommand(const std::string& method, const std::string& paramsJson) {
    return Send(method, paramsJson, false);
}

void Chromium::Navigate(const std::string& url, double seconds) {
    events_.clear();
    Command("Page.navigate", R"({"url":)" + Quote(url) + "}");
    WaitFor("document.readyState === 'complete'", seconds);
}

void Chromium::Reload(double seconds) {
    Command("Page.reload", R"({"ignoreCache":false})");
    // Right after the command the old document may still report 'complete', so the reload gets a
    // moment to begin before polling.
    usleep(200000);
    WaitFor("document.readyState === 'complete'", seconds);
}

// Strings come back as their bare characters and other values as JSON, so the text "true" and the
// boolean true look alike. A result without a value, such as undefined, gives "null". A script
// that throws also leaves a line in console_.
std::optional<std::string> Chromium::Evaluate(const std::string& expression, double seconds) {
    auto r =
        Send("Runtime.evaluate",
             R"({"expression":)" + Quote(expression) + R"(,"awaitPromise":true,"returnByValue":true})", true, seconds);
    if (r.HasMember("exceptionDetails")) {
        console_.push_back("evaluate threw: " + ToJson(r["exceptionDetails"]));
        return std::nullopt;
    }
    if (!r["result"].HasMember("value")) return std::string("null");
    const auto& v = r["result"]["value"];
    return v.IsString() ? std::string(v.GetString()) : ToJson(v);
}

// Polls about every 100 ms, and any truthy value counts because of Boolean(). An expression that
// throws counts as not yet true, so it may refer to things the page has still to create.
bool Chromium::WaitFor(const std::string& expression, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (SecondsLeft(deadline) > 0) {
        auto v = Evaluate("Boolean(" + expression + ")", 10);
        if (v && *v == "true") return true;
        usleep(100000);
    }
    return false;
}

void Chromium::Swipe(double fromX, double fromY, double toX, double toY, int moves) {
    const auto point = [](double x, double y) {
        return R"([{"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}]";
    };
    Command("Input.dispatchTouchEvent", R"({"type":"touchStart","touchPoints":)" + point(fromX, fromY) + "}");
    for (int i = 1; i <= moves; ++i) {
        // Runs from 1/moves to exactly 1, so the last move lands on the end point: 4 moves from x
        // 100 to 300 touch 150, 200, 250 and 300.
        const double t = static_cast<double>(i) / moves;
        Command("Input.dispatchTouchEvent", R"({"type":"touchMove","touchPoints":)" +
                                                point(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t) + "}");
    }
    Command("Input.dispatchTouchEvent", R"({"type":"touchEnd","touchPoints":[]})");
}

void Chromium::Tap(double x, double y) {
    const std::string point = R"([{"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}]";
    Command("Input.dispatchTouchEvent", R"({"type":"touchStart","touchPoints":)" + point + "}");
    // The empty list of points says that no finger is left on the screen.
    Command("Input.dispatchTouchEvent", R"({"type":"touchEnd","touchPoints":[]})");
}

void Chromium::Screenshot(const std::filesystem::path& file) {
    // The picture arrives as Base64 text inside the JSON answer and is decoded before being
    // written in binary mode.
    auto r = Command("Page.captureScreenshot", R"({"format":"png"})");
    const std::string data = r["data"].GetString();
    auto bytes = engine::Base64::Decode(data);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

}  // namespace webtest
