#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// Everything the command line of the client sets (see the driver's start line).
struct LaunchOptions {
  bool headless = false;
  bool driver = false;
  std::string dataDir;             // preference and credential stores; created if missing
  std::string server;              // replaces serviceBaseURL of the settings when not empty
  std::optional<uint64_t> seed;    // seeds every random source
  std::string systemLanguage;      // empty: from the environment's locale
  double requestTimeout = 30;      // seconds before an HTTP request is a transport failure
  std::string settings;            // settings file; empty: the one in the assets
  std::string assets;              // assets folder; empty: found from the executable's place
};

// The assets folder: the given one, else "assets" beside or above the executable.
std::string FindAssetsDir(const std::string& given);

}  // namespace engine
