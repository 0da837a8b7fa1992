/*
 * Turns method calls into one-line JSON requests for a headless client and its one-line replies
 * into Answer values. Apart from the quit command, which is written straight to the child process,
 * requests pass through Send, which numbers them, fails the test on a broken exchange and
 * remembers the last refusal. The client is either a child process started here or something
 * reached through a Transport function, and exactly one of the two is set. Queries such as Visible
 * and OnScreen are built on Get and Record, and SignUpToHome chains them into a whole play.
 */
#include "testkit/DriverClient.h"

#include "core/ErrorMessages.h"
#include "screens/StateList.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <stdexcept>

namespace testkit {

namespace {

// Gives a JSON string literal with its quotes and escapes, so that text can be pasted between the
// raw pieces of a request: a"b becomes "a\"b". Passing the size keeps a zero byte inside the text
// from cutting it short.
std::string Quote(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// Strings are taken bare, since the writer would put quotes around them. Null becomes "" and other
// values their JSON form, so true gives "true" and [1,2] gives "[1,2]".
std::string ToText(const rapidjson::Value& v) {
    if (v.IsString()) return v.GetString();
    if (v.IsNull()) return "";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

}  // namespace

// HasMember comes before the lookup because rapidjson asserts on a missing key. The empty object
// Send leaves after a failed exchange therefore counts as not ok.
bool Answer::Ok() const { return doc.IsObject() && doc.HasMember("ok") && doc["ok"].IsBool() && doc["ok"].GetBool(); }

std::string Answer::Error() const { return doc.IsObject() && doc.HasMember("error") ? ToText(doc["error"]) : raw; }

std::string Answer::Text(const char* key) const {
    return doc.IsObject() && doc.HasMember(key) ? ToText(doc[key]) : std::string();
}

bool Answer::Flag(const char* key) const {
    return doc.IsObject() && doc.HasMember(key) && doc[key].IsBool() && doc[key].GetBool();
}

// NaN marks a missing or non-numeric value. It compares unequal to everything, so an absent field
// cannot pass for 0.
double Answer::Number(const char* key) const {
    return doc.IsObject() && doc.HasMember(key) && doc[key].IsNumber() ? doc[key].GetDouble() : std::nan("");
}

// True only for a key that is present with null. Text answers "" for both a null and a missing
// key, so this tells them apart.
bool Answer::IsNull(const char* key) const { return doc.IsObject() && doc.HasMember(key) && doc[key].IsNull(); }

DriverClient::DriverClient(const Options& options) : stderrFile(options.dataDir / "client.err") {
    std::filesystem::create_directories(options.dataDir);
    std::vector<std::string> args{"--headless", "--driver", "--seed", "7"};
    if (options.passDataDir) {
        args.push_back("--data-dir");
        // A subfolder, which keeps the client's data apart from client.err in the folder above.
        args.push_back((options.dataDir / "data").string());
    }
    if (!options.server.empty()) {
        args.push_back("--server");
        args.push_back(options.server);
    }
    for (auto& arg : testkit::AssetsArguments()) args.push_back(arg);
    if (options.settings) {
        args.push_back("--settings");
        args.push_back(*options.settings);
    }
    if (options.requestTimeout) {
        args.push_back("--request-timeout");
        args.push_back(std::to_string(*options.requestTimeout));
    }
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    process = std::make_unique<ChildProcess>(BinDir() + "/vandrel", args, stderrFile);
    // Only the first output line is examined, and it must contain "ready" in quotes. When this
    // throws, the destructor below does not run, but the already built process member is destroyed
    // and ends the child.
    auto ready = process->ReadLine(30);
    if (!ready || ready->find("\"ready\"") == std::string::npos) {
        throw std::runtime_error("the client did not get ready: " + ready.value_or("(nothing)"));
    }
}

DriverClient::~DriverClient() {
    // WaitExit(0) only polls: nullopt means still running, and just then is quit worth sending.
    // The reply is not read; destroying the process member afterwards waits for the child or kills
    // it.
    if (process && !process->WaitExit(0)) process->WriteLine(R"({"op":"quit"})");
}

DriverClient::DriverClient(Transport t) : transport(std::move(t)) {}

// The command must be an object with at least one member, because the id goes in with a trailing
// comma: {"op":"prefs"} is sent as {"id":1,"op":"prefs"}. One line is read for each line written.
Answer DriverClient::Send(const std::string& json) {
    const int id = nextId++;
    std::string line = json;
    const auto brace = line.find('{');
    line.insert(brace + 1, "\"id\":" + std::to_string(id) + ",");
    Answer answer;
    if (!transport && !process->WriteLine(line)) {
        ADD_FAILURE() << "client gone while sending " << json;
        // A default Document is null, and HasMember asserts on anything but an object. Prefs and
        // Logs call it unchecked, so each way out of here must leave an object.
        answer.doc.SetObject();
        return answer;
    }
    auto reply = transport ? transport(line) : process->ReadLine(120);
    if (!reply) {
        ADD_FAILURE() << "no answer to " << json;
        answer.doc.SetObject();
        return answer;
    }
    answer.raw = *reply;
    answer.doc.Parse(reply->c_str());
    if (answer.doc.HasParseError() || !answer.doc.IsObject()) {
        ADD_FAILURE() << "not a JSON answer: " << *reply;
        answer.doc.SetObject();
    }
    // A reply that did not parse has become an empty object by now, so Error falls back to the raw
    // line and that is what lastError keeps.
    if (!answer.Ok()) lastError = answer.Error();
    return answer;
}

void DriverClient::Step(int frames) { Send(R"({"op":"step","frames":)" + std::to_string(frames) + "}"); }

// std::to_string writes six decimals, so 0.5 is sent as 0.500000.
void DriverClient::Advance(double seconds) { Send(R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"); }

void DriverClient::Settle(double maxSeconds, int extraFrames) {
    Send(R"({"op":"settle","max_seconds":)" + std::to_string(maxSeconds) + "}");
    if (extraFrames > 0) Step(extraFrames);
}

Answer DriverClient::Click(const std::string& target) {
    return Send(R"({"op":"click","target":)" + Quote(target) + "}");
}

Answer DriverClient::Type(const std::string& target, const std::string& text) {
    return Send(R"({"op":"type","target":)" + Quote(target) + R"(,"text":)" + Quote(text) + "}");
}

Answer DriverClient::Toggle(const std::string& target, bool on) {
    return Send(R"({"op":"toggle","target":)" + Quote(target) + R"(,"on":)" + (on ? "true" : "false") + "}");
}

Answer DriverClient::Get(const std::string& target) { return Send(R"({"op":"get","target":)" + Quote(target) + "}"); }

Answer DriverClient::Record(const std::string& name) { return Send(R"({"op":"record","name":)" + Quote(name) + "}"); }

Answer DriverClient::Key(const std::string& key, const std::string& action) {
    return Send(R"({"op":"key","key":)" + Quote(key) + R"(,"action":)" + Quote(action) + "}");
}

Answer DriverClient::Scroll(const std::string& target, double x, double y) {
    return Send(R"({"op":"scroll","target":)" + Quote(target) + R"(,"to":[)" + std::to_string(x) + "," +
                std::to_string(y) + "]}");
}

std::map<std::string, std::string> DriverClient::Prefs() {
    Answer a = Send(R"({"op":"prefs"})");
    std::map<std::string, std::string> out;
    if (a.doc.HasMember("prefs") && a.doc["prefs"].IsObject()) {
        for (auto& m : a.doc["prefs"].GetObject()) out[m.name.GetString()] = ToText(m.value);
    }
    return out;
}

std::vector<std::string> DriverClient::Logs() {
    Answer a = Send(R"({"op":"logs","since":0})");
    std::vector<std::string> out;
    if (a.doc.HasMember("lines") && a.doc["lines"].IsArray()) {
        for (auto& l : a.doc["lines"].GetArray()) out.push_back(ToText(l));
    }
    return out;
}

// A refused query also answers false, so hidden and unknown targets look alike. Such a refusal
// replaces lastError too.
bool DriverClient::Visible(const std::string& target) { return Get(target).Flag("visible"); }

std::string DriverClient::TextOf(const std::string& target) { return Get(target).Text("text"); }

// Asks about one message at a time and answers the lowest visible index.
int DriverClient::ShownError() {
    for (int i = 0; i < core::kErrorMessageCount; ++i) {
        if (Visible("UIManager.errorMessagesList[" + std::to_string(i) + "]")) return i;
    }
    // A call a screen needs that got no usable answer names its cause on the server panel.
    if (Visible("UIManager.serverTroublePanel")) {
        for (core::ErrorMessage cause :
             {core::ErrorMessage::NoNetwork, core::ErrorMessage::ServerDown, core::ErrorMessage::ServerError}) {
            // The enum value both completes the panel's child name and is the answer.
            const int i = static_cast<int>(cause);
            if (Visible("/Root/serverTroublePanel/serverTroubleCard/serverTroubleCauses/serverTroubleCause" +
                        std::to_string(i)))
                return i;
        }
    }
    return -1;
}

// Being active is not enough, as a panel may still be sliding. Its anchored position must be
// within 0.5 of QuickData.inPos on both axes: with inPos at 0,0 a panel at 0.3,-0.4 passes and one
// at 0.5,0 does not.
bool DriverClient::OnScreen(const std::string& target) {
    Answer a = Get(target);
    if (!a.Flag("visible")) return false;
    if (!a.doc.HasMember("anchored") || !a.doc["anchored"].IsArray()) return false;
    const auto& p = a.doc["anchored"];
    Answer in = Record("QuickData.inPos");
    if (!in.doc.HasMember("value") || !in.doc["value"].IsArray()) return false;
    const auto& v = in.doc["value"];
    return std::abs(p[0].GetDouble() - v[0].GetDouble()) < 0.5 && std::abs(p[1].GetDouble() - v[1].GetDouble()) < 0.5;
}

void DriverClient::DismissOffer() {
    if (!Visible("OfferSplashManager.closeButton")) return;
    if (!Click("OfferSplashManager.closeButton").Ok()) ADD_FAILURE() << "cannot close the offer splash: " << lastError;
    Settle();
}

std::string DriverClient::SignUpToHome(const GameServerProcess& server, const NewPlayer& player) {
    // Reads lastError when called, so it must directly follow the refused step, before another
    // command can overwrite it.
    const auto failed = [this](const char* step) { return std::string(step) + ": " + lastError; };
    if (!Toggle("UIManager.signUpToggle", true).Ok()) return failed("sign-up tab");
    if (!Type("UIManager.mobileNoInputField", player.mobileNo).Ok()) return failed("mobile number");
    if (!Click("UIManager.requestOtpButton").Ok()) return failed("Get OTP");
    Settle();
    // The code is read only after settling, so the request has reached the server and its log
    // holds the code.
    if (!Type("UIManager.otpInputField", server.LastOtpFor(player.mobileNo)).Ok()) return failed("OTP");
    if (!Click("UIManager.submitOTP").Ok()) return failed("submit OTP");
    Settle();
    // An accepted click says nothing of the server's verdict, so arrival is judged by the panel.
    // Message -1 means no error was showing.
    if (!OnScreen("UIManager.userdetailsPanel"))
        return "the details form did not come (message " + std::to_string(ShownError()) + ")";
    if (!Type("UIManager.userNameInputField", player.userName).Ok()) return failed("user name");
    if (!Type("UIManager.fullNameInputField", player.fullName).Ok()) return failed("full name");
    if (!Click("UIManager.stateButton").Ok()) return failed("state");
    Step(2);
    // The state is chosen by scroll position, not by a tap on a row. The index must not be
    // negative, since the cast would turn -1 into a huge number.
    if (!Scroll("UIManager.statesListObject", 0,
                screens::StateScrollPosition(static_cast<std::size_t>(player.stateIndex)))
             .Ok())
        return failed("state list");
    Step(2);
    if (!Click("UIManager.stateSelectDone").Ok()) return failed("state chosen");
    Step(2);
    if (!Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) return failed("age");
    if (!Toggle("UIManager.tncCheckBox", true).Ok()) return failed("terms");
    if (!Click("UIManager.submitUserDetails").Ok()) return failed("submit details");
    Settle();
    // Closed before the check, since the splash may follow the arrival at home.
    DismissOffer();
    if (!OnScreen("UIManager.gameTypePanel")) return "home did not come (message " + std::to_string(ShownError()) + ")";
    return "";
}

// Answers nullopt both for a client without a child process and for a child still running after 20
// seconds.
std::optional<int> DriverClient::Quit() {
    if (!process) return std::nullopt;
    process->WriteLine(R"({"op":"quit"})");
    return process->WaitExit(20);
}

}  // namespace testkit
