#include "testkit/GameServerProcess.h"

#include "testkit/PostgresCluster.h"
#include "testkit/TestFolders.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>

namespace testkit {

GameServerProcess::GameServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& extraArgs,
                                     const std::string& database, std::vector<std::string> wrapperArgs)
    : otpLog(folder / "otp.log"), wrapper(std::move(wrapperArgs)) {
    std::filesystem::create_directories(folder);
    const char* mode = std::getenv("VANDREL_TEST_SERVERS");
    const bool pair = database.empty() && mode && std::string(mode) == "postgres-pair";
    // Every client of a test shares the loopback address: the per-address limits are the server's
    // own tests' subject, not something a test's many sign-ins should run into. Both processes of a
    // pair append to one OTP log.
    std::vector<std::string> args{"--db",
                                  pair               ? PostgresCluster::Shared().NewDatabase()
                                  : database.empty() ? (folder / "game.db").string()
                                                     : database,
                                  "--port", "0", "--otp-log", otpLog.string(), "--otp-per-address", "100000",
                                  "--guests-per-address", "100000",
                                  // Nor the waits between one number's codes, which run on the
                                  // server's real clock while a driven client skips time.
                                  "--otp-first-wait", "0", "--otp-per-hour", "1000"};
    if (pair) {
        std::ofstream(folder / "key") << "pair-key-0123456789abcdef0123456789abcdef-" << std::random_device{}()
                                      << std::random_device{}() << std::random_device{}() << "\n";
        args.insert(args.end(), {"--key-file", (folder / "key").string()});
    }
    // A test that sets one of the code limits itself keeps its own value (the server refuses an
    // option given twice).
    for (const char* own : {"--otp-first-wait", "--otp-per-hour"}) {
        if (std::find(extraArgs.begin(), extraArgs.end(), own) == extraArgs.end()) continue;
        const auto at = std::find(args.begin(), args.end(), own);
        if (at != args.end()) args.erase(at, at + 2);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    url = Launch(folder, args);
    if (pair) {
        std::string second = Launch(folder / "second", args);
        proxy = std::make_unique<RoundRobinProxy>(std::vector<std::string>{url, second});
        url = proxy->Url();
    }
}

std::string GameServerProcess::Launch(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    std::filesystem::create_directories(folder);
    const std::string server = BinDir() + "/vandrel-server";
    if (wrapper.empty()) {
        processes.push_back(std::make_unique<ChildProcess>(server, args, folder / "server.err"));
    } else {
        std::vector<std::string> wrapped(wrapper.begin() + 1, wrapper.end());
        wrapped.push_back(server);
        wrapped.insert(wrapped.end(), args.begin(), args.end());
        processes.push_back(std::make_unique<ChildProcess>(wrapper.front(), wrapped, folder / "server.err"));
    }
    ChildProcess* p = processes.back().get();
    std::string address;
    for (;;) {
        auto line = p->ReadLine(20);
        if (!line) throw std::runtime_error("vandrel-server did not report its address");
        std::smatch m;
        if (std::regex_search(*line, m, std::regex(R"(listening on (http://\S+))"))) {
            address = m[1];
            break;
        }
    }
    // A restart takes the same port again, so the client finds the server where it was.
    std::vector<std::string> again = args;
    for (std::size_t i = 0; i + 1 < again.size(); ++i)
        if (again[i] == "--port") again[i + 1] = address.substr(address.rfind(':') + 1);
    started.push_back({folder, again});
    // Keep reading its standard output so that it never blocks on a full pipe; the reading ends
    // when the server closes it on exit.
    drains.emplace_back([p] {
        while (p->ReadLine(3600)) {}
    });
    return address;
}

GameServerProcess::~GameServerProcess() {
    proxy.reset();
    // A server that exits closes its output, which ends ReadLine in the drain thread and lets the
    // join below return.
    for (auto& p : processes) p->Terminate();
    for (auto& d : drains) {
        if (d.joinable()) d.join();
    }
}

void GameServerProcess::Kill() {
    for (auto& p : processes) {
        kill(p->Pid(), SIGKILL);
        // Reaping here stores the exit code, so the destructor's Terminate sends no signal later.
        p->WaitExit(10);
    }
}

void GameServerProcess::Restart() {
    for (auto& d : drains) {
        if (d.joinable()) d.join();
    }
    drains.clear();
    processes.clear();
    const std::vector<Started> before = std::move(started);
    started.clear();
    for (const Started& s : before) Launch(s.folder, s.args);
}

std::string GameServerProcess::LastOtpFor(const std::string& mobileNo) const {
    std::ifstream in(otpLog);
    std::string line;
    std::string otp;
    const std::regex pattern("OTP for " + mobileNo + R"(: (\S+))");
    while (std::getline(in, line)) {
        std::smatch m;
        // No break here: later lines overwrite earlier ones, so the newest code wins. A missing
        // log leaves the string empty.
        if (std::regex_search(line, m, pattern)) otp = m[1];
    }
    return otp;
}

}  // namespace testkit
