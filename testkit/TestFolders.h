#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testkit {

// Where the built binaries are (VANDREL_BIN_DIR).
std::string BinDir();
// "--assets" and the tests' asset folder (VANDREL_ASSETS), so that a client started from a build
// folder outside the source tree finds its assets; empty when the variable is not set.
std::vector<std::string> AssetsArguments();
// An empty folder of this name for the running test, under the temp folder.
std::filesystem::path FreshFolder(const std::string& name);

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-test-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

}  // namespace testkit
