// Where the installed game and a build tree find their assets and keep the player's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/LaunchOptions.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(name)) previous = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { previous ? ::setenv(name, previous->c_str(), 1) : ::unsetenv(name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// <prefix>/bin and <prefix>/share/vandrel as the install lays them out.
fs::path MakeInstall(const fs::path& prefix) {
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/vandrel");
    std::ofstream(prefix / "share/vandrel/settings.json") << "{}";
    return prefix / "bin";
}

unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

}  // namespace

TEST(PlayerFolders, InstalledAssetsAreFoundBesideTheBinFolder) {
    TempDir dir;
    const fs::path bin = MakeInstall(dir.path / "usr");
    EXPECT_EQ(engine::InstalledAssetsDir(bin), dir.path / "usr/share/vandrel");
    // A build tree has no share/vandrel beside its bin folder.
    fs::create_directories(dir.path / "build/bin");
    EXPECT_TRUE(engine::InstalledAssetsDir(dir.path / "build/bin").empty());
    EXPECT_TRUE(engine::InstalledAssetsDir({}).empty());
    EXPECT_EQ(engine::FindAssetsDir("/given/assets"), "/given/assets");
}

TEST(PlayerFolders, InstalledGameFollowsTheXdgFolders) {
    TempDir dir;
    const fs::path bin = MakeInstall(dir.path / "usr");
    {
        ScopedEnv data("XDG_DATA_HOME", (dir.path / "xdg-data").c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (dir.path / "xdg-config").c_str());
        const auto folders = engine::ResolvePlayerFolders("", bin);
        EXPECT_EQ(folders.data, dir.path / "xdg-data/vandrel");
        EXPECT_EQ(folders.config, dir.path / "xdg-config/vandrel");
    }
    {
        // Unset, empty or relative values fall back to the home folder's defaults.
        ScopedEnv home("HOME", (dir.path / "home").c_str());
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        ScopedEnv config("XDG_CONFIG_HOME", "");
        const auto folders = engine::ResolvePlayerFolders("", bin);
        EXPECT_EQ(folders.data, dir.path / "home/.local/share/vandrel");
        EXPECT_EQ(folders.config, dir.path / "home/.config/vandrel");
    }
    // --data-dir holds both, installed or not.
    const auto given = engine::ResolvePlayerFolders("/tmp/phone", bin);
    EXPECT_EQ(given.data, "/tmp/phone");
    EXPECT_EQ(given.config, "/tmp/phone");
}

TEST(PlayerFolders, BuildTreeKeepsItsOwnFolder) {
    TempDir dir;
    fs::create_directories(dir.path / "build/bin");
    ScopedEnv data("XDG_DATA_HOME", (dir.path / "xdg-data").c_str());
    const auto folders = engine::ResolvePlayerFolders("", dir.path / "build/bin");
    EXPECT_EQ(folders.data, dir.path / "build/vandrel-data");
    EXPECT_EQ(folders.config, folders.data);
}

TEST(PlayerFolders, CreatedFoldersAreThePlayersOnly) {
    TempDir dir;
    fs::permissions(dir.path, fs::perms(0755));
    engine::CreatePrivateFolder(dir.path / "share/vandrel");
    EXPECT_EQ(Mode(dir.path / "share"), 0700u);
    EXPECT_EQ(Mode(dir.path / "share/vandrel"), 0700u);
    EXPECT_EQ(Mode(dir.path), 0755u);                         // a folder that was there keeps its mode
    engine::CreatePrivateFolder(dir.path / "share/vandrel");  // again: nothing to do

    std::ofstream(dir.path / "file") << "x";
    EXPECT_THROW(engine::CreatePrivateFolder(dir.path / "file/vandrel"), fs::filesystem_error);
    EXPECT_THROW(engine::CreatePrivateFolder(dir.path / "file"), fs::filesystem_error);
}
