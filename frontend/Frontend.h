#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/DisplayChoices.h"
#include "frontend/SdlWindow.h"

namespace engine {
class AudioBackend;
class Driver;
class Engine;
class Screen;
}  // namespace engine

namespace frontend {

class FontSet;
class SdlAudio;
class SdlInput;
class SdlRenderer;

struct FrontendOptions {
    WindowOptions window;
    std::filesystem::path assets;       // fonts/ and sounds/ are found under it
    std::filesystem::path displayFile;  // the player's text size and contrast; empty: not kept
};

// The game in a window: what app/ creates instead of the headless backends. Made before the
// engine (its audio goes into the services), then attached to the engine to draw and take
// input, then, under --driver, it adds its ops.
class Frontend {
public:
    // Null with `error` set when there is no display or the fonts are missing; the caller then
    // says so in one line and runs headless.
    static std::unique_ptr<Frontend> Open(const FrontendOptions& options, std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    engine::AudioBackend& Audio();
    // Draws the engine's screen every frame and feeds it the window's input.
    void Attach(engine::Engine& engine);

    // Draws the screen as it stands and writes the frame to `path` as PNG.
    bool Screenshot(const engine::Screen& screen, const std::filesystem::path& path, std::string& error);

    SdlWindow& Window() { return *window_; }
    SdlRenderer& Renderer() { return *renderer_; }
    SdlInput* Input() { return input_.get(); }
    FontSet& Fonts() { return *fonts_; }
    SdlAudio& AudioBackend() { return *audio_; }
    // Settings' fullscreen, text size and contrast, applied to this window at once.
    engine::DisplayChoices& Display() { return *display_; }

private:
    Frontend() = default;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<engine::DisplayChoices> display_;
    engine::Engine* engine_ = nullptr;
    bool ttf_ = false;
};

// A message box for a start that failed, where a desktop can show one; false when none can.
bool ShowStartupError(const std::string& message);

// Writes tightly packed RGBA rows as a PNG file.
bool WritePng(const std::filesystem::path& path, int width, int height, const unsigned char* rgba, std::string& error);

}  // namespace frontend
