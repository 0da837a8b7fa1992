#pragma once

// The local game server on a free loopback port, with its own database and OTP log. With
// VANDREL_TEST_SERVERS=postgres-pair it is two server processes on one PostgreSQL database of the
// test's own behind a round-robin proxy, so that requests alternate between them.

#include "testkit/ChildProcess.h"
#include "testkit/RoundRobinProxy.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class GameServerProcess {
public:
    // `database`: the --db the server gets; empty for a SQLite file in `folder`.
    // `wrapper`: a program that runs the server (with its arguments first), e.g. faketime.
    explicit GameServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& extraArgs = {},
                               const std::string& database = "", std::vector<std::string> wrapper = {});
    ~GameServerProcess();
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;
    const std::string& Url() const { return url; }
    // The last OTP the server delivered for this number (empty when none).
    std::string LastOtpFor(const std::string& mobileNo) const;
    // Ends it at once with SIGKILL, as a crash would, and waits for it.
    void Kill();
    // Starts it again after Kill on the same address, folder and database: the server came back.
    void Restart();

private:
    // Starts one server process and answers the address it listens on.
    std::string Launch(const std::filesystem::path& folder, const std::vector<std::string>& args);

    struct Started {
        std::filesystem::path folder;
        std::vector<std::string> args;  // with the port it took
    };
    std::vector<Started> started;
    std::filesystem::path otpLog;
    std::vector<std::string> wrapper;
    std::vector<std::unique_ptr<ChildProcess>> processes;
    std::vector<std::thread> drains;
    std::unique_ptr<RoundRobinProxy> proxy;
    std::string url;
};

}  // namespace testkit
