/*
 * Runs the built client as a separate process through the shell and checks its exit code, its
 * output and the data it stores. Client writes the driver requests to a file in the test's
 * temporary folder, feeds that file to the process as standard input and collects both output
 * streams into a Run. VANDREL_BIN_DIR and VANDREL_ASSETS must be set, since the program and the
 * settings file are found through them.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/services/Json.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace {

struct Run {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the client with the given arguments and driver input.
Run Client(const TempDir& dir, const std::string& args, const std::string& input) {
    const auto bin = std::filesystem::path(std::getenv("VANDREL_BIN_DIR")) / "vandrel";
    const auto in = dir.path / "in.txt", out = dir.path / "out.txt", err = dir.path / "err.txt";
    // The unnamed stream closes at the end of this statement, so the input is written out before
    // the client starts.
    std::ofstream(in) << input;
    std::ostringstream cmd;
    cmd << '\'' << bin.string() << "' ";
    // The assets of the source tree, wherever the build folder is.
    if (const char* assets = std::getenv("VANDREL_ASSETS")) cmd << "--assets '" << assets << "' ";
    // args goes in as it is, so callers put their own quotes around the paths inside it.
    cmd << args << " <'" << in.string() << "' >'" << out.string() << "' 2>'" << err.string() << '\'';
    Run r;
    const int status = std::system(cmd.str().c_str());
    // system() returns a wait status, not the exit code: on Linux, exit code 2 arrives as 512. A
    // status without a normal exit becomes -1, which matches neither code the tests expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadAll(out));
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    r.err = ReadAll(err);
    return r;
}

std::string Settings() { return (std::filesystem::path(std::getenv("VANDREL_ASSETS")) / "settings.json").string(); }

}  // namespace

TEST(ClientStart, BadSettingsEndWithExitCodeTwoNamingTheSetting) {
    TempDir dir;
    std::string text = ReadAll(Settings());
    const auto at = text.find("\"quizDuration\"");
    ASSERT_NE(at, std::string::npos);
    std::ostringstream edited;
    // Renaming the key keeps the file valid JSON while the setting itself goes missing.
    edited << text.substr(0, at) << "\"quizDurationX\""
           << text.substr(at + std::string_view("\"quizDuration\"").size());
    text = edited.str();
    std::ofstream(dir.path / "bad.json") << text;

    const std::string base = "--headless --driver --data-dir '" + (dir.path / "data").string() + "' ";
    auto missing =
        Client(dir, base + "--server http://127.0.0.1:9 --settings '" + (dir.path / "bad.json").string() + "'", "");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("quickData.quizDuration"), std::string::npos) << missing.err;

    // The settings are intact here, so exit code 2 has to come from the address: http to a named
    // host is refused, while the next test starts with http to 127.0.0.1.
    auto plain = Client(dir, base + "--server http://game.example.com --settings '" + Settings() + "'", "");
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("--server"), std::string::npos) << plain.err;
}

TEST(ClientStart, DriverStoresSurviveARestartAndKeepTheTokenEncrypted) {
    TempDir dir;
    const std::string token = "session-token-7f3a9c1e5b";
    const std::string args = "--headless --driver --seed 5 --data-dir '" + (dir.path / "data").string() +
                             "' --server http://127.0.0.1:9 --settings '" + Settings() + "'";
    auto first = Client(dir, args,
                        "{\"id\":1,\"op\":\"set_pref\",\"key\":\"token\",\"value\":\"" + token +
                            "\"}\n"
                            "{\"id\":2,\"op\":\"set_pref\",\"key\":\"IsLoggedIn\",\"value\":1}\n"
                            "{\"id\":3,\"op\":\"record\",\"name\":\"QuickData.gameplayPrice\"}\n"
                            "{\"id\":5,\"op\":\"set_pref\",\"key\":\"fullName\",\"value\":\"Ravi Kumar\"}\n"
                            "{\"id\":4,\"op\":\"quit\"}\n");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // The ready line comes first, then the answers in request order, so out[3] answers the third
    // request. The ids play no part in this, and 5 may come before 4.
    ASSERT_GE(first.out.size(), 4u) << first.err;
    EXPECT_EQ(first.out[0], "{\"event\":\"ready\"}");
    EXPECT_TRUE(engine::Json::Parse(first.out[1])["ok"].AsFlag()) << first.out[1];
    EXPECT_EQ(engine::Json::Parse(first.out[3])["value"].AsText(), "None") << first.out[3];

    // Only the data folder is searched, because in.txt beside it holds the token in plain form as
    // part of the request.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path / "data")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadAll(entry.path()).find(token), std::string::npos) << entry.path();
        }
    }

    // A new process with the same data folder, so the preferences it answers with come from disk.
    // Getting the token back whole also shows that the search above did not pass merely because
    // nothing was stored.
    auto second = Client(dir, args,
                         "{\"id\":1,\"op\":\"prefs\"}\n{\"id\":2,\"op\":\"record\",\"name\":\"UserDetails.fullName\"}\n"
                         "{\"id\":3,\"op\":\"quit\"}\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    ASSERT_GE(second.out.size(), 3u) << second.err;
    const auto prefs = engine::Json::Parse(second.out[1])["prefs"];
    EXPECT_EQ(prefs["token"].AsText(), token);
    EXPECT_EQ(prefs["IsLoggedIn"].AsInt(), 1);
    // The stored copy is not read back into the session record: a restarted session knows no
    // full name (null, not the empty text) until the server sends one.
    EXPECT_EQ(prefs["fullName"].AsText(), "Ravi Kumar");
    EXPECT_TRUE(engine::Json::Parse(second.out[2])["value"].IsNull()) << second.out[2];
}
