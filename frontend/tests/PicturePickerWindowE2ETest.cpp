// The profile's picture picker in the real window under a private Xvfb against the local game
// server, with a person's pointer from xdotool: a folder of large photos lists at once and
// scrolls by the wheel while their thumbnails load, a folder of folders says "no pictures" under
// its rows, and a saved cut-out leaves no second copy beside the profile's frame. English and
// Hindi. With VANDREL_SCREENS_OUT set the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/Png.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

// A photo-sized picture: a gradient with a ring, different for each index.
void WritePhoto(const std::filesystem::path& file, int width, int height, int index) {
    engine::Texture t;
    t.width = width;
    t.height = height;
    t.rgba.resize(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * width + x) * 4)];
            const int dx = x - width / 2, dy = y - height / 2;
            const bool ring = std::abs(dx * dx + dy * dy - (height / 3) * (height / 3)) < height * 20;
            p[0] = ring ? 250 : static_cast<std::uint8_t>((index * 37 + x * 200 / width) % 256);
            p[1] = ring ? 200 : static_cast<std::uint8_t>(60 + y * 150 / height);
            p[2] = static_cast<std::uint8_t>((index * 91) % 256);
            p[3] = 255;
        }
    }
    const auto png = engine::Png::Encode(t);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class PicturePickerWindowE2E : public WindowFixture {
protected:
    PicturePickerWindowE2E() : WindowFixture("picker-screens", true) {}

    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("VANDREL_FILE_CHOOSER", "none", 1);  // the window's own picker, whatever the machine has
        pictures = FreshFolder("pictures");
        // Thirty photos of 2400 x 1600: a camera's folder.
        for (int i = 0; i < 30; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.png", 100 + i);
            WritePhoto(pictures / name, 2400, 1600, i);
        }
        // A folder of folders only, as many as a home folder has.
        for (const char* name : {"Camera", "Desktop", "Documents", "Downloads", "Holiday", "Music", "Projects",
                                 "Screenshots", "Videos", "Wallpapers", "Work"}) {
            std::filesystem::create_directories(pictures / "Albums" / name);
        }
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    }

    // The picker's rows and the crop load over frames: each press waits for the window to settle.
    bool Press(WindowClient& c, const std::string& target) {
        const bool ok = WindowFixture::Press(c, target);
        c.Step(1);
        c.Settle();
        return ok;
    }

    void OpenPicker(WindowClient& c) {
        ASSERT_TRUE(Press(c, "UIManager.homeAccountButton"));
        ASSERT_TRUE(Press(c, "ProfileManager.profileButton"));
        ASSERT_TRUE(Press(c, "DPManager.dpEditButton"));
        ASSERT_TRUE(c.Ok(R"({"op":"sdl_push","events":[{"type":"click","target":"DPManager.newImageButton"}]})"));
    }

    // Rows whose thumbnail shows, of the first `rows`.
    int Thumbnails(WindowClient& c, int rows) {
        int shown = 0;
        for (int i = 0; i < rows; ++i) {
            shown +=
                c.Visible("PictureFolderPicker.entryContent/pickerEntryTemplate[" + std::to_string(i) + "]/thumbnail")
                    ? 1
                    : 0;
        }
        return shown;
    }

    std::filesystem::path pictures;
};

