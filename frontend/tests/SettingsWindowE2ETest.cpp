// Settings' sound, music, fullscreen, text size and high-contrast choices in the real window under
// a private Xvfb, pressed with xdotool as a person presses them: each takes effect at once, and a
// restart of the game keeps them. With VANDREL_SCREENS_OUT set the screenshots are kept there.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// One pixel of a screenshot.
Rgb PixelAt(const std::filesystem::path& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return {};
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) return {};
    Rgb p;
    if (x < rgb->w && y < rgb->h) {
        const auto* px = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch + x * 3;
        p = Rgb{px[0], px[1], px[2]};
    }
    SDL_FreeSurface(rgb);
    return p;
}

class SettingsWindowE2E : public WindowFixture {
protected:
    SettingsWindowE2E() : WindowFixture("settings-screens", true) {}

    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A desktop's window manager: without one, fullscreen is a flag that no window follows.
        if (!Shell("which openbox").empty()) {
            windowManager =
                std::atoi(Shell("DISPLAY=" + display->Display() + " openbox >/dev/null 2>&1 & echo $!").c_str());
            Shell("sleep 0.5");
        }
    }

    void TearDown() override {
        if (windowManager > 0) kill(windowManager, SIGTERM);
    }

    void Click(WindowClient& c, const std::string& target) { ClickInWindow(c, target); }

    std::string Pref(WindowClient& c, const std::string& key) {
        auto prefs = c.Send(R"({"op":"prefs"})");
        const auto& p = prefs["prefs"];
        return p.HasMember(key.c_str()) && p[key.c_str()].IsString() ? p[key.c_str()].GetString() : "";
    }

    void OpenSettings(WindowClient& c) {
        for (int i = 0; i < 2; ++i) {
            if (c.OnScreen("UIManager.welcomeBonusPanel")) Click(c, "UIManager.welcomeBonusClaimButton");
            if (c.Visible("OfferSplashManager.closeButton")) Click(c, "OfferSplashManager.closeButton");
        }
        Click(c, "UIManager.homeAccountButton");
        Click(c, "ProfileManager.settingsButton");
        c.Step(40);
        ASSERT_TRUE(c.OnScreen("ProfileManager.settingsPanel"));
    }

    pid_t windowManager = 0;
};

TEST_F(SettingsWindowE2E, EachChoiceTakesEffectAtOnceAndARestartKeepsIt) {
    GameServerProcess server(FreshFolder("settings-server"), {"--seed", "7", "--insecure-test-chance"});
    const auto phone = FreshFolder("settings-phone");
    const auto log = FreshFolder("settings-log");
    {
        WindowClient c(phone, server.Url(), log / "first.err");
        c.Settle();
        ASSERT_EQ(SignUpToHome(c, server, "9123456781"), "");
        OpenSettings(c);
        ASSERT_TRUE(c.Screenshot(out / "settings_choices_before.png"));
        const Rgb ground = PixelAt(out / "settings_choices_before.png", 4, 4);
        EXPECT_GT(ground.b, ground.r) << "the usual indigo ground";

        // Music off: the music is silent at once, the effects still play.
        Click(c, "PlayerChoicesManager.musicButton");
        EXPECT_EQ(Pref(c, "MusicState"), "False");
        EXPECT_NE(Pref(c, "SoundState"), "False");
        EXPECT_TRUE(c.Visible("PlayerChoicesManager.offMusicText"));
        // Sound off silences everything; on again, the music stays off as chosen.
        Click(c, "PlayerChoicesManager.soundButton");
        EXPECT_EQ(Pref(c, "SoundState"), "False");
        EXPECT_TRUE(c.Visible("PlayerChoicesManager.offSoundText"));
        Click(c, "PlayerChoicesManager.soundButton");
        EXPECT_EQ(Pref(c, "SoundState"), "True");
        // The sound switch starts the music again, and it plays unheard.
        auto music = c.Send(R"({"op":"music"})");
        EXPECT_TRUE(music["playing"].GetBool());
        EXPECT_TRUE(music["muted"].GetBool());

        if (windowManager > 0) {
            Click(c, "PlayerChoicesManager.fullscreenButton");
            c.Step(30);
            EXPECT_TRUE(c.Send(R"({"op":"display"})")["fullscreen"].GetBool());
            EXPECT_TRUE(c.Visible("PlayerChoicesManager.onFullscreenText"));
            Click(c, "PlayerChoicesManager.fullscreenButton");
            c.Step(30);
            EXPECT_FALSE(c.Send(R"({"op":"display"})")["fullscreen"].GetBool());
        }

        Click(c, "PlayerChoicesManager.textSizeToggles[2]");
        auto look = c.Send(R"({"op":"display"})");
        EXPECT_EQ(look["textSize"].GetInt(), 2);
        EXPECT_DOUBLE_EQ(look["textScale"].GetDouble(), 1.3);
        Click(c, "PlayerChoicesManager.highContrastButton");
        EXPECT_TRUE(c.Send(R"({"op":"display"})")["highContrast"].GetBool());
        ASSERT_TRUE(c.Screenshot(out / "settings_choices_after.png"));
        const Rgb black = PixelAt(out / "settings_choices_after.png", 4, 4);
        EXPECT_EQ(black.r + black.g + black.b, 0) << "the high-contrast ground is black";
        c.Send(R"({"op":"quit"})");
    }
    // The next start opens with every choice as it was left.
    WindowClient again(phone, server.Url(), log / "second.err");
    again.Settle();
    auto look = again.Send(R"({"op":"display"})");
    EXPECT_EQ(look["textSize"].GetInt(), 2);
    EXPECT_TRUE(look["highContrast"].GetBool());
    EXPECT_EQ(Pref(again, "MusicState"), "False");
    ASSERT_TRUE(again.Screenshot(out / "settings_choices_restarted.png"));
    const Rgb black = PixelAt(out / "settings_choices_restarted.png", 4, 4);
    EXPECT_EQ(black.r + black.g + black.b, 0);
}

}  // namespace
}  // namespace testkit
