/*
 * Plays the built client as a child process, writing one line of JSON for each command and reading
 * one line back. Send carries the commands, and the other members build on it to run frames, query
 * named targets and take screenshots. The sign-up helpers string these together and return an
 * empty string on success or a description of the failed step; a lost or unreadable answer throws
 * instead.
 */
#include "testkit/WindowClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace testkit {

// Returns only once the child has printed a line holding "ready", so the first Send cannot mistake
// that line for its answer.
WindowClient::WindowClient(const std::filesystem::path& dataDir, const std::string& server,
                           const std::filesystem::path& logFile, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"--driver", "--data-dir", dataDir.string(), "--seed", "7"};
    // No server: the packaged settings' address stands.
    if (!server.empty()) args.insert(args.end(), {"--server", server});
    for (auto& arg : testkit::AssetsArguments()) args.push_back(arg);
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // VANDREL_DISPLAY_LOOK (the display file's JSON, e.g. {"textSize":2}) starts a new player with
    // that look, so the screenshot runs can shoot every screen at the largest text or high contrast.
    if (const char* look = std::getenv("VANDREL_DISPLAY_LOOK"); look != nullptr && *look != '\0') {
        // Done before the child starts, and only when display.json is absent, so a second client
        // on the same folder keeps the look saved there.
        std::filesystem::create_directories(dataDir);
        if (!std::filesystem::exists(dataDir / "display.json")) std::ofstream(dataDir / "display.json") << look;
    }
    process_ = std::make_unique<testkit::ChildProcess>(BinDir() + "/vandrel", args, logFile);
    const auto ready = process_->ReadLine(60);
    if (!ready || ready->find("\"ready\"") == std::string::npos)
        throw std::runtime_error("vandrel did not get ready: " + ready.value_or("(nothing)"));
}

// The result carries its own quotes, so callers splice it in bare. The length is passed so that a
// NUL inside the text is escaped rather than ending it.
std::string WindowClient::Quote(const std::string& text) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return b.GetString();
}

rapidjson::Document WindowClient::Send(const std::string& json) {
    const int id = nextId_++;
    // Splices the id in behind the opening brace: with id 3, {"op":"step"} becomes
    // {"id":3,"op":"step"}. The comma is always added, so json needs at least one member of its
    // own.
    std::string line = "{\"id\":" + std::to_string(id) + "," + json.substr(json.find('{') + 1);
    rapidjson::Document doc;
    if (!process_->WriteLine(line)) throw std::runtime_error("vandrel is gone");
    const auto answer = process_->ReadLine(120);
    if (!answer) throw std::runtime_error("no answer to " + json);
    doc.Parse(answer->c_str());
    if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("not JSON: " + *answer);
    return doc;
}

bool WindowClient::Ok(const std::string& json) {
    const auto d = Send(json);
    return d.HasMember("ok") && d["ok"].IsBool() && d["ok"].GetBool();
}

void WindowClient::Step(int frames) { Send("{\"op\":\"step\",\"frames\":" + std::to_string(frames) + "}"); }

// Call it before OnScreen: a panel still sliding in can report a position outside the screen.
void WindowClient::Settle() {
    Send(R"({"op":"settle","max_seconds":30})");
    Step(60);  // the slide tweens land
}

std::string WindowClient::TextOf(const std::string& target) {
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(target) + "}");
    return d.HasMember("text") && d["text"].IsString() ? d["text"].GetString() : "";
}

bool WindowClient::Visible(const std::string& target) {
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(target) + "}");
    return d.HasMember("visible") && d["visible"].IsBool() && d["visible"].GetBool();
}

// The visible flag alone is not enough, since a panel can be visible yet parked beside the 1080 by
// 1920 area: x = 1620 gives false, x = 540 with y = 960 true. Without a worldPosition the flag
// decides.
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

// Walks the tree depth first, a target's own text before its children's, with one round trip per
// target. An invisible target cuts off its whole subtree. Panel with a child Title asks for
// Panel/Title.
std::vector<std::string> WindowClient::VisibleTexts(const std::string& path) {
    std::vector<std::string> out;
    const auto d = Send("{\"op\":\"get\",\"target\":" + Quote(path) + "}");
    if (!d.HasMember("visible") || !d["visible"].GetBool()) return out;
    if (d.HasMember("text") && d["text"].IsString() && d["text"].GetStringLength() > 0)
        out.push_back(d["text"].GetString());
    if (d.HasMember("children") && d["children"].IsArray()) {
        std::vector<std::string> names;
        for (const auto& c : d["children"].GetArray()) names.push_back(c.GetString());
        for (const std::string& n : names) {
            for (std::string& t : VisibleTexts(path + "/" + n)) out.push_back(std::move(t));
        }
    }
    return out;
}

// The number goes into the JSON unescaped, so it must hold no quote or backslash.
std::string SignUpToHome(WindowClient& client, const GameServerProcess& server, const std::string& number) {
    auto push = [&](const std::string& events) { return client.Ok("{\"op\":\"sdl_push\",\"events\":" + events + "}"); };
    if (!push(R"([{"type":"click","target":"UIManager.signUpToggle"}])")) return "cannot press the sign-up tab";
    client.Step(4);
    if (!push(R"([{"type":"click","target":"UIManager.mobileNoInputField"},{"type":"text","text":")" + number +
              R"("}])"))
        return "cannot type";
    client.Step(4);
    // Reads the field back, so lost or altered keystrokes are reported here rather than as a
    // missing OTP later.
    if (client.TextOf("UIManager.mobileNoInputField") != number)
        return "typed \"" + client.TextOf("UIManager.mobileNoInputField") + "\"";
    if (!push(R"([{"type":"click","target":"UIManager.requestOtpButton"}])")) return "cannot press Get OTP";
    client.Step(4);
    client.Settle();
    if (!client.OnScreen("UIManager.OTPPanel")) return "the OTP panel did not come";
    return FinishSignUp(client, server, number);
}

// Expects the OTP panel to be open already, as SignUpToHome leaves it.
std::string FinishSignUp(WindowClient& client, const GameServerProcess& server, const std::string& number) {
    auto push = [&](const std::string& events) { return client.Ok("{\"op\":\"sdl_push\",\"events\":" + events + "}"); };
    const std::string otp = server.LastOtpFor(number);
    if (otp.empty()) return "no OTP in the server's log";
    // One digit too many: the field's character limit must drop it, or the OTP is wrong.
    if (!push(R"([{"type":"click","target":"UIManager.otpInputField"},{"type":"text","text":")" + otp + R"(7"}])"))
        return "cannot type the OTP";
    client.Step(4);
    if (!push(R"([{"type":"click","target":"UIManager.submitOTP"}])")) return "cannot press submit";
    client.Step(4);
    client.Settle();
    if (!client.OnScreen("UIManager.userdetailsPanel")) return "the details form did not come";
    // Direct commands here, not pushed events. The two frames after each state click let it take
    // effect before the next command, and submit comes after both boxes are ticked.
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

// Returns lower-case text, so compare it with lower-case words; it is empty when the command
// cannot be started or prints nothing.
std::string Ocr(const std::filesystem::path& png) {
    std::string out;
    if (FILE* p = popen(("OMP_THREAD_LIMIT=1 tesseract '" + png.string() + "' stdout 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace testkit
