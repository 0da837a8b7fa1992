/*
 * Services built together in one ServiceSet act on each other through shared state: a preference
 * written by a test changes what the log masks and whether sound is on, with no rebuilding in
 * between. Each test makes its own set over a temporary data folder.
 */
#include <gtest/gtest.h>

#include "engine/services/ServiceSet.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace {

engine::ServiceOptions Options(const TempDir& dir) {
    engine::ServiceOptions o;
    o.dataDir = dir.path / "data";
    o.seed = 3;
    o.systemLanguage = "en";
    o.requestTimeoutSeconds = 5;
    o.culture = "en-GB";
    o.applicationVersion = "1.0.0";
    o.applicationIdentifier = "com.example.app";
    o.versionCode = 1;
    return o;
}

}  // namespace

TEST(ServiceSet, TheLogRedactsEveryLine) {
    // Declared before the services so that it outlives them, since their data folder lies inside
    // it.
    TempDir dir;
    engine::ServiceSet services(Options(dir));
    services.log.SetEcho(false);
    services.log.Clear();

    services.log.Info(
        R"(Response={"Status":"OK","Result":{"UserId":5,"Token":"abc.def.ghi","MobileNo":"9876543210"}})");
    // From here the token is known by its text, so the next line is masked though no field name
    // marks it.
    services.prefs.SetString("token", "stored-t0ken-9876");
    services.log.Info("Error 1: request with stored-t0ken-9876 failed");
    services.log.Warning("Authorization: stored-t0ken-9876");

    uint64_t next = 0;
    const auto lines = services.log.Since(0, next);
    // Fatal on mismatch, because the indexing below would read past a shorter list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"(Response={"Status":"OK","Result":{"UserId":5,"Token":"***","MobileNo":"9876543210"}})");
    EXPECT_EQ(lines[1], "Error 1: request with *** failed");
    EXPECT_EQ(lines[2], "Authorization: ***");
    services.log.SetEcho(true);
}

TEST(ServiceSet, BundleAndSoundSwitch) {
    TempDir dir;
    engine::ServiceSet services(Options(dir));
    engine::Services bundle = services.Bundle();
    EXPECT_EQ(bundle.prefs, &services.prefs);
    EXPECT_EQ(bundle.network, &services.http);
    EXPECT_EQ(bundle.sound, &services.sound);
    EXPECT_EQ(services.http.Timeout(), 5);
    EXPECT_EQ(services.dates.Culture(), "en-GB");
    EXPECT_TRUE(services.sound.SoundOn());
    services.prefs.SetString("SoundState", "False");
    EXPECT_FALSE(services.sound.SoundOn());
    services.prefs.SetString("SoundState", "");
    EXPECT_TRUE(services.sound.SoundOn());
}
