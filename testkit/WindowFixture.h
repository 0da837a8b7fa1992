#pragma once

// The fixture of the window tests that play the game with a person's pointer: a private Xvfb of
// 1080x1920 with the window of 720x1280 centred on it (its top left at 180, 320), SDL's dummy audio,
// xdotool on that display, the driver's clicks, screenshots into a folder (VANDREL_SCREENS_OUT when
// set, for docs/screens/), and the home cleared of its greetings.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "testkit/TestFolders.h"
#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace testkit {

// `Base`: ::testing::Test, or a ::testing::TestWithParam for the tests run in each language.
template <class Base>
class WindowFixtureOn : public Base {
protected:
    // `shots`: the screenshots' folder under the test folders when VANDREL_SCREENS_OUT is not set;
    // `pointer`: the test moves the pointer with xdotool, so it is skipped without it;
    // `size`: the window's (ScreenCentre counts on 720x1280); `keepGiven`: a size set from outside wins.
    WindowFixtureOn(std::string shots, bool pointer, std::string size = "720x1280", bool keepGiven = false)
        : shotsFolder(std::move(shots)), needsPointer(pointer), windowSize(std::move(size)), keepGivenSize(keepGiven) {}

    void SetUp() override {
        if (needsPointer && Shell("which xdotool").empty()) GTEST_SKIP() << "xdotool missing";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANDREL_WINDOW_SIZE", windowSize.c_str(), keepGivenSize ? 0 : 1);
        display = std::make_unique<XvfbDisplay>(1080, 1920);
        ASSERT_TRUE(display->Running()) << display->Error();
        const char* kept = std::getenv("VANDREL_SCREENS_OUT");
        out = kept != nullptr && *kept != '\0' ? std::filesystem::path(kept) : FreshFolder(shotsFolder);
        std::filesystem::create_directories(out);
    }

    static std::string Shell(const std::string& command) {
        std::string output;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, p) != nullptr) output += buffer;
            pclose(p);
        }
        return output;
    }

    // A click on `target` through the driver, and three frames for what it starts.
    bool Press(WindowClient& c, const std::string& target) {
        const bool ok = c.Ok(R"({"op":"sdl_push","events":[{"type":"click","target":")" + target + R"("}]})");
        c.Step(3);
        return ok;
    }

    // xdotool on the private display: the events reach the window as a person's would.
    std::string Xdo(const std::string& arguments) {
        return Shell("DISPLAY=" + display->Display() + " xdotool " + arguments + " 2>&1");
    }

    // A person's click on `target` with xdotool, relative to the game's window wherever it stands
    // (it moves when it fills the screen), and the frames for what it starts.
    void ClickInWindow(WindowClient& c, const std::string& target) {
        auto got = c.Send(R"({"op":"get","target":")" + target + R"("})");
        ASSERT_TRUE(got.HasMember("pageRect")) << target;
        const auto& r = got["pageRect"];
        const auto wx = static_cast<int>(r[0].GetDouble() + r[2].GetDouble() / 2);
        const auto wy = static_cast<int>(r[1].GetDouble() + r[3].GetDouble() / 2);
        Xdo("search --onlyvisible --name '^Vandrel$' mousemove --window %1 " + std::to_string(wx) + " " +
            std::to_string(wy) + " click 1");
        for (int i = 0; i < 6; ++i) c.Step(5);
        c.Settle();
    }

    // The centre of `target` on the X screen, from the driver's pageRect (window pixels).
    std::pair<int, int> ScreenCentre(WindowClient& c, const std::string& target) {
        auto got = c.Send(R"({"op":"get","target":")" + target + R"("})");
        if (!got.HasMember("pageRect")) return {-1, -1};
        const auto& r = got["pageRect"];
        return {180 + static_cast<int>(r[0].GetDouble() + r[2].GetDouble() / 2),
                320 + static_cast<int>(r[1].GetDouble() + r[3].GetDouble() / 2)};
    }

    void Shot(WindowClient& c, const std::string& file) {
        const auto png = out / file;
        ASSERT_TRUE(c.Screenshot(png)) << file;
        EXPECT_GT(std::filesystem::file_size(png), 10000u) << file;
    }

    // What greets an arrival home: the joining bonus of the day and the offer splash.
    void ClearHome(WindowClient& c) {
        for (int i = 0; i < 2; ++i) {
            if (c.OnScreen("UIManager.welcomeBonusPanel")) {
                EXPECT_TRUE(Press(c, "UIManager.welcomeBonusClaimButton"));
                c.Settle();
            }
            if (c.Visible("OfferSplashManager.closeButton")) {
                EXPECT_TRUE(Press(c, "OfferSplashManager.closeButton"));
                c.Settle();
            }
        }
    }

    // From a duel's end panel back home, cleared; in Hindi again, as every start is in English.
    void HomeFromTheDuelsEnd(WindowClient& c, const std::string& language) {
        ASSERT_TRUE(Press(c, c.Visible("AasPaasGameplayManager.homeOnWinButton")
                                 ? "AasPaasGameplayManager.homeOnWinButton"
                                 : "AasPaasGameplayManager.homeOnLostButton"));
        c.Settle();
        ClearHome(c);
        if (language == "hi") {
            ASSERT_TRUE(Press(c, "UIManager.homeLanguageButtons[1]"));
            c.Settle();
        }
    }

    std::unique_ptr<XvfbDisplay> display;
    std::filesystem::path out;

private:
    std::string shotsFolder;
    bool needsPointer;
    std::string windowSize;
    bool keepGivenSize;
};

using WindowFixture = WindowFixtureOn<::testing::Test>;

}  // namespace testkit
