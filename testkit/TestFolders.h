#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// Where the built binaries are (VANDREL_BIN_DIR).
std::string BinDir();
// "--assets" and the tests' asset folder (VANDREL_ASSETS), so that a client started from a build
// folder outside the source tree finds its assets; empty when the variable is not set.
std::vector<std::string> AssetsArguments();
// An empty folder of this name for the running test, under the temp folder.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace testkit