TEST_F(PicturePickerWindowE2E, ThumbnailsLoadWhileTheListScrollsNoPicturesSitsUnderTheFoldersNoStrayCopy) {
    for (const std::string language : {"en", "hi"}) {
        SCOPED_TRACE(language);
        GameServerProcess server(FreshFolder("server-" + language), {"--seed", "5", "--insecure-test-chance"});
        WindowClient c(FreshFolder("phone-" + language), server.Url(), FreshFolder("log-" + language) / "vandrel.err");
        c.Settle();
        ASSERT_EQ(SignUpToHome(c, server, language == "en" ? "9123456721" : "9123456722"), "");
        ClearHome(c);
        if (language == "hi") {
            ASSERT_TRUE(Press(c, "UIManager.homeLanguageButtons[1]"));
            ClearHome(c);
        }
        ASSERT_NO_FATAL_FAILURE(OpenPicker(c));
        c.Step(2);
        ASSERT_TRUE(c.OnScreen("PictureFolderPicker.entryContent")) << "the window's own picker";

        // While the thumbnails load, a person's wheel scrolls the list.
        const auto [lx, ly] = ScreenCentre(c, "PictureFolderPicker.pickerList");
        Xdo("mousemove " + std::to_string(lx) + " " + std::to_string(ly));
        c.Step(1);
        const auto before = c.Send(R"({"op":"get","target":"PictureFolderPicker.entryContent"})");
        for (int notch = 0; notch < 4; ++notch) {
            Xdo("click 5");
            c.Step(1);
        }
        const auto after = c.Send(R"({"op":"get","target":"PictureFolderPicker.entryContent"})");
        EXPECT_GT(after["anchored"][1].GetDouble(), before["anchored"][1].GetDouble() + 300) << "the list scrolled";
        Shot(c, "picker_loading_" + language + ".png");
        // The rows in and near the view get theirs; the game's clock runs on meanwhile.
        // The first row is the folder of folders; the next nineteen are photos.
        for (int i = 0; i < 200 && Thumbnails(c, 20) < 19; ++i) c.Step(6);
        EXPECT_EQ(Thumbnails(c, 20), 19);
        for (int notch = 0; notch < 4; ++notch) {
            Xdo("click 4");
            c.Step(1);
        }
        c.Step(30);
        Shot(c, "picker_thumbnails_" + language + ".png");

        // Into the folder of folders: the notice sits under the last one.
        ASSERT_TRUE(Press(c, "PictureFolderPicker.entryContent/pickerEntryTemplate[0]"));
        c.Step(4);
        ASSERT_TRUE(c.Visible("PictureFolderPicker.emptyNotice"));
        auto notice = c.Send(R"({"op":"get","target":"PictureFolderPicker.emptyNotice"})");
        auto last = c.Send(R"({"op":"get","target":"PictureFolderPicker.entryContent/pickerEntryTemplate[10]"})");
        ASSERT_TRUE(notice.HasMember("pageRect") && last.HasMember("pageRect"));
        EXPECT_GE(notice["pageRect"][1].GetDouble(),
                  last["pageRect"][1].GetDouble() + last["pageRect"][3].GetDouble() - 0.5)
            << "the notice lies under the folders";
        for (int notch = 0; notch < 6; ++notch) {
            Xdo("click 5");
            c.Step(1);
        }
        c.Step(10);
        Shot(c, "picker_no_pictures_" + language + ".png");

        // Back up, a photo, the crop, Done: the profile shows it once, in its frame.
        ASSERT_TRUE(Press(c, "PictureFolderPicker.upButton"));
        ASSERT_TRUE(Press(c, "PictureFolderPicker.entryContent/pickerEntryTemplate[3]"));
        c.Step(4);
        ASSERT_TRUE(c.Visible("CropView.cropImage"));
        ASSERT_TRUE(Press(c, "CropView.cropDoneButton"));
        c.Step(20);
        EXPECT_FALSE(c.Visible("/Root/profilePanels/profilePanel/croppedImageHolder")) << "no stray copy";
        EXPECT_NE(c.Send(R"({"op":"get","target":"DPManager.dpPicture"})")["sprite"].GetString(),
                  std::string("defaultDPTexture"));
        EXPECT_FALSE(c.Visible("UIManager.errorMessagesList[21]")) << "the server took the picture";
        c.Step(60 * 4);  // the "Saved" notice goes
        Shot(c, "picker_saved_profile_" + language + ".png");
    }
}

// The frame loop's time while the picker opens on the photos and the thumbnails load, and while
// the wheel scrolls it (printed: medians and the slowest frame of the first two seconds).
TEST_F(PicturePickerWindowE2E, FrameTimesWhileThePickerOpens) {
    GameServerProcess server(FreshFolder("server"), {"--seed", "5", "--insecure-test-chance"});
    WindowClient c(FreshFolder("phone"), server.Url(), FreshFolder("log") / "vandrel.err");
    c.Settle();
    ASSERT_EQ(SignUpToHome(c, server, "9123456723"), "");
    ClearHome(c);
    ASSERT_NO_FATAL_FAILURE(OpenPicker(c));
    const auto times = c.Send(R"({"op":"frame_times","frames":120,"redraw":true})");
    ASSERT_TRUE(times.HasMember("milliseconds"));
    std::vector<double> ms;
    double slowest = 0;
    for (const auto& v : times["milliseconds"].GetArray()) {
        ms.push_back(v.GetDouble());
        slowest = std::max(slowest, v.GetDouble());
    }
    ASSERT_FALSE(ms.empty());
    std::printf("picker opening, 120 frames: median %.2f ms, slowest %.2f ms, first %.2f ms\n", Median(ms), slowest,
                ms[0]);
}

}  // namespace
}  // namespace testkit
