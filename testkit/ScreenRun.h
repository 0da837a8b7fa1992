#pragma once

// A screen built in this process on the virtual clock, with the real services on a data folder of
// its own and the api pointed at a game server: what the screen tests and the frame benchmarks
// play on. ScreenFixture makes it a test fixture.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "api/API.h"
#include "core/UserManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/Log.h"
#include "engine/services/ServiceSet.h"

namespace testkit {

class ScreenRun {
public:
    struct Options {
        std::string server;                           // the game server's address
        bool waitForTransfers = false;                // true: each frame waits for the transfers in flight
        engine::AudioBackend* audio = nullptr;        // null: the headless one
        std::function<void(engine::Engine&)> attach;  // a window, before the first frame
        int firstFrames = 1;                          // run at once: the behaviours' Start and more
    };

    ScreenRun() = default;
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;
    ~ScreenRun() { Close(); }

    // The services on `dataDir`, made at first use, so that a test may fill the store before Open.
    engine::ServiceSet& EnsureServices() {
        if (services) return *services;
        engine::ServiceOptions options;
        options.dataDir = dataDir;
        options.seed = seed;
        options.requestTimeoutSeconds = requestTimeoutSeconds;
        services = std::make_unique<engine::ServiceSet>(options);
        services->log.SetEcho(false);
        services->log.Clear();  // the log is process-wide: each run starts with an empty one
        core::UserManager::Bind(&services->prefs);
        return *services;
    }

    // Builds the screen with `builder` and runs its first frames.
    void Open(engine::ScreenBuilder builder, const Options& options) {
        engine::Services bundle = EnsureServices().Bundle();
        if (options.audio != nullptr) bundle.audio = options.audio;
        api::API::Configure(bundle, options.server);
        engine::EngineOptions engineOptions;
        engineOptions.virtualTime = true;
        engineOptions.waitForTransfers = options.waitForTransfers;
        engine = std::make_unique<engine::Engine>(bundle, std::move(builder), engineOptions);
        services->AttachTo(*engine);
        if (options.attach) options.attach(*engine);
        engine->Step(options.firstFrames);
    }

    // Ends the engine and the services and removes the data folder.
    void Close() {
        if (engine) engine->Shutdown();
        engine.reset();
        core::UserManager::Bind(nullptr);
        services.reset();
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }

    std::filesystem::path dataDir;  // chosen before the services are made
    int seed = 7;
    int requestTimeoutSeconds = 5;
    std::unique_ptr<engine::ServiceSet> services;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testkit
