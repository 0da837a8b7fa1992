/*
 * Checks the device's stored identifier, its language detection and its headless behaviour. Each
 * test works in temporary folders, so no identifier carries over from another run. All devices are
 * headless (the last option is true), so the addresses a test opens can be read back from
 * OpenedUrls.
 */
#include <gtest/gtest.h>

#include "engine/services/Device.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

using engine::Device;
using engine::DeviceOptions;

TEST(Device, IdentityAndIdentifierPersist) {
    TempDir dir;
    DeviceOptions options{dir.path, "1.2.0", "com.example.vandrel", 12, "hi", true};
    std::string first;
    {
        // This device is destroyed before the next one is made, so the identifier can only come
        // back through the data folder.
        Device device(options);
        EXPECT_EQ(device.ApplicationVersion(), "1.2.0");
        EXPECT_EQ(device.ApplicationIdentifier(), "com.example.vandrel");
        EXPECT_EQ(device.VersionCode(), 12);
        first = device.DeviceUniqueIdentifier();
        EXPECT_EQ(first.size(), 32u);
    }
    EXPECT_EQ(Device(options).DeviceUniqueIdentifier(), first);
    TempDir other;
    // Only the folder changes, so a new identifier shows that it belongs to the folder and not to
    // the other options.
    options.dataDir = other.path;
    EXPECT_NE(Device(options).DeviceUniqueIdentifier(), first);
}

TEST(Device, SystemLanguage) {
    TempDir dir;
    struct Case {
        const char* given;
        const char* code;
        const char* name;
    };
    // The language may come as a bare code, a POSIX locale, a hyphenated tag or an English name;
    // region and encoding are dropped.
    const Case cases[] = {
        {"hi", "hi", "Hindi"}, {"en_IN.UTF-8", "en", "English"}, {"fr-FR", "fr", "French"}, {"German", "de", "German"}};
    for (const auto& c : cases) {
        Device device(DeviceOptions{dir.path, "1", "id", 1, c.given, true});
        EXPECT_EQ(device.SystemLanguageCode(), c.code) << c.given;
        EXPECT_EQ(device.SystemLanguage(), c.name) << c.given;
    }
    ::setenv("LC_ALL", "pl_PL.UTF-8", 1);
    // An empty language falls back to LC_ALL.
    EXPECT_EQ(Device(DeviceOptions{dir.path, "1", "id", 1, "", true}).SystemLanguage(), "Polish");
    ::unsetenv("LC_ALL");
}

TEST(Device, HeadlessRecordsAddressesAndQuit) {
    TempDir dir;
    Device device(DeviceOptions{dir.path, "1", "id", 1, "en", true});
    int quits = 0;
    device.onQuit = [&] { ++quits; };
    device.OpenURL("https://example.com/a.pdf");
    // The text after the semicolon must stay part of the one recorded address.
    device.OpenURL("https://example.com/b; rm -rf /");
    EXPECT_EQ(device.OpenedUrls(),
              (std::vector<std::string>{"https://example.com/a.pdf", "https://example.com/b; rm -rf /"}));
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
    EXPECT_EQ(quits, 1);

    device.SetBrowserAvailable(false);
    EXPECT_FALSE(device.OpenURL("https://example.com/c.pdf")) << "no browser: the caller hears it";
    EXPECT_EQ(device.OpenedUrls().size(), 2u) << "and nothing counts as opened";
}
