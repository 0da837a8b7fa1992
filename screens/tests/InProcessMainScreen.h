#pragma once

// The main screen built in this process on the virtual clock, with the real services on a data
// folder of its own: what the screen tests and the frame benchmarks play on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "api/API.h"
#include "core/Settings.h"
#include "core/UserManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/ServiceSet.h"
#include "screens/MainScreen.h"

namespace screens::testing {

class InProcessMainScreen {
public:
    struct Options {
        std::filesystem::path assets;
        std::string server;  // the game server's address
        int requestTimeoutSeconds = 5;
        bool waitForTransfers = true;                          // false: frames run while the answers are on their way
        engine::AudioBackend* audio = nullptr;                 // null: the headless one
        std::function<void(engine::PreferenceStore&)> before;  // on the store, before the first frame
        std::function<void(engine::Engine&)> attach;           // a window, before the first frame
    };

    InProcessMainScreen() = default;
    InProcessMainScreen(const InProcessMainScreen&) = delete;
    InProcessMainScreen& operator=(const InProcessMainScreen&) = delete;
    ~InProcessMainScreen() { Close(); }

    // Builds the screen on `folder` and runs its first two frames.
    void Open(const Options& options) {
        settings = core::Settings::Load(options.assets / "settings.json");
        settings.OverrideServer(options.server);
        settings.ApplyToConstraints();
        data = settings.quickData;
        engine::ServiceOptions serviceOptions;
        serviceOptions.dataDir = folder;
        serviceOptions.seed = 1;
        serviceOptions.requestTimeoutSeconds = options.requestTimeoutSeconds;
        serviceSet = std::make_unique<engine::ServiceSet>(serviceOptions);
        serviceSet->log.SetEcho(false);
        serviceSet->log.Clear();  // the log is process-wide: each run starts with an empty one
        core::UserManager::Bind(&serviceSet->prefs);
        if (options.before) options.before(serviceSet->prefs);
        engine::Services services = serviceSet->Bundle();
        if (options.audio != nullptr) services.audio = options.audio;
        api::API::Configure(services, options.server);

        screens::MainScreenSettings screen;
        screen.data = &data;
        screen.assetsDir = options.assets;
        engine::EngineOptions engineOptions;
        engineOptions.virtualTime = true;
        engineOptions.waitForTransfers = options.waitForTransfers;
        engine = std::make_unique<engine::Engine>(services, screens::MainScreenBuilder(screen), engineOptions);
        serviceSet->AttachTo(*engine);
        if (options.attach) options.attach(*engine);
        engine->Step(2);
    }

    // Ends the engine and the services and removes the data folder.
    void Close() {
        if (engine) engine->Shutdown();
        engine.reset();
        core::UserManager::Bind(nullptr);
        serviceSet.reset();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;  // the data folder, chosen before Open
    core::Settings settings;
    core::QuickData data;
    std::unique_ptr<engine::ServiceSet> serviceSet;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace screens::testing
