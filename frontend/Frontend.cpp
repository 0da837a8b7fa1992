/*
 * Builds the windowed front end in dependency order, wires it to an engine, and takes it apart in
 * reverse. Open makes the window, fonts, audio, renderer and display choices, and gives back null
 * with the error text if the window, SDL_ttf or the fonts fail. Attach comes later, once an engine
 * exists: it creates the input and installs callbacks that capture this object, so the engine must
 * not use them after it is destroyed. Screenshot and the startup message box stand beside that
 * path.
 */
#include "frontend/Frontend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "frontend/FontSet.h"
#include "frontend/SdlAudio.h"
#include "frontend/SdlInput.h"
#include "frontend/SdlRenderer.h"
#include "frontend/TextLayout.h"

namespace frontend {

bool ShowStartupError(const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vandrel cannot start", message.c_str(), nullptr) == 0)
        return true;
    std::fprintf(stderr, "vandrel: no message box could be shown (%s)\n", SDL_GetError());
    return false;
}

bool WritePng(const std::filesystem::path& path, int width, int height, const unsigned char* rgba, std::string& error) {
    // The surface borrows the caller's pixels instead of copying them, so rgba must stay valid
    // until the surface is freed. The cast is only for SDL's non-const parameter; saving reads the
    // pixels. A row is width * 4 bytes, with no padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        error = std::string("cannot wrap the frame: ") + SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

namespace {
// The window's own display choices: fullscreen is the window's state, the look the renderer's.
class WindowDisplay final : public engine::DisplayChoices {
public:
    WindowDisplay(std::filesystem::path file, SdlWindow& window, SdlRenderer& renderer)
        : DisplayChoices(std::move(file)), window_(window), renderer_(renderer) {
        WindowDisplay::Apply(Look());
    }
    bool Fullscreen() const override { return window_.Fullscreen(); }
    void SetFullscreen(bool on) override {
        // The window offers only a toggle, so asking for the state it already has must do nothing,
        // or it would flip the wrong way.
        if (on != window_.Fullscreen()) window_.ToggleFullscreen();
    }

protected:
    void Apply(const engine::DisplayLook& look) override { renderer_.SetLook(look.textSize, look.highContrast); }

private:
    SdlWindow& window_;
    SdlRenderer& renderer_;
};
}  // namespace

std::unique_ptr<Frontend> Frontend::Open(const FrontendOptions& options, std::string& error) {
    std::unique_ptr<Frontend> f(new Frontend());
    WindowOptions windowOptions = options.window;
    // VANDREL_WINDOW_SIZE=WxH fixes the window's size (screenshots, benchmarks).
    if (const char* size = std::getenv("VANDREL_WINDOW_SIZE"); size && windowOptions.width <= 0) {
        int w = 0, h = 0;
        // Both numbers must parse and be in range, or neither is used: "800x600" is taken,
        // "80x600" is ignored because 80 is below 90.
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 90 && h >= 160 && w <= 8192 && h <= 8192) {
            windowOptions.width = w;
            windowOptions.height = h;
        }
    }
    // SDL_RENDER_DRIVER=software means the CPU all the way down (benchmarks under Xvfb).
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && windowOptions.renderDriver.empty()) {
        windowOptions.renderDriver = driver;
    }
    f->window_ = SdlWindow::Open(windowOptions, error);
    if (!f->window_) return nullptr;
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return nullptr;
    }
    // Set only after TTF_Init succeeds, so the destructor, which also runs on the early returns
    // here, calls TTF_Quit only when it is due.
    f->ttf_ = true;
    f->fonts_ = FontSet::Open(options.assets / "fonts", error);
    if (!f->fonts_) return nullptr;
    f->audio_ = std::make_unique<SdlAudio>(options.assets / "sounds");
    f->renderer_ = std::make_unique<SdlRenderer>(*f->window_, *f->fonts_);
    f->display_ = std::make_unique<WindowDisplay>(options.displayFile, *f->window_, *f->renderer_);
    return f;
}

// The engine must be gone first: its audio sources tell this backend when they go.
Frontend::~Frontend() {
    // Users go before what they refer to: the display choices hold the renderer and window, and
    // fonts must close before TTF_Quit.
    display_.reset();
    input_.reset();
    renderer_.reset();
    audio_.reset();
    fonts_.reset();
    if (ttf_) TTF_Quit();
    window_.reset();
}

engine::AudioBackend& Frontend::Audio() { return *audio_; }

void Frontend::Attach(engine::Engine& engine) {
    engine_ = &engine;
    input_ = std::make_unique<SdlInput>(*window_, engine);
    renderer_->afterPresent = [this] { input_->Pump(); };
    input_->onWindowEvent = [this] { renderer_->Invalidate(); };
    engine.SetRenderer(renderer_.get());
    engine.unseen = [this] { return window_->Unseen(); };
    engine.waitUntil = [this](std::chrono::steady_clock::time_point until) {
        // Seen, the frame rate holds; unseen, any event (shown again, a key) ends the wait early.
        if (!window_->Unseen()) {
            std::this_thread::sleep_until(until);
            return;
        }
        // SDL's own wait returns at once while its queue holds a pump's mark: look every 20 ms.
        while (std::chrono::steady_clock::now() < until) {
            SDL_PumpEvents();
            // This only peeks, so the event that ends the wait stays queued for the next input
            // pump.
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
            // Sleeps the shorter of 20 ms and the time left: a 50 ms wait goes 20, 20, 10.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(20), until - std::chrono::steady_clock::now()));
        }
    };
}

bool Frontend::Screenshot(const engine::Screen& screen, const std::filesystem::path& path, std::string& error) {
    renderer_->Draw(screen);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // Pixels are read before Present, since SDL leaves the back buffer undefined afterwards. A
    // failed read skips the write and keeps its own error; the frame is presented either way.
    const bool ok = window_->ReadPixels(rgba, w, h, error) && WritePng(path, w, h, rgba.data(), error);
    renderer_->Present();
    return ok;
}

}  // namespace frontend
