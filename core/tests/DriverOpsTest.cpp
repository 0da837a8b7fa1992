/*
 * Checks the driver's preference and record requests inside the test process, without launching
 * the client. Startup opens the settings and stores, the engine runs on its services with an empty
 * screen, and each JSON line handed to the driver is parsed back into an answer. RegisterDriverOps
 * has to run before the first request, since it supplies the operations asked for here.
 */
#include <gtest/gtest.h>

#include "core/DriverOps.h"
#include "core/RecordRegistry.h"
#include "core/Startup.h"
#include "core/UserDetails.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/services/Json.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

TEST(Startup, DriverOpsRecordPrefsSetPref) {
    TempDir dir;
    // The session fields are process-wide, so a value left by another test would show up here;
    // fullName must read as null further down.
    core::UserDetails::ResetAll();
    engine::LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = (dir.path / "data").string();
    launch.settings = (std::filesystem::path(std::getenv("VANDREL_ASSETS")) / "settings.json").string();
    core::Startup s(launch);
    engine::Engine eng(s.Bundle(), [](engine::Screen&, engine::Services&) {});
    engine::Driver driver(eng);
    s.Attach(eng);
    core::RegisterDriverOps(driver, s.services->prefs, core::RecordRegistry::Instance());

    auto ask = [&](const std::string& line) { return engine::Json::Parse(driver.Handle(line)); };
    EXPECT_TRUE(ask(R"({"id":1,"op":"set_pref","key":"IsLoggedIn","value":1})")["ok"].AsFlag());
    EXPECT_TRUE(ask(R"({"id":2,"op":"set_pref","key":"token","value":"tok-xyz-123"})")["ok"].AsFlag());
    EXPECT_TRUE(ask(R"({"id":3,"op":"set_pref","key":"SoundState","value":"False"})")["ok"].AsFlag());
    // A fraction is refused, while the whole number and the texts above are taken. The refusal
    // must also carry an error text.
    auto bad = ask(R"({"id":4,"op":"set_pref","key":"x","value":1.5})");
    EXPECT_FALSE(bad["ok"].AsFlag());
    EXPECT_FALSE(bad["error"].AsText().value_or("").empty());
    EXPECT_FALSE(ask(R"({"id":5,"op":"set_pref","key":"x"})")["ok"].AsFlag());

    auto prefs = ask(R"({"id":6,"op":"prefs"})")["prefs"];
    EXPECT_EQ(prefs["IsLoggedIn"].AsText(), "1");
    EXPECT_EQ(prefs["token"].AsText(), "tok-xyz-123");  // the plain token, as readers get it
    EXPECT_EQ(prefs["SoundState"].AsText(), "False");
    // The sound switch follows the preference that the request wrote, with no call to the switch
    // in between.
    EXPECT_FALSE(s.services->sound.SoundOn());

    core::UserDetails::userId = "123";
    auto record = ask(R"({"id":7,"op":"record","name":"UserDetails.userId"})");
    EXPECT_EQ(record["value"].AsText(), "123");
    EXPECT_TRUE(ask(R"({"id":8,"op":"record","name":"UserDetails.fullName"})")["value"].IsNull());
    EXPECT_EQ(ask(R"({"id":9,"op":"record","name":"QuickData.duration"})")["value"].AsText(), "0.35");
    // An enum value reads as its name, so this is the text "None", unlike the null of an unfilled
    // text field.
    EXPECT_EQ(ask(R"({"id":10,"op":"record","name":"QuickData.gameplayPrice"})")["value"].AsText(), "None");
    auto unknown = ask(R"({"id":11,"op":"record","name":"Nope.x"})");
    EXPECT_FALSE(unknown["ok"].AsFlag());
    EXPECT_NE(unknown["error"].AsText().value_or("").find("unknown record"), std::string::npos);
    core::UserDetails::ResetAll();
}
