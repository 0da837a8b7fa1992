/*
 * Finds the binaries and assets through environment variables and makes an empty folder for each
 * test.
 */
#include "testkit/TestFolders.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testkit {

std::string BinDir() {
    const char* dir = std::getenv("VANDREL_BIN_DIR");
    return dir != nullptr ? dir : "build/bin";
}

std::vector<std::string> AssetsArguments() {
    const char* dir = std::getenv("VANDREL_ASSETS");
    if (dir == nullptr) return {};
    return {"--assets", dir};
}

std::filesystem::path FreshFolder(const std::string& name) {
    // One folder per process and test, so parallel runs and tests never share files.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, so the folder is named "run".
    std::string test = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    // Parameterised tests have slashes in their names, which would nest folders:
    // "All/Suite.Case/0" becomes "All_Suite.Case_0".
    for (char& c : test) {
        if (c == '/') c = '_';
    }
    auto folder = std::filesystem::temp_directory_path() / ("vandrel-e2e-" + std::to_string(getpid())) / test / name;
    // A second call with the same name in one test therefore empties the folder the first call
    // returned.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testkit
