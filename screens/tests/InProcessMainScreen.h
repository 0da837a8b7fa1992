#pragma once

// The main screen built in this process (testkit::ScreenRun) with the settings of an assets
// folder: what the main screen's tests and the frame benchmarks play on.

#include <filesystem>
#include <string>

#include "core/QuickData.h"
#include "core/Settings.h"
#include "screens/MainScreen.h"
#include "testkit/ScreenRun.h"

namespace screens::testing {

// The main screen's builder on the settings of `assets`, pointed at `server`; the settings and
// the game data they carry are kept in `settings` and `data`, which the screen then reads.
inline engine::ScreenBuilder MainScreenOf(const std::filesystem::path& assets, const std::string& server,
                                          core::Settings& settings, core::QuickData& data) {
    settings = core::Settings::Load(assets / "settings.json");
    settings.OverrideServer(server);
    settings.ApplyToConstraints();
    data = settings.quickData;
    MainScreenSettings screen;
    screen.data = &data;
    screen.assetsDir = assets;
    return MainScreenBuilder(screen);
}

class InProcessMainScreen : public testkit::ScreenRun {
public:
    void OpenMain(const std::filesystem::path& assets, const Options& options) {
        Open(MainScreenOf(assets, options.server, settings, data), options);
    }

    core::Settings settings;
    core::QuickData data;
};

}  // namespace screens::testing
