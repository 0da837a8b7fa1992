#pragma once

// The fixture of the screen tests: a room's own small screen or the whole main screen (see
// screens/tests/MainScreenFixture.h) on the virtual clock, with the real services on a fresh data
// folder, against a scripted game server on loopback. Each case starts with no session, no
// records and no input.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "api/API.h"
#include "core/UserDetails.h"
#include "engine/Input.h"
#include "engine/services/Png.h"
#include "engine/services/PreferenceStore.h"
#include "testkit/ScreenRun.h"
#include "testkit/ScriptedServer.h"

namespace testkit {

class ScreenFixture : public ::testing::Test, protected ScreenRun {
protected:
    void SetUp() override {
        ForgetSession();
        std::random_device random;
        dataDir = std::filesystem::temp_directory_path() /
                  ("vandrel-screen-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::remove_all(dataDir);
        EnsureServices();
    }

    void TearDown() override {
        Close();
        ForgetSession();
    }

    // A room's own screen: `build` lays it out; the first frame runs.
    void Start(std::function<void(engine::Screen&)> build) {
        Options options;
        options.server = server.BaseUrl();
        Open([build = std::move(build)](engine::Screen& screen, engine::Services&) { build(screen); }, options);
    }

    // Ends the screen a table's row built and the records its calls wrote, so that the next row
    // builds its own from the same start.
    void NextRow() {
        Close();
        engine::Input::Reset();
        api::API::ResetRecords();
    }

    // Frames until `done` holds; the server is real, so the limit is in wall-clock seconds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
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

    engine::PreferenceStore& Prefs() { return EnsureServices().prefs; }
    engine::Log& Log() { return EnsureServices().log; }
    bool Logged(const std::string& text) { return Log().Contains(text); }

    testkit::ScriptedServer server;

private:
    static void ForgetSession() {
        core::UserDetails::ResetAll();
        api::API::ResetRecords();
        engine::Input::Reset();
    }
};

}  // namespace testkit
