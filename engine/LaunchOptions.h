#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Everything the command line of the client sets (see the driver's start line).
struct LaunchOptions {
    bool headless = false;
    bool driver = false;
    std::string dataDir;           // preference and credential stores; created if missing
    std::string configDir;         // holds the player's settings.json over the packaged one; empty: none
    std::string server;            // replaces serviceBaseURL of the settings when not empty
    std::optional<uint64_t> seed;  // seeds every random source
    std::string systemLanguage;    // empty: from the environment's locale
    double requestTimeout = 30;    // seconds before an HTTP request is a transport failure
    std::string settings;          // settings file; empty: the one in the assets
    std::string assets;            // assets folder; empty: found from the executable's place
};

// The folder of the running executable (empty if the system cannot say).
std::filesystem::path ExecutableDir();

// The installed game's assets: the data folder the install laid out beside the executable's
// folder (<prefix>/share/vandrel for <prefix>/bin/vandrel); empty when run from a build tree.
std::filesystem::path InstalledAssetsDir(const std::filesystem::path& exeDir);

// The assets folder: the given one, else the installed one, else "assets" beside or above the
// executable (a build tree).
std::string FindAssetsDir(const std::string& given);

// Where the player's stores and their own settings file live.
struct PlayerFolders {
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path state;  // the log file
};

// --data-dir holds all three. Without it the installed game follows the XDG base directories
// ($XDG_DATA_HOME/vandrel, $XDG_CONFIG_HOME/vandrel, $XDG_STATE_HOME/vandrel, under $HOME by
// default) and a build tree keeps them in "vandrel-data" beside its bin folder, apart from the
// installed game's.
PlayerFolders ResolvePlayerFolders(const std::string& dataDir, const std::filesystem::path& exeDir);

// Creates the folder and its missing parents readable by the player only (0700), as the XDG
// base directories ask; folders that exist keep their modes. Throws std::filesystem_error.
void CreatePrivateFolder(const std::filesystem::path& folder);

}  // namespace engine
