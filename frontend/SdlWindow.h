#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;

namespace frontend {

// A window's place on the desktop: position and size in window coordinates, and whether it
// filled the screen.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;

    // Read from and written to the player's config folder; a missing or broken file is no place.
    static std::optional<WindowPlace> Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;
};

struct WindowOptions {
    std::string title = "Vandrel";
    // Zero: the reference screen scaled to fit the display's usable area.
    int width = 0;
    int height = 0;
    bool hidden = false;
    bool vsync = true;
    // Empty: SDL's choice (accelerated when there is one, else software), and software where
    // the accelerated one is OpenGL drawn by the CPU.
    std::string renderDriver;
    // Where the window was when the player last closed it; without one, centred.
    std::optional<WindowPlace> place;
};

// The game's one window and its renderer. Portrait, resizable, high-DPI aware; the reference
// screen is letter-boxed into whatever size the player gives it.
class SdlWindow {
public:
    // Null with `error` set when there is no display or no renderer; the caller decides to run
    // without a window.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    std::string RendererName() const;

    // Drawing area in renderer pixels (larger than the window on high-DPI screens).
    Viewport OutputViewport() const;
    // The same area in window coordinates, where mouse and touch positions arrive.
    Viewport InputViewport() const;

    // The frame drawn so far (before it is presented), as tightly packed RGBA rows.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) const;

    // Where the window is now, to open there next time (the size before it went fullscreen).
    WindowPlace Place() const;
    // F11 and Alt+Enter: the whole screen, or back to the window it was.
    void ToggleFullscreen();
    bool Fullscreen() const;

    // Minimised or hidden: nothing of it is seen.
    bool Unseen() const;

    // GL_RENDERER texts of OpenGL drawn by the CPU.
    static bool IsSoftwareRasteriserName(const std::string& glRenderer);

    // Picks a size for the reference screen on a display of this usable size.
    static void FitToDisplay(int usableWidth, int usableHeight, int& width, int& height);

private:
    SdlWindow() = default;
    static bool IsSoftwareRasteriser(SDL_Renderer* renderer);
    // A DRM render node or NVIDIA's device: something other than the CPU may draw OpenGL.
    static bool HasGpuDevice();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    WindowPlace windowed_;  // the window's place before it filled the screen
};

}  // namespace frontend
