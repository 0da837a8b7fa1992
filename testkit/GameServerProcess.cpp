#include "testkit/GameServerProcess.h"

#include "testkit/TestFolders.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace testkit {

GameServerProcess::GameServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& extraArgs)
    : otpLog(folder / "otp.log") {
  std::filesystem::create_directories(folder);
  // Every client of a test shares the loopback address: the per-address limits are the server's
  // own tests' subject, not something a test's many sign-ins should run into.
  std::vector<std::string> args{"--db", (folder / "game.db").string(), "--port", "0", "--otp-log", otpLog.string(),
                                "--otp-per-address", "100000", "--guests-per-address", "100000"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  process = std::make_unique<ChildProcess>(BinDir() + "/vandrel-server", args, folder / "server.err");
  for (;;) {
    auto line = process->ReadLine(20);
    if (!line) throw std::runtime_error("vandrel-server did not report its address");
    std::smatch m;
    if (std::regex_search(*line, m, std::regex(R"(listening on (http://\S+))"))) {
      url = m[1];
      break;
    }
  }
  // Keep reading its standard output so that it never blocks on a full pipe; the reading ends
  // when the server closes it on exit.
  ChildProcess* p = process.get();
  drain = std::thread([p] {
    while (p->ReadLine(3600)) {
    }
  });
}

GameServerProcess::~GameServerProcess() {
  process->Terminate();
  if (drain.joinable()) drain.join();
}

std::string GameServerProcess::LastOtpFor(const std::string& mobileNo) const {
  std::ifstream in(otpLog);
  std::string line;
  std::string otp;
  const std::regex pattern("OTP for " + mobileNo + R"(: (\S+))");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, pattern)) otp = m[1];
  }
  return otp;
}

}  // namespace testkit
