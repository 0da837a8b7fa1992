#pragma once

// testkit::ScreenFixture with the whole main screen: the ground of the shell's, the number-draw
// game's and the duel's screen tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/QuickData.h"
#include "core/Settings.h"
#include "engine/services/PreferenceStore.h"
#include "screens/tests/InProcessMainScreen.h"
#include "shell/UIManager.h"
#include "testkit/ScreenFixture.h"

namespace screens::testing {

class MainScreenFixture : public testkit::ScreenFixture {
protected:
    void SetUp() override {
        seed = 1;
        ScreenFixture::SetUp();
        server.Answer("/admin/api/User/getRemainingTime", R"({"Status":"OK","RemainingTime":"01:02:03"})");
    }

    // Builds the screen and runs its first two frames; `before` runs on the preference store
    // before the first frame.
    void Build(const std::function<void(engine::PreferenceStore&)>& before = {}) {
        if (before) before(Prefs());
        Options options;
        options.server = server.Url();
        options.waitForTransfers = WaitForTransfers();
        options.firstFrames = 2;
        Open(MainScreenOf(Assets(), server.Url(), settings, data), options);
        ui = UIManager::instance;
        ASSERT_NE(ui, nullptr);
    }

    // False: frames run while the answers are on their way, as in the window.
    virtual bool WaitForTransfers() const { return true; }

    static std::filesystem::path Assets() {
        const char* dir = std::getenv("VANDREL_ASSETS");
        return dir != nullptr ? dir : "assets";
    }

    bool PanelIn(const engine::GameObject* panel) const {
        return panel->ActiveInHierarchy() && panel->rect.anchoredPosition == data.inPos;
    }

    // The message on show, or -1: the error popup's, or the cause on the server panel.
    int ShownMessage() const {
        for (std::size_t i = 0; i < ui->errorMessagesList.size(); ++i) {
            if (ui->errorMessagesList[i]->ActiveInHierarchy()) return static_cast<int>(i);
        }
        if (ui->serverTroublePanel != nullptr && ui->serverTroublePanel->ActiveInHierarchy()) {
            for (int i = 0; i < core::kErrorMessageCount; ++i) {
                const auto* cause = ui->serverTroublePanel->FindDescendant("serverTroubleCause" + std::to_string(i));
                if (cause != nullptr && cause->ActiveInHierarchy()) return i;
            }
        }
        return -1;
    }
    // The server panel is up and its Retry is offered.
    bool RetryOffered() const {
        return ui->serverTroublePanel->ActiveInHierarchy() && ui->serverTroubleRetryButton->gameObject->ActiveSelf();
    }

    core::Settings settings;
    core::QuickData data;
    UIManager* ui = nullptr;
};

}  // namespace screens::testing
