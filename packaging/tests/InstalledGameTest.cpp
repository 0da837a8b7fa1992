// The game as a player gets it: `cmake --install` into a fresh prefix, then the installed server
// and client, started from there without folder flags, play sign-up to home.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Version.h"
#include "screens/StateList.h"
#include "testkit/ChildProcess.h"
#include "testkit/GameServerProcess.h"
#include "testkit/TestFolders.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The installed client under the driver: one JSON command a line, one answer a line.
class InstalledClient {
public:
    InstalledClient(const fs::path& program, const fs::path& stderrFile)
        : process(std::make_unique<testkit::ChildProcess>(program.string(),
                                                           std::vector<std::string>{"--headless", "--driver", "--seed", "7"},
                                                           stderrFile)) {
        auto ready = process->ReadLine(30);
        if (!ready || ready->find("\"ready\"") == std::string::npos)
            throw std::runtime_error("the installed client did not get ready: " + ready.value_or("(nothing)") + "\n" + Slurp(stderrFile));
    }

    rapidjson::Document Send(std::string json) {
        json.insert(1, "\"id\":" + std::to_string(nextId++) + ",");
        rapidjson::Document answer;
        answer.SetObject();
        if (!process->WriteLine(json)) {
            ADD_FAILURE() << "client gone while sending " << json;
            return answer;
        }
        auto reply = process->ReadLine(120);
        if (!reply) {
            ADD_FAILURE() << "no answer to " << json;
            return answer;
        }
        answer.Parse(reply->c_str());
        if (answer.HasParseError() || !answer.IsObject()) {
            ADD_FAILURE() << "not a JSON answer: " << *reply;
            answer.SetObject();
        }
        return answer;
    }

    // Sends a command that must succeed.
    void Do(const std::string& json) {
        auto a = Send(json);
        EXPECT_TRUE(a.HasMember("ok") && a["ok"].IsBool() && a["ok"].GetBool()) << json;
    }
    void Settle() {
        Do(R"({"op":"settle","max_seconds":30})");
        Do(R"({"op":"step","frames":40})");
    }
    void Click(const std::string& target) { Do(R"({"op":"click","target":")" + target + "\"}"); }
    void Type(const std::string& target, const std::string& text) {
        Do(R"({"op":"type","target":")" + target + R"(","text":")" + text + "\"}");
    }
    void Toggle(const std::string& target) { Do(R"({"op":"toggle","target":")" + target + R"(","on":true})"); }

    bool Visible(const std::string& target) {
        auto a = Send(R"({"op":"get","target":")" + target + "\"}");
        return a.HasMember("visible") && a["visible"].IsBool() && a["visible"].GetBool();
    }
    // Shown and slid in: its anchored position is the screen's in-position.
    bool OnScreen(const std::string& target) {
        auto a = Send(R"({"op":"get","target":")" + target + "\"}");
        auto in = Send(R"({"op":"record","name":"QuickData.inPos"})");
        if (!a.HasMember("visible") || !a["visible"].GetBool() || !a.HasMember("anchored") || !in.HasMember("value")) return false;
        return std::abs(a["anchored"][0].GetDouble() - in["value"][0].GetDouble()) < 0.5 &&
               std::abs(a["anchored"][1].GetDouble() - in["value"][1].GetDouble()) < 0.5;
    }
    std::string Pref(const std::string& key) {
        auto a = Send(R"({"op":"prefs"})");
        if (!a.HasMember("prefs") || !a["prefs"].HasMember(key.c_str())) return "";
        const auto& v = a["prefs"][key.c_str()];
        return v.IsString() ? v.GetString() : v.IsInt() ? std::to_string(v.GetInt()) : "";
    }
    std::optional<int> Quit() {
        process->WriteLine(R"({"op":"quit"})");
        return process->WaitExit(20);
    }

private:
    std::unique_ptr<testkit::ChildProcess> process;
    int nextId = 1;
};

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = fs::temp_directory_path() / ("vandrel-install-" + std::to_string(::getpid())) / "usr";
        fs::remove_all(prefix.parent_path());
        fs::create_directories(prefix);
        const fs::path log = prefix.parent_path() / "install.log";
        const std::string command = std::string("\"") + VANDREL_CMAKE + "\" --install \"" + VANDREL_BUILD_DIR + "\" --prefix \"" +
                                    prefix.string() + "\" >\"" + log.string() + "\" 2>&1";
        installed = std::system(command.c_str()) == 0;
        if (!installed) std::cerr << Slurp(log);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix.parent_path()); }

    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed"; }

    // Where Debian keeps games.
    static fs::path Bin() { return prefix / "games"; }
    static fs::path Program(const std::string& name) { return Bin() / name; }

    // Runs an installed binary to its end; answers its exit code and first line of output.
    static std::pair<std::optional<int>, std::string> Run(const std::string& binary, const std::vector<std::string>& args,
                                                          const fs::path& stderrFile) {
        testkit::ChildProcess p(Program(binary).string(), args, stderrFile);
        auto line = p.ReadLine(20);
        return {p.WaitExit(20), line.value_or("")};
    }

    static inline fs::path prefix;
    static inline bool installed = false;
};

