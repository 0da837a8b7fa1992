#pragma once

// Shared by the game rooms' controller tests: the real services on a fresh data folder, an engine
// on the virtual clock, the api::API pointed at a scripted server on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "api/API.h"
#include "core/UserDetails.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/Png.h"
#include "engine/services/ServiceSet.h"
#include "testkit/ScriptedServer.h"

class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dataDir = std::filesystem::temp_directory_path() / ("vandrel-room-" + std::to_string(seed()));
        engine::ServiceOptions options;
        options.dataDir = dataDir;
        options.seed = 7;
        options.requestTimeoutSeconds = 5;
        services = std::make_unique<engine::ServiceSet>(options);
        services->log.SetEcho(false);
        services->log.Clear();  // the log is process-wide: start each case with an empty one
        api::API::ResetRecords();
        core::UserDetails::isGuest = false;
        core::UserDetails::profilePic.reset();
    }

    void TearDown() override {
        engine.reset();
        services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        api::API::ResetRecords();
        core::UserDetails::isGuest = false;
        core::UserDetails::profilePic.reset();
    }

    // Builds the screen with `build` and runs the first frame (the behaviours' Start).
    void Start(std::function<void(engine::Screen&)> build) {
        engine = std::make_unique<engine::Engine>(
            services->Bundle(), [build](engine::Screen& screen, engine::Services&) { build(screen); });
        services->AttachTo(*engine);
        api::API::Configure(engine->services, server.BaseUrl());
        engine->Step(1);
    }

    // Frames until `done` holds; the server is real, so the limit is in wall-clock seconds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            engine->Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Frames until no transfer is in flight (and one more, for what its answer started).
    void Settle(double seconds = 5) {
        RunUntil([this] { return !engine->services.network->InFlight(); }, seconds);
        engine->Step(2);
    }

    // A small picture of a given size, as the server would send it.
    static std::string PngOf(int width, int height) {
        engine::Texture texture;
        texture.width = width;
        texture.height = height;
        texture.rgba.assign(static_cast<std::size_t>(width * height * 4), 200);
        const auto bytes = engine::Png::Encode(texture);
        return std::string(bytes.begin(), bytes.end());
    }

    engine::PreferenceStore& Prefs() { return services->prefs; }
    engine::Log& Log() { return services->log; }

    testkit::ScriptedServer server;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::ServiceSet> services;
    std::unique_ptr<engine::Engine> engine;
};
