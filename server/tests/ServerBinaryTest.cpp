// The built binary: its first line, OTP delivery to the operator's file and never to its own
// output, a key file made on first start, and a clean stop.
#include "testkit/PostgresCluster.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
#include <vector>

namespace {

// A file that does not exist yet reads as an empty string, not an error. The polling loops below
// rely on this, since they start reading before the child has made its output file.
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
    // A reference, so the guard follows the test's own variable: setting pid to -1 disarms it, and
    // a later fork into the same variable arms it again.
    pid_t& pid;
    ~ChildGuard() {
        // With WNOHANG, waitpid returns 0 only while the child still runs. A child that has
        // already ended is reaped by this call and gets no signal. The check on pid comes first
        // because kill with -1 would signal every process the user may signal.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Two runs of the binary share one folder, database and key file. What the second run checks, the
// known account and the unchanged key, was made by the first, so their order matters.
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
        // The child's output goes to files the parent can read while the server runs. The
        // redirected descriptors stay open across execl.
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        // Port 0 lets the kernel pick a free port, so the test must learn the real one from the
        // server's first line.
        execl(bin.c_str(), bin.c_str(), "--db", database.c_str(), "--port", "0", "--otp-log", otpLog.c_str(),
              "--key-file", keyFile.c_str(), "--create-key-file", static_cast<char*>(nullptr));
        // Reached only when execl fails. It ends the forked copy of the test process without
        // running its destructors or exit handlers.
        _exit(127);
    }
    // The match holds iterators into the string it searched, so the port is copied out before
    // first is used again.
    std::smatch m;
    std::string first;
    // Up to 200 tries 25 ms apart, about 5 seconds. Only text with a newline counts, as a read may
    // catch the line half written.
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
    // Read once, with no wait: the code must be in the file by the time the sign-up is answered.
    std::string log = ReadAll(otpLog);
    std::smatch code;
    ASSERT_TRUE(std::regex_search(log, code, std::regex(R"(OTP for 9812345678: (\d{6})\n)"))) << log;
    // The server's own output goes to the journal, which others may read: no code there.
    EXPECT_EQ(ReadAll(out).find(code[1].str()), std::string::npos) << ReadAll(out);
    EXPECT_EQ(ReadAll(err).find(code[1].str()), std::string::npos) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("OTPs are written to " + otpLog.string()), std::string::npos) << ReadAll(err);
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string key = ReadAll(keyFile);
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{64}\n"))) << key;
    // The code found in the file is sent back, which shows that it is the one the server accepts
    // and not just six digits.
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
    // The number of a reaped process may be given to another one, so the guard must not act on it.
    pid = -1;

    // The data survives a restart.
    auto out2 = dir / "stdout2.txt";
    auto err2 = dir / "stderr2.txt";
    // The same variable takes the second child, which puts it under the guard. This run gets the
    // same database and key file but no --otp-log, hence the different notice expected on its
    // stderr.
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
    // The loop runs only while first is empty; with the first run's line still in it, the old port
    // would be used.
    first.clear();
    for (int i = 0; i < 200 && first.empty(); ++i) {
        std::string text = ReadAll(out2);
        if (text.find('\n') != std::string::npos) first = text.substr(0, text.find('\n'));
        usleep(25000);
    }
    ASSERT_TRUE(std::regex_match(first, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) << first;
    httplib::Client again("127.0.0.1", std::stoi(m[1].str()));
    // The number signed up and verified in the first run. The answer can only be UserExists if
    // that account was stored in the database.
    auto exists =
        again.Post("/admin/api/user/Signup", "MobileNo=9812345678&DeviceType=ANDROID&DeviceToken=e2e&IsPlayStore=false",
                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(exists);
    EXPECT_NE(exists->body.find("UserExists"), std::string::npos) << exists->body;
    EXPECT_EQ(ReadAll(keyFile), key) << "an existing key is kept";
    EXPECT_NE(ReadAll(err2).find("OTPs are delivered nowhere"), std::string::npos) << ReadAll(err2);
    // The first run was stopped with SIGTERM; SIGINT must also end in exit code 0.
    kill(pid, SIGINT);
    waitpid(pid, &status, 0);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing. A failed ASSERT returns
    // before this line, so the folder and its logs then remain.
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
    // The shell handles the redirections and passes on the binary's exit code. The result is a
    // wait status, as from waitpid, so it is unpacked with the same macros.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadAll(dir / "err.txt").find("--insecure-test-chance"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "game.db")) << "refused before anything is stored";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// A process limited to 200 tasks (a pids cgroup, as systemd's TasksMax sets one) under 2,000 idle
// push connections and 8 × 32 slow game connections: it starts no thread per connection, so it
// stays up and answers. Loopback only; the connections are closed when the test ends.
TEST(ServerBinary, StaysUpUnderATaskLimit) {
    const char* binDir = std::getenv("VANDREL_BIN_DIR");
    ASSERT_NE(binDir, nullptr);
    std::filesystem::path bin = std::filesystem::path(binDir) / "vandrel-server";
    std::random_device rd;
    const std::string name = "vandrel-tasks-" + std::to_string(rd());
    std::filesystem::path group;
    // The first path is where the pids controller has a hierarchy of its own (cgroup v1), the
    // second the root of the unified one (v2).
    for (const char* root : {"/sys/fs/cgroup/pids", "/sys/fs/cgroup"}) {
        std::error_code failed;
        if (!std::filesystem::exists(std::string(root) + "/cgroup.procs")) continue;
        // Making a directory here makes a cgroup, and the kernel fills in its control files.
        // pids.max appears only if the pids controller is enabled for it, so its presence decides
        // whether this root will do.
        if (std::filesystem::create_directory(std::filesystem::path(root) / name, failed) &&
            std::filesystem::exists(std::filesystem::path(root) / name / "pids.max")) {
            group = std::filesystem::path(root) / name;
            break;
        }
        std::filesystem::remove(std::filesystem::path(root) / name, failed);
    }
    if (group.empty()) GTEST_SKIP() << "no pids cgroup can be made here";
    // Declared before the child's guard and so destroyed after it: a cgroup cannot be removed
    // while a process is in it. The removal is tried for up to 2 seconds, as the group may stay
    // busy briefly after the child ends.
    struct GroupGuard {
        std::filesystem::path path;
        ~GroupGuard() {
            std::error_code ignored;
            for (int i = 0; i < 100 && std::filesystem::exists(path); ++i) {
                std::filesystem::remove(path, ignored);
                usleep(20000);
            }
        }
    } groupGuard{group};
    std::ofstream(group / "pids.max") << "200" << std::endl;

    auto dir = std::filesystem::temp_directory_path() / ("vandrel-server-tasks-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    auto out = dir / "stdout.txt";
    const std::string database = Database(dir);
    const std::string procs = (group / "cgroup.procs").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    ChildGuard guard{pid};
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        {
            // The child joins the group before execl, and membership outlasts execl, so every
            // thread the server starts counts towards the limit.
            std::ofstream join(procs);
            join << getpid() << std::endl;
        }
        execl(bin.c_str(), bin.c_str(), "--db", database.c_str(), "--port", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::smatch game, push;
    std::string text;  // the matches point into it
    for (int i = 0; i < 200; ++i) {
        text = ReadAll(out);
        // Each pattern asks for a character after the digits, so a port cut short by an early read
        // does not match. The push line is searched for only once the game line is found, so a
        // non-empty push means that both were.
        if (std::regex_search(text, game, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)\n)")) &&
            std::regex_search(text, push, std::regex(R"(push streams on http://127\.0\.0\.1:(\d+)/)")))
            break;
        usleep(25000);
    }
    ASSERT_FALSE(push.empty()) << text;
    const int gamePort = std::stoi(game[1].str()), pushPort = std::stoi(push[1].str());

    auto connectFrom = [](int port, const std::string& source) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        remote.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    std::vector<int> held;
    // Declared last and so destroyed first: the sockets are closed on every way out of the test,
    // before the guards of the child and the group run.
    struct Closer {
        std::vector<int>& fds;
        ~Closer() {
            for (int fd : fds) ::close(fd);
        }
    } closer{held};
    for (int i = 0; i < 2000; ++i) {
        const int fd = connectFrom(pushPort, "127.0.6." + std::to_string(1 + i / 250));
        ASSERT_GE(fd, 0) << i;
        // Odd connections send a request line and never finish the headers; even ones send
        // nothing. MSG_NOSIGNAL keeps a connection the server has closed from ending the test with
        // SIGPIPE.
        if (i % 2) ::send(fd, "GET /push/stream HTTP/1.1\r\n", 27, MSG_NOSIGNAL);
        held.push_back(fd);
    }
    for (int i = 0; i < 8 * 32; ++i) {
        const int fd = connectFrom(gamePort, "127.0.7." + std::to_string(1 + i / 32));
        ASSERT_GE(fd, 0) << i;
        ::send(fd, "GET /admin/api/User/getRemainingTime HTTP/1.1\r\nX-Slow: 1\r\n", 58, MSG_NOSIGNAL);
        held.push_back(fd);
    }
    // connect can succeed before the server has accepted the connection, so it gets a moment to
    // take them up before its threads are counted.
    usleep(300000);
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the server is alive under the task limit";
    const std::string threads = ReadAll("/proc/" + std::to_string(pid) + "/status");
    std::smatch count;
    ASSERT_TRUE(std::regex_search(threads, count, std::regex(R"(Threads:\s+(\d+))")));
    // 2,000 push and 256 game connections are held. A thread for each would go far past 64, and
    // past the group's limit of 200.
    EXPECT_LT(std::stoi(count[1].str()), 64) << "threads with 2,256 connections open";
    httplib::Client client("127.0.0.1", gamePort);
    // A server with no capacity left for a complete request fails the test within seconds instead
    // of hanging it.
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(3, 0);
    for (int i = 0; i < 5; ++i) {
        auto answer = client.Get("/admin/api/User/getRemainingTime");
        ASSERT_TRUE(answer) << i << ": " << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
    }

    kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while the server runs and its pid once it has ended, so ended tells the two
    // apart; status is 0 both before the end and after a clean exit.
    for (int i = 0; i < 200 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) usleep(25000);
    }
    ASSERT_EQ(ended, pid) << "the server stops on SIGTERM with its connections open";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid = -1;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
