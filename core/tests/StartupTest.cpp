/*
 * Checks that building a core::Startup turns launch options and settings files into working
 * services. Launch gives a baseline set of options, and the tests adjust the fields they are about
 * before constructing. Results are read from the services, the loaded settings and the Constraints
 * values. Data lives in a temporary folder, so stored preferences carry over only between Startups
 * that share it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/Constraints.h"
#include "core/Startup.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace {

engine::LaunchOptions Launch(const TempDir& dir) {
    engine::LaunchOptions o;
    o.headless = true;
    o.driver = true;
    o.dataDir = (dir.path / "data").string();
    o.settings = (std::filesystem::path(std::getenv("VANDREL_ASSETS")) / "settings.json").string();
    o.server = "http://127.0.0.1:9";
    o.seed = 7;
    // The option takes a language code, while the device service reports a name: "hi" comes back
    // as "Hindi".
    o.systemLanguage = "hi";
    return o;
}

}  // namespace

TEST(Startup, ServicesFollowTheLaunchOptions) {
    TempDir dir;
    auto launch = Launch(dir);
    launch.requestTimeout = 4;
    core::Startup s(launch);
    EXPECT_EQ(core::Constraints::serviceBaseURL, "http://127.0.0.1:9");
    EXPECT_EQ(s.services->http.Timeout(), 4);
    EXPECT_EQ(s.services->device.SystemLanguage(), "Hindi");
    EXPECT_EQ(s.services->device.ApplicationIdentifier(), s.settings.deployment.applicationIdentifier);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "data" / "prefs.db"));
    // A second generator with the launch seed 7 must give the same first number, so start-up must
    // not draw from the random service before this point.
    engine::Random same(7);
    EXPECT_EQ(s.services->random.Range(0, 1000000), same.Range(0, 1000000));

    // The log redacts the stored token once it is stored.
    s.services->prefs.SetString("token", "tok-5ec4e7-abc");
    s.services->log.SetEcho(false);
    s.services->log.Info("Authorization sent tok-5ec4e7-abc");
    EXPECT_FALSE(s.services->log.Contains("tok-5ec4e7-abc"));
    EXPECT_TRUE(s.services->log.Contains("Authorization sent ***"));
    s.services->log.SetEcho(true);
}

TEST(Startup, BadSettingsAreSettingsErrors) {
    TempDir dir;
    auto launch = Launch(dir);
    // Plain http to a host that is not loopback is refused during construction, as in
    // Settings::OverrideServer.
    launch.server = "http://game.example.com";
    EXPECT_THROW(core::Startup s(launch), core::SettingsError);
    launch = Launch(dir);
    launch.settings = (dir.path / "missing.json").string();
    EXPECT_THROW(core::Startup s(launch), core::SettingsError);
}

TEST(Startup, SelectionsStartFromTheirAuthoredValuesEveryRun) {
    TempDir dir;
    {
        // The inner scope destroys the first Startup before the second one opens the same data
        // folder.
        core::Startup first(Launch(dir));
        first.data.gameplayPrice = core::QuickData::GameplayPrice::Rs500x2;
        first.data.game = core::QuickData::Games::AasPaas;
        first.services->prefs.SetInt("GameplayAmount", 1000);
    }
    core::Startup second(Launch(dir));
    EXPECT_EQ(second.data.gameplayPrice, second.settings.quickData.gameplayPrice);
    EXPECT_EQ(second.data.game, core::QuickData::Games::None);
    EXPECT_EQ(second.services->prefs.GetInt("GameplayAmount"), 1000);  // stored choices do persist
}

TEST(Startup, PlayerSettingsInTheConfigFolderOverrideThePackagedOnes) {
    TempDir dir;
    auto launch = Launch(dir);
    // The baseline server option would replace the address from either file, so it is emptied to
    // let the file's value show.
    launch.server.clear();
    launch.configDir = (dir.path / "config").string();
    {
        core::Startup none(launch);  // no file there: the packaged settings as they are
        EXPECT_EQ(none.settings.deployment.serviceBaseURL,
                  core::Settings::Load(launch.settings).deployment.serviceBaseURL);
    }
    std::filesystem::create_directories(dir.path / "config");
    std::ofstream(dir.path / "config" / "settings.json")
        << R"({"deployment": {"serviceBaseURL": "http://127.0.0.1:8123", "requestTimeoutSeconds": 7}})";
    {
        core::Startup s(launch);
        EXPECT_EQ(core::Constraints::serviceBaseURL, "http://127.0.0.1:8123");
        EXPECT_EQ(s.services->http.Timeout(), 7);
    }
    // --server still has the last word.
    launch.server = "http://127.0.0.1:9";
    // The config file is still there with port 8123, so port 9 can only come from the launch
    // option.
    core::Startup s(launch);
    EXPECT_EQ(core::Constraints::serviceBaseURL, "http://127.0.0.1:9");
}
