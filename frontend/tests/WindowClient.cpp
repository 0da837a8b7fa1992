/*
 * Starts a server and a windowed program as child processes and drives the window through a
 * sign-up by exchanging lines of JSON over pipes. Child owns the process and its two pipe ends;
 * ServerProcess and WindowClient each hold one and wait for its start-up line before their
 * constructors return. Requests pass from the small query helpers through Send to WriteLine, and
 * the answer comes back through ReadLine, one request at a time. The sign-up functions combine
 * both sides: they act in the window, then take the OTP from the server's log file. They report
 * failure as a text, while a lost process or an unreadable answer throws.
 */
#include "frontend/tests/WindowClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace frontend::testing {

namespace {

// Seconds on the steady clock, so a change of the system time cannot stretch or shorten a
// deadline.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// Wires the child's input and output to two pipes and its error output to a file that is emptied
// on each start. The constructor throws if the process cannot be started.
Child::Child(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so that vector must stay alive and unchanged
    // until posix_spawn has returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of these ends. If the parent kept out[1] open, ReadLine would
    // never see the end of the output after the child exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        // The destructor does not run when a constructor throws, so the remaining ends are closed
        // here.
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    in_ = in[1];
    out_ = out[0];
    // Writing to a child that has exited would otherwise kill the test process; with the signal
    // ignored, write fails and WriteLine returns false. The setting holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

Child::~Child() {
    if (in_ >= 0) close(in_);
    // Closing its input ends a driver; a server needs a signal. Either way, wait for it.
    const double deadline = Now() + 5;
    int status = 0;
    // With WNOHANG, 0 means the child is still running. Its pid or an error ends the loop, so a
    // child that exits by itself is noticed within about 20 ms and gets no signal.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Now() > deadline) {
            kill(pid_, SIGTERM);
            if (waitpid(pid_, &status, 0) < 0) break;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (out_ >= 0) close(out_);
}

bool Child::WriteLine(const std::string& line) {
    const std::string data = line + "\n";
    std::size_t done = 0;
    // A pipe may accept only part of the data, so the loop continues from the first byte not yet
    // written.
    while (done < data.size()) {
        const ssize_t n = write(in_, data.data() + done, data.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns the next line without its newline. A read may bring several lines or part of one, so the
// rest waits in buffer_: after "a\nb" arrives, the call returns "a" and keeps "b". An empty result
// means either that the time ran out or that the output ended.
std::optional<std::string> Child::ReadLine(double timeoutSeconds) {
    const double deadline = Now() + timeoutSeconds;
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const double left = deadline - Now();
        if (left <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // Rounding up matters near the deadline: 0.4 ms would be cut to 0 and make the loop spin,
        // while ceil makes it 1. A timeout or an interrupted poll goes round again, and the check
        // above ends the wait.
        if (poll(&p, 1, static_cast<int>(std::ceil(left * 1000))) <= 0) continue;
        char chunk[65536];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

ServerProcess::ServerProcess(const std::filesystem::path& folder) : otpLog_(folder / "otp.log") {
    // The folder must exist before the child starts, since the child's error file is opened inside
    // it.
    std::filesystem::create_directories(folder);
    process_ = std::make_unique<Child>(BinDir() + "/vandrel-server",
                                       std::vector<std::string>{"--db", (folder / "game.db").string(), "--port", "0", "--otp-log", otpLog_.string()},
                                       folder / "server.err");
    // The 20 seconds apply to each line, not to the whole start. Other lines are skipped until the
    // address appears.
    while (auto line = process_->ReadLine(20)) {
        const std::string prefix = "listening on ";
        if (line->rfind(prefix, 0) == 0) {
            url_ = line->substr(prefix.size());
            // Keeps the text up to the first space: "listening on HOST:PORT ready" gives
            // "HOST:PORT". Without a space, find returns npos and the whole rest is kept.
            url_ = url_.substr(0, url_.find(' '));
            break;
        }
    }
    if (url_.empty()) throw std::runtime_error("vandrel-server did not report its address");
}

// Reads the log afresh on each call and lets later lines replace earlier ones, so a repeated
// request yields the newest OTP. The result is empty if no line fits.
std::string ServerProcess::LastOtpFor(const std::string& mobileNo) const {
    std::ifstream in(otpLog_);
    std::string line, otp;
    while (std::getline(in, line)) {
        if (line.find(mobileNo) == std::string::npos) continue;
        // The OTP is the last run of digits on the line that is not the number itself.
        std::string digits, last;
        // The added space closes a run of digits that ends the line. For the number 555, "555 code
        // 4821" first drops 555 as the number itself, then stores 4821 at that space.
        for (char c : line + " ") {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits.push_back(c);
            } else {
                if (!digits.empty() && digits != mobileNo) last = digits;
                digits.clear();
            }
        }
        if (!last.empty()) otp = last;
    }
    return otp;
}

WindowClient::WindowClient(const std::filesystem::path& dataDir, const std::string& server, const std::filesystem::path& logFile) {
    process_ = std::make_unique<Child>(BinDir() + "/vandrel",
                                       std::vector<std::string>{"--driver", "--data-dir", dataDir.string(), "--server", server, "--seed", "7"},
                                       logFile);
    // Only the first line is examined, so the ready message has to come before any other output.
    const auto ready = process_->ReadLine(60);
    if (!ready || ready->find("\"ready\"") == std::string::npos) throw std::runtime_error("vandrel did not get ready: " + ready.value_or("(nothing)"));
}

// Turns text into a JSON string with its surrounding quotes and escapes, ready to be joined into a
// request.
std::string WindowClient::Quote(const std::string& text) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return b.GetString();
}

// Puts a fresh id in front of the caller's members: with id 3, {"op":"step"} becomes
// {"id":3,"op":"step"}. The object needs at least one member, or the comma would be left dangling.
// The next line read is taken as the answer.
rapidjson::Document WindowClient::Send(const std::string& json) {
    const int id = nextId_++;
    std::string line = "{\"id\":" + std::to_string(id) + "," + json.substr(json.find('{') + 1);
    rapidjson::Document doc;
    if (!process_->WriteLine(line)) throw std::runtime_error("vandrel is gone");
    const auto answer = process_->ReadLine(120);
    if (!answer) throw std::runtime_error("no answer to " + json);
    doc.Parse(answer->c_str());
    if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("not JSON: " + *answer);
    return doc;
}

// False means the program answered without a true "ok"; a lost connection throws from Send
// instead.
bool WindowClient::Ok(const std::string& json) {
    const auto d = Send(json);
    return d.HasMember("ok") && d["ok"].IsBool() && d["ok"].GetBool();
}

void WindowClient::Step(int frames) { Send("{\"op\":\"step\",\"frames\":" + std::to_string(frames) + "}"); }

void WindowClient::Settle() {
    Send(R"({"op":"settle","max_seconds":30})");
    Step(60);  // the slide tweens land
}

// A target without a text gives the same empty string as one whose text is empty.
std::string WindowClient::TextOf(const std::string& target) {
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(target) + "}");
    return d.HasMember("text") && d["text"].IsString() ? d["text"].GetString() : "";
}

bool WindowClient::Visible(const std::string& target) {
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(target) + "}");
    return d.HasMember("visible") && d["visible"].IsBool() && d["visible"].GetBool();
}

// Tests a single point against a 1080 by 1920 area with the edges excluded, so x = 1080 is off
// screen. A visible target that reports no position counts as on screen.
bool WindowClient::OnScreen(const std::string& target) {
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(target) + "}");
    if (!d.HasMember("visible") || !d["visible"].GetBool()) return false;
    if (!d.HasMember("worldPosition") || !d["worldPosition"].IsArray()) return true;
    const float x = d["worldPosition"][0].GetFloat(), y = d["worldPosition"][1].GetFloat();
    return x > 0 && x < 1080 && y > 0 && y < 1920;
}

bool WindowClient::Screenshot(const std::filesystem::path& png) {
    return Ok("{\"op\":\"screenshot\",\"path\":" + Quote(png.string()) + "}");
}

// Collects texts depth first, a parent before its children, with one request per node. An
// invisible node ends its branch, so nothing beneath it is asked for.
std::vector<std::string> WindowClient::VisibleTexts(const std::string& path) {
    std::vector<std::string> out;
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(path) + "}");
    if (!d.HasMember("visible") || !d["visible"].GetBool()) return out;
    if (d.HasMember("text") && d["text"].IsString() && d["text"].GetStringLength() > 0) out.push_back(d["text"].GetString());
    if (d.HasMember("children") && d["children"].IsArray()) {
        std::vector<std::string> names;
        for (const auto& c : d["children"].GetArray()) names.push_back(c.GetString());
        for (const std::string& n : names) {
            for (std::string& t : VisibleTexts(path + "/" + n)) out.push_back(std::move(t));
        }
    }
    return out;
}

// Returns an empty string on success, otherwise the step that failed. The number is placed in the
// JSON unescaped, so it must be plain digits.
std::string SignUpToHome(WindowClient& client, const ServerProcess& server, const std::string& number) {
    auto push = [&](const std::string& events) { return client.Ok("{\"op\":\"sdl_push\",\"events\":" + events + "}"); };
    if (!push(R"([{"type":"click","target":"UIManager.signUpToggle"}])")) return "cannot press the sign-up tab";
    client.Step(4);
    if (!push(R"([{"type":"click","target":"UIManager.mobileNoInputField"},{"type":"text","text":")" + number + R"("}])")) return "cannot type";
    client.Step(4);
    // Reading the field back shows whether it kept the input exactly as typed.
    if (client.TextOf("UIManager.mobileNoInputField") != number) return "typed \"" + client.TextOf("UIManager.mobileNoInputField") + "\"";
    if (!push(R"([{"type":"click","target":"UIManager.requestOtpButton"}])")) return "cannot press Get OTP";
    client.Step(4);
    client.Settle();
    if (!client.OnScreen("UIManager.OTPPanel")) return "the OTP panel did not come";
    return FinishSignUp(client, server, number);
}

// Expects the OTP panel to be showing and the OTP to be in the log already, as SignUpToHome leaves
// them.
std::string FinishSignUp(WindowClient& client, const ServerProcess& server, const std::string& number) {
    auto push = [&](const std::string& events) { return client.Ok("{\"op\":\"sdl_push\",\"events\":" + events + "}"); };
    const std::string otp = server.LastOtpFor(number);
    if (otp.empty()) return "no OTP in the server's log";
    // One digit too many: the field's character limit must drop it, or the OTP is wrong.
    if (!push(R"([{"type":"click","target":"UIManager.otpInputField"},{"type":"text","text":")" + otp + R"(7"}])")) return "cannot type the OTP";
    client.Step(4);
    if (!push(R"([{"type":"click","target":"UIManager.submitOTP"}])")) return "cannot press submit";
    client.Step(4);
    client.Settle();
    if (!client.OnScreen("UIManager.userdetailsPanel")) return "the details form did not come";
    // Sent in this order, with two frames between opening the state choice and confirming it; the
    // form is submitted only after both boxes are ticked.
    const char* steps[] = {
        R"({"op":"type","target":"UIManager.userNameInputField","text":"asha_r"})",
        R"({"op":"type","target":"UIManager.fullNameInputField","text":"Asha Rao"})",
        R"({"op":"click","target":"UIManager.stateButton"})",
        R"({"op":"step","frames":2})",
        R"({"op":"click","target":"UIManager.stateSelectDone"})",
        R"({"op":"step","frames":2})",
        R"({"op":"toggle","target":"UIManager.ageDeclarationCheckBox","on":true})",
        R"({"op":"toggle","target":"UIManager.tncCheckBox","on":true})",
        R"({"op":"click","target":"UIManager.submitUserDetails"})",
    };
    for (const char* step : steps) {
        if (!client.Ok(step)) return std::string("refused: ") + step;
    }
    client.Settle();
    if (!client.OnScreen("UIManager.gameTypePanel")) return "the home panel did not come";
    return "";
}

// The default is relative, so it works only when the tests run from the directory that contains
// build.
std::string BinDir() {
    const char* d = std::getenv("VANDREL_BIN_DIR");
    return d ? d : "build/bin";
}

// The process id keeps test runs going on at the same time apart. Asking again for the same name
// deletes what the earlier call's folder held.
std::filesystem::path FreshFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("vandrel-fe-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Error output is discarded, so if tesseract is not installed the result is simply empty.
std::string Ocr(const std::filesystem::path& png) {
    std::string out;
    if (FILE* p = popen(("tesseract '" + png.string() + "' stdout 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    // Expected words must be given in lower case to match this text.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace frontend::testing
