/*
 * Works out where the assets lie and where the player's files go, from the executable's place and
 * the environment. Whether InstalledAssetsDir answers a folder or an empty path tells an installed
 * game from a build tree, for the assets and the player folders alike. A folder given by the
 * caller wins and is not checked. Only CreatePrivateFolder changes the disk.
 */
#include "engine/LaunchOptions.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

// Set by the build to the install's data folder relative to its bin folder.
#ifndef VANDREL_INSTALL_DATA_FROM_BIN
#define VANDREL_INSTALL_DATA_FROM_BIN "../share/vandrel"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

// An XDG base directory: the variable when it holds an absolute path (the standard says to
// ignore relative ones), else its default under the home folder.
fs::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return Home() / fallbackUnderHome;
}

}  // namespace

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path InstalledAssetsDir(const fs::path& exeDir) {
    if (exeDir.empty()) return {};
    // Resolved as text: /usr/bin with ../share/vandrel gives /usr/share/vandrel.
    const fs::path dir = (exeDir / VANDREL_INSTALL_DATA_FROM_BIN).lexically_normal();
    std::error_code ec;
    // With ec, a failed lookup counts as not installed instead of throwing.
    return fs::is_regular_file(dir / "settings.json", ec) ? dir : fs::path();
}

std::string FindAssetsDir(const std::string& given) {
    if (!given.empty()) return given;
    const fs::path exeDir = ExecutableDir();
    if (fs::path installed = InstalledAssetsDir(exeDir); !installed.empty()) return installed.string();
    std::error_code ec;
    // build/bin/vandrel: try beside it, then each folder above.
    for (fs::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
        // The parent of "/" is "/" itself, so without this the loop would never end.
        if (dir == dir.root_path()) break;
    }
    return "assets";
}

PlayerFolders ResolvePlayerFolders(const std::string& dataDir, const fs::path& exeDir) {
    if (!dataDir.empty()) return {dataDir, dataDir, dataDir};
    if (!InstalledAssetsDir(exeDir).empty()) {
        return {XdgDir("XDG_DATA_HOME", ".local/share") / "vandrel", XdgDir("XDG_CONFIG_HOME", ".config") / "vandrel",
                XdgDir("XDG_STATE_HOME", ".local/state") / "vandrel"};
    }
    // For /x/build/bin this is /x/build/vandrel-data; with no known executable folder, the working
    // directory holds it.
    const fs::path local = (exeDir.empty() ? fs::current_path() : exeDir.parent_path()) / "vandrel-data";
    return {local, local, local};
}

void CreatePrivateFolder(const fs::path& folder) {
    fs::path path;
    // Made absolute and normal first, so that no ".." part reaches mkdir; path grows by one part
    // each turn.
    for (const auto& part : fs::absolute(folder).lexically_normal()) {
        path /= part;
        // EEXIST is also what mkdir reports for a plain file, hence the folder check after the
        // loop.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            throw fs::filesystem_error("cannot create the folder", path,
                                       std::error_code(errno, std::generic_category()));
        }
    }
    if (!fs::is_directory(folder)) {
        throw fs::filesystem_error("not a folder", folder, std::make_error_code(std::errc::not_a_directory));
    }
}

}  // namespace engine
