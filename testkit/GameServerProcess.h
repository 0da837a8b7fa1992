#pragma once

// The local game server on a free loopback port, with its own database and OTP log.

#include "testkit/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class GameServerProcess {
 public:
  explicit GameServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& extraArgs = {});
  ~GameServerProcess();
  GameServerProcess(const GameServerProcess&) = delete;
  GameServerProcess& operator=(const GameServerProcess&) = delete;
  const std::string& Url() const { return url; }
  // The last OTP the server delivered for this number (empty when none).
  std::string LastOtpFor(const std::string& mobileNo) const;

 private:
  std::filesystem::path otpLog;
  std::unique_ptr<ChildProcess> process;
  std::thread drain;
  std::string url;
};

}  // namespace testkit
