// The built binary: its first line, OTP delivery to the operator's file and never to its own
// output, a key file made on first start, and a clean stop.
#include "testkit/PostgresCluster.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A SQLite file in the test's folder, or a database of the test's own PostgreSQL server.
std::string Database(const std::filesystem::path& dir) {
    return testkit::PostgresCluster::Wanted() ? testkit::PostgresCluster::Shared().NewDatabase()
                                              : (dir / "game.db").string();
}

// Kills the child server if a failed assertion leaves the test early.
struct ChildGuard {
    pid_t& pid;
    ~ChildGuard() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(ServerBinary, StartsDeliversOtpsAndStopsCleanly) {
    const char* binDir = std::getenv("VANDREL_BIN_DIR");
    ASSERT_NE(binDir, nullptr);
    std::filesystem::path bin = std::filesystem::path(binDir) / "vandrel-server";
    ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("vandrel-server-e2e-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    auto out = dir / "stdout.txt";
    auto err = dir / "stderr.txt";
    auto otpLog = dir / "otp.log";
    auto keyFile = dir / "server.key";

    const std::string database = Database(dir);  // before the fork: the child only runs the server
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    ChildGuard guard{pid};
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        execl(bin.c_str(), bin.c_str(), "--db", database.c_str(), "--port", "0", "--otp-log", otpLog.c_str(),
              "--key-file", keyFile.c_str(), "--create-key-file", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::smatch m;
    std::string first;
    for (int i = 0; i < 200; ++i) {
        std::string text = ReadAll(out);
        if (text.find('\n') != std::string::npos) {
            first = text.substr(0, text.find('\n'));
            break;
        }
        usleep(25000);
    }
    ASSERT_TRUE(std::regex_match(first, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) << first;
    int port = std::stoi(m[1].str());

    httplib::Client client("127.0.0.1", port);
    auto up = client.Post("/admin/api/user/Signup",
                          "MobileNo=9812345678&DeviceType=ANDROID&DeviceToken=e2e&IsPlayStore=false",
                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200);
    std::string log = ReadAll(otpLog);
    std::smatch code;
    ASSERT_TRUE(std::regex_search(log, code, std::regex(R"(OTP for 9812345678: (\d{6})\n)"))) << log;
    // The server's own output goes to the journal, which others may read: no code there.
    EXPECT_EQ(ReadAll(out).find(code[1].str()), std::string::npos) << ReadAll(out);
    EXPECT_EQ(ReadAll(err).find(code[1].str()), std::string::npos) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("OTPs are written to " + otpLog.string()), std::string::npos) << ReadAll(err);
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string key = ReadAll(keyFile);
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{64}\n"))) << key;
    auto otp = client.Post("/admin/api/user/OTP", "MobileNo=9812345678&Otp=" + code[1].str(),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(otp);
    EXPECT_NE(otp->body.find("\"Status\":\"OK\""), std::string::npos) << otp->body;

    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(25000);
    if (!WIFEXITED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the server did not stop on SIGTERM";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    pid = -1;

    // The data survives a restart.
    auto out2 = dir / "stdout2.txt";
    auto err2 = dir / "stderr2.txt";
    pid = fork();
    if (pid == 0) {
        std::freopen(out2.c_str(), "w", stdout);
        std::freopen(err2.c_str(), "w", stderr);
        // The operator's limits are settings of the binary.
        execl(bin.c_str(), bin.c_str(), "--db", database.c_str(), "--request-deadline", "5", "--keep-alive", "2",
              "--connections-per-address", "8", "--threads", "16", "--token-lifetime", "3600", "--tokens-per-account",
              "3", "--otp-per-address", "20", "--guests-per-address", "4", "--key-file", keyFile.c_str(),
              "--create-key-file", static_cast<char*>(nullptr));
        _exit(127);
    }
    first.clear();
    for (int i = 0; i < 200 && first.empty(); ++i) {
        std::string text = ReadAll(out2);
        if (text.find('\n') != std::string::npos) first = text.substr(0, text.find('\n'));
        usleep(25000);
    }
    ASSERT_TRUE(std::regex_match(first, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) << first;
    httplib::Client again("127.0.0.1", std::stoi(m[1].str()));
    auto exists =
        again.Post("/admin/api/user/Signup", "MobileNo=9812345678&DeviceType=ANDROID&DeviceToken=e2e&IsPlayStore=false",
                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(exists);
    EXPECT_NE(exists->body.find("UserExists"), std::string::npos) << exists->body;
    EXPECT_EQ(ReadAll(keyFile), key) << "an existing key is kept";
    EXPECT_NE(ReadAll(err2).find("OTPs are delivered nowhere"), std::string::npos) << ReadAll(err2);
    kill(pid, SIGINT);
    waitpid(pid, &status, 0);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A seeded engine is predictable from a few outputs: the binary takes a seed only when the
// operator says, in as many words, that the chance may be insecure.
TEST(ServerBinary, RefusesASeedWithoutTheInsecureFlag) {
    const char* binDir = std::getenv("VANDREL_BIN_DIR");
    ASSERT_NE(binDir, nullptr);
    std::filesystem::path bin = std::filesystem::path(binDir) / "vandrel-server";
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("vandrel-server-seed-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string command = bin.string() + " --db " + (dir / "game.db").string() + " --seed 3 2>" +
                                (dir / "err.txt").string() + " >/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadAll(dir / "err.txt").find("--insecure-test-chance"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "game.db")) << "refused before anything is stored";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
