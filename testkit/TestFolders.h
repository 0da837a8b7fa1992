#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// Where the built binaries are (VANDREL_BIN_DIR).
std::string BinDir();
// An empty folder of this name for the running test, under the temp folder.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace testkit
