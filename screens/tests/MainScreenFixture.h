#pragma once

// The main screen built in this process on the virtual clock, with the real services on a fresh
// data folder, against a scripted game server: the ground of the shell's, the number-draw game's
// and the duel's screen tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "api/API.h"
#include "core/UserDetails.h"
#include "engine/Input.h"
#include "engine/services/PreferenceStore.h"
#include "screens/tests/InProcessMainScreen.h"
#include "shell/UIManager.h"
#include "testkit/ScriptedServer.h"

namespace screens::testing {

class MainScreenFixture : public ::testing::Test, protected InProcessMainScreen {
protected:
    void SetUp() override {
        core::UserDetails::ResetAll();
        api::API::ResetRecords();
        engine::Input::Reset();
        folder =
            std::filesystem::temp_directory_path() / ("vandrel-main-screen-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        server.Answer("/admin/api/User/getRemainingTime", R"({"Status":"OK","RemainingTime":"01:02:03"})");
    }

    void TearDown() override {
        Close();
        engine::Input::Reset();
    }

    // Ends the screen a table's row built and the records its calls wrote, so that the next row
    // builds its own from the same start.
    void NextRow() {
        Close();
        engine::Input::Reset();
        api::API::ResetRecords();
    }

    // Builds the screen and runs its first two frames; `before` runs on the preference store
    // before the first frame.
    void Build(const std::function<void(engine::PreferenceStore&)>& before = {}) {
        Options options;
        options.assets = Assets();
        options.server = server.Url();
        options.waitForTransfers = WaitForTransfers();
        options.before = before;
        Open(options);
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

    bool Logged(const std::string& text) const { return serviceSet->log.Contains(text); }

    testkit::ScriptedServer server;
    UIManager* ui = nullptr;
};

}  // namespace screens::testing