TEST_F(Installed, LaysOutTheGameAsLinuxDesktopsExpect) {
    for (const char* file : {"games/vandrel", "games/vandrel-server", "games/vandrel-tool", "share/vandrel/settings.json",
                             "share/vandrel/lang/strings.tsv", "share/vandrel/sounds/sounds.tsv", "share/vandrel/sounds/winSound.wav",
                             "share/applications/com.vandrel.game.desktop", "share/icons/hicolor/scalable/apps/com.vandrel.game.svg",
                             "share/metainfo/com.vandrel.game.metainfo.xml", "share/man/man6/vandrel.6.gz",
                             "share/man/man1/vandrel-server.1.gz", "share/man/man1/vandrel-tool.1.gz", "share/doc/vandrel/copyright",
                             "share/doc/vandrel/changelog.gz", "lib/systemd/system/vandrel-server.service"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    // The fonts are the system's (fonts-noto-core); the sound maker and notes stay in the source.
    EXPECT_FALSE(fs::exists(prefix / "share/vandrel/fonts"));
    EXPECT_FALSE(fs::exists(prefix / "share/vandrel/sounds/make_sounds.py"));
    // The unit starts the server installed with it.
    const std::string unit = Slurp(prefix / "lib/systemd/system/vandrel-server.service");
    EXPECT_NE(unit.find("ExecStart=" + (Bin() / "vandrel-server").string() + " --db /var/lib/vandrel-server/game.db"), std::string::npos)
        << unit;
    // systemd's own check: a misspelt key is only a message, so there must be none.
    const fs::path report = prefix.parent_path() / "verify.txt";
    const std::string verify = "systemd-analyze verify --man=no \"" + (prefix / "lib/systemd/system/vandrel-server.service").string() +
                               "\" >\"" + report.string() + "\" 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << Slurp(report);
    EXPECT_EQ(Slurp(report), "");
}

TEST_F(Installed, EveryBinaryTellsItsVersionAndBadServerAddressesAreRefused) {
    const fs::path err = testkit::FreshFolder("run") / "stderr";
    for (const char* binary : {"vandrel", "vandrel-server", "vandrel-tool"}) {
        auto [code, line] = Run(binary, {"--version"}, err);
        EXPECT_EQ(code, 0) << binary;
        EXPECT_EQ(line, std::string(binary) + " " + VANDREL_VERSION);
    }
    const struct {
        const char* url;
        const char* why;
    } bad[] = {
        {"game.example.org", "must be an https address"},
        {"http://game.example.org", "may use plain http only for a loopback host"},
        {"https://game.example.org:port", "has a bad port"},
    };
    for (const auto& c : bad) {
        auto [code, line] = Run("vandrel", {"--headless", "--server", c.url}, err);
        EXPECT_EQ(code, 2) << c.url;
        const std::string message = Slurp(err);
        EXPECT_NE(message.find(std::string("vandrel: --server ") + c.url + ": " + c.why), std::string::npos) << message;
    }
}

TEST_F(Installed, PlaysSignUpToHomeWithItsDataInTheXdgFolders) {
    const std::string number = "9123456780";
    // The installed server, from the installed prefix.
    ::setenv("VANDREL_BIN_DIR", Bin().c_str(), 1);
    testkit::GameServerProcess server(testkit::FreshFolder("server"));
    const fs::path home = testkit::FreshFolder("home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // The player points the game at the server in their own settings file, not with a flag.
    fs::create_directories(home / "config/vandrel");
    std::ofstream(home / "config/vandrel/settings.json") << R"({"deployment": {"serviceBaseURL": ")" << server.Url() << "\"}}";

    InstalledClient client(Program("vandrel"), home / "client.err");
    client.Settle();
    if (client.Visible("OfferSplashManager.closeButton")) {
        client.Click("OfferSplashManager.closeButton");
        client.Settle();
    }
    ASSERT_TRUE(client.OnScreen("UIManager.userPanel"));
    client.Toggle("UIManager.signUpToggle");
    client.Type("UIManager.mobileNoInputField", number);
    client.Click("UIManager.requestOtpButton");
    client.Settle();
    ASSERT_TRUE(client.OnScreen("UIManager.OTPPanel")) << Slurp(home / "client.err");
    const std::string otp = server.LastOtpFor(number);
    ASSERT_FALSE(otp.empty());
    client.Type("UIManager.otpInputField", otp);
    client.Click("UIManager.submitOTP");
    client.Settle();
    ASSERT_TRUE(client.OnScreen("UIManager.userdetailsPanel"));
    client.Type("UIManager.userNameInputField", "priya_k");
    client.Type("UIManager.fullNameInputField", "Priya Kumar");
    client.Click("UIManager.stateButton");
    client.Do(R"({"op":"step","frames":2})");
    client.Do(R"({"op":"scroll","target":"UIManager.statesListObject","to":[0,)" + std::to_string(screens::StateScrollPosition(30)) + "]}");
    client.Do(R"({"op":"step","frames":2})");
    client.Click("UIManager.stateSelectDone");
    client.Toggle("UIManager.ageDeclarationCheckBox");
    client.Toggle("UIManager.tncCheckBox");
    client.Click("UIManager.submitUserDetails");
    client.Settle();
    EXPECT_TRUE(client.OnScreen("UIManager.gameTypePanel"));
    EXPECT_EQ(client.Pref("IsLoggedIn"), "1");
    EXPECT_EQ(client.Pref("fullName"), "Priya Kumar");
    EXPECT_EQ(client.Quit(), 0);

    // The stores are in the player's data folder, which only the player may open; the sign-in
    // key likewise.
    const fs::path data = home / "data/vandrel";
    EXPECT_TRUE(fs::is_regular_file(data / "prefs.db"));
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(Mode(data / "credential.key"), 0600u);
    EXPECT_EQ(Mode(data / "credential.bin"), 0600u);
    EXPECT_FALSE(fs::exists(home / "config/vandrel/prefs.db"));
}

}  // namespace
