// The picture chooser through the desktop portal, in the real window under a private Xvfb with a
// private session bus on which a stand-in portal answers: Edit and New picture pressed with
// xdotool, the portal's pick opens the crop view on that picture; a portal that cannot show one
// hands over to the window's own list.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/services/Png.h"
#include "testkit/ChildProcess.h"
#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

class PortalChooserWindowE2E : public WindowFixture {
protected:
    PortalChooserWindowE2E() : WindowFixture("portal-screens", true) {}

    void SetUp() override {
        unsetenv("VANDREL_FILE_CHOOSER");
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = FreshFolder("portal");
        bus = std::make_unique<ChildProcess>("/usr/bin/dbus-daemon",
                                             std::vector<std::string>{"--session", "--nofork", "--print-address=1"},
                                             folder / "bus.err");
        const auto address = bus->ReadLine(10);
        ASSERT_TRUE(address.has_value());
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        mode = folder / "mode";
        const char* bin = std::getenv("VANDREL_BIN_DIR");
        portal = std::make_unique<ChildProcess>(
            (std::filesystem::path(bin != nullptr ? bin : "build/bin").parent_path() / "tests" / "fake_file_portal")
                .string(),
            std::vector<std::string>{mode.string()}, folder / "portal.err");
        // A picture of the player's, and no zenity or kdialog: the portal or the window's own list.
        picture = folder / "me at the sea.png";
        engine::Texture t;
        t.width = t.height = 600;
        t.rgba.assign(600 * 600 * 4, 200);
        const auto png = engine::Png::Encode(t);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directories(folder / "bin");
        setenv("PATH", ((folder / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        Shell("rm -f " + (folder / "bin" / "zenity").string());
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        for (auto* child : {portal.get(), bus.get()})
            if (child != nullptr) child->Terminate();
    }

    void Click(WindowClient& c, const std::string& target) { ClickInWindow(c, target); }

    void OpenChooser(WindowClient& c) {
        Click(c, "ProfileManager.profileButton");
        Click(c, "DPManager.dpEditButton");
        Click(c, "DPManager.newImageButton");
        for (int i = 0; i < 20; ++i) c.Step(5);
        c.Settle();
    }

    std::unique_ptr<ChildProcess> bus, portal;
    std::filesystem::path folder, mode, picture;
    std::string savedPath;
};

TEST_F(PortalChooserWindowE2E, ThePortalsPickOpensTheCropViewAndAFailingPortalHandsOverToOurList) {
    GameServerProcess server(FreshFolder("server"), {"--seed", "5", "--insecure-test-chance"});
    WindowClient c(FreshFolder("phone"), server.Url(), folder / "vandrel.err");
    c.Settle();
    ASSERT_EQ(SignUpToHome(c, server, "9123456731"), "");
    for (int i = 0; i < 2; ++i) {
        if (c.OnScreen("UIManager.welcomeBonusPanel")) Click(c, "UIManager.welcomeBonusClaimButton");
        if (c.Visible("OfferSplashManager.closeButton")) Click(c, "OfferSplashManager.closeButton");
    }
    Click(c, "UIManager.homeAccountButton");

    std::ofstream(mode) << "pick " << picture.string() << "\n";
    OpenChooser(c);
    EXPECT_FALSE(c.Visible("PictureFolderPicker.pickerView")) << "the portal's chooser, not our list";
    ASSERT_TRUE(c.Visible("CropView.cropImage")) << "the crop view opens on the portal's pick";
    if (const char* kept = std::getenv("VANDREL_SCREENS_OUT"); kept && *kept) c.Screenshot(out / "portal_crop_en.png");
    std::ifstream asked(mode.string() + ".title");
    std::string title;
    std::getline(asked, title);
    EXPECT_FALSE(title.empty());
    Click(c, "CropView.cropCancelButton");

    // A portal without a chooser behind it: the window's own list (the next after the portal
    // where the machine has zenity or kdialog).
    if (!Shell("command -v zenity kdialog").empty()) GTEST_SKIP() << "this machine has a chooser program";
    std::ofstream(mode) << "fail\n";
    OpenChooser(c);
    EXPECT_TRUE(c.Visible("PictureFolderPicker.pickerView")) << "our own list after the portal failed";
    EXPECT_FALSE(c.Visible("CropView.cropImage"));
    if (const char* kept = std::getenv("VANDREL_SCREENS_OUT"); kept && *kept)
        c.Screenshot(out / "portal_failed_own_list_en.png");
}

}  // namespace
}  // namespace testkit
