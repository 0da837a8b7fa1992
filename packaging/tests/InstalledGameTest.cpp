// The game as a player gets it: `cmake --install` into a fresh prefix, then the installed server
// and client, started from there without folder flags, play sign-up to home.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Version.h"
#include "screens/StateList.h"
#include "testkit/DriverClient.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that can't be opened gives an empty string, not an error.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives only the nine permission bits. A path that can't be read gives 0, which matches none of
// the modes expected below, so a missing file fails the check.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = fs::temp_directory_path() / ("vandrel-install-" + std::to_string(::getpid())) / "usr";
        fs::remove_all(prefix.parent_path());
        fs::create_directories(prefix);
        const fs::path log = prefix.parent_path() / "install.log";
        const std::string command = std::string("\"") + VANDREL_CMAKE + "\" --install \"" + VANDREL_BUILD_DIR +
                                    "\" --prefix \"" + prefix.string() + "\" >\"" + log.string() + "\" 2>&1";
        installed = std::system(command.c_str()) == 0;
        if (!installed) std::cerr << Slurp(log);
    }
    static void TearDownTestSuite() { fs::remove_all(prefix.parent_path()); }

    // A failed install stops each test here, before it can report a string of missing files.
    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed"; }

    // Where Debian keeps games.
    static fs::path Bin() { return prefix / "games"; }

    // Runs an installed binary to its end; answers its exit code and first line of output.
    static std::pair<std::optional<int>, std::string> Run(const std::string& binary,
                                                          const std::vector<std::string>& args,
                                                          const fs::path& stderrFile) {
        testkit::ChildProcess p((Bin() / binary).string(), args, stderrFile);
        auto line = p.ReadLine(20);
        return {p.WaitExit(20), line.value_or("")};
    }

    // Static because GoogleTest makes a new fixture object for each test, while the install is
    // done once.
    static inline fs::path prefix;
    static inline bool installed = false;
};

TEST_F(Installed, LaysOutTheGameAsLinuxDesktopsExpect) {
    for (const char* file :
         {"games/vandrel", "games/vandrel-server", "games/vandrel-tool", "share/vandrel/settings.json",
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
    EXPECT_NE(unit.find("ExecStart=" + (Bin() / "vandrel-server").string() + " --db /var/lib/vandrel-server/game.db"),
              std::string::npos)
        << unit;
    // systemd's own check: a misspelt key is only a message, so there must be none.
    const fs::path report = prefix.parent_path() / "verify.txt";
    const std::string verify = "systemd-analyze verify --man=no \"" +
                               (prefix / "lib/systemd/system/vandrel-server.service").string() + "\" >\"" +
                               report.string() + "\" 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << Slurp(report);
    EXPECT_EQ(Slurp(report), "");

    // The user's own unit, where a user's systemd reads it under a prefix such as ~/.local, with
    // its data in the user's state folder.
    const fs::path userUnit = prefix / "share/systemd/user/vandrel-server.service";
    const std::string user = Slurp(userUnit);
    EXPECT_NE(user.find("ExecStart=" + (Bin() / "vandrel-server").string() + " --db %S/vandrel-server/game.db"),
              std::string::npos)
        << user;
    EXPECT_NE(user.find("WantedBy=default.target"), std::string::npos);
    const fs::path runtime = prefix.parent_path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::string verifyUser = "XDG_RUNTIME_DIR=\"" + runtime.string() +
                                   "\" systemd-analyze --user verify --man=no \"" + userUnit.string() + "\" >\"" +
                                   report.string() + "\" 2>&1";
    EXPECT_EQ(std::system(verifyUser.c_str()), 0) << Slurp(report);
    EXPECT_EQ(Slurp(report), "");
}

TEST_F(Installed, EveryBinaryTellsItsVersionAndBadServerAddressesAreRefused) {
    const fs::path err = testkit::FreshFolder("run") / "stderr";
    for (const char* binary : {"vandrel", "vandrel-server", "vandrel-tool"}) {
        // Each binary must print its own name and the version the test was built with on its first
        // line, and exit with 0.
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
        // A bad address must end the client with code 2 before it starts playing, and the message
        // must name the option, the address as given and the reason.
        auto [code, line] = Run("vandrel", {"--headless", "--server", c.url}, err);
        EXPECT_EQ(code, 2) << c.url;
        const std::string message = Slurp(err);
        EXPECT_NE(message.find(std::string("vandrel: --server ") + c.url + ": " + c.why), std::string::npos) << message;
    }
}

TEST_F(Installed, PlaysSignUpToHomeWithItsDataInTheXdgFolders) {
    const std::string number = "9123456780";
    // The installed server and client, from the installed prefix.
    ::setenv("VANDREL_BIN_DIR", Bin().c_str(), 1);
    testkit::GameServerProcess server(testkit::FreshFolder("server"));
    const fs::path home = testkit::FreshFolder("home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    // The player points the game at the server in their own settings file, not with a flag.
    fs::create_directories(home / "config/vandrel");
    std::ofstream(home / "config/vandrel/settings.json")
        << R"({"deployment": {"serviceBaseURL": ")" << server.Url() << "\"}}";

    // No folder, server or assets flag: all of it comes from where the game is installed.
    testkit::DriverClient::Options options;
    options.dataDir = home;
    options.passDataDir = false;
    testkit::DriverClient client(options);
    client.Settle();
    client.DismissOffer();
    ASSERT_TRUE(client.OnScreen("UIManager.userPanel"));
    ASSERT_TRUE(client.Toggle("UIManager.signUpToggle", true).Ok()) << client.LastError();
    ASSERT_TRUE(client.Type("UIManager.mobileNoInputField", number).Ok()) << client.LastError();
    ASSERT_TRUE(client.Click("UIManager.requestOtpButton").Ok()) << client.LastError();
    client.Settle();
    ASSERT_TRUE(client.OnScreen("UIManager.OTPPanel")) << Slurp(client.StderrFile());
    const std::string otp = server.LastOtpFor(number);
    ASSERT_FALSE(otp.empty());
    ASSERT_TRUE(client.Type("UIManager.otpInputField", otp).Ok()) << client.LastError();
    ASSERT_TRUE(client.Click("UIManager.submitOTP").Ok()) << client.LastError();
    client.Settle();
    ASSERT_TRUE(client.OnScreen("UIManager.userdetailsPanel")) << client.ShownError();
    ASSERT_TRUE(client.Type("UIManager.userNameInputField", "priya_k").Ok()) << client.LastError();
    ASSERT_TRUE(client.Type("UIManager.fullNameInputField", "Priya Kumar").Ok()) << client.LastError();
    ASSERT_TRUE(client.Click("UIManager.stateButton").Ok()) << client.LastError();
    client.Step(2);
    ASSERT_TRUE(client.Scroll("UIManager.statesListObject", 0, screens::StateScrollPosition(30)).Ok())
        << client.LastError();
    client.Step(2);
    ASSERT_TRUE(client.Click("UIManager.stateSelectDone").Ok()) << client.LastError();
    ASSERT_TRUE(client.Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) << client.LastError();
    ASSERT_TRUE(client.Toggle("UIManager.tncCheckBox", true).Ok()) << client.LastError();
    ASSERT_TRUE(client.Click("UIManager.submitUserDetails").Ok()) << client.LastError();
    client.Settle();
    EXPECT_TRUE(client.OnScreen("UIManager.gameTypePanel")) << client.ShownError();
    auto prefs = client.Prefs();
    EXPECT_EQ(prefs["IsLoggedIn"], "1");
    EXPECT_EQ(prefs["fullName"], "Priya Kumar");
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
