/*
 * Opens the game's window with an SDL renderer, remembers where the window stood, and reports its
 * size and pixels. Open picks the display, the place and the renderer in that order, and either
 * returns a ready window or null with an error text. A saved WindowPlace is read by Load, used by
 * Open only if it still lies on a display, and produced again by Place for Save. The windowed
 * rectangle is kept aside while the window is full screen, so that ToggleFullscreen and Place can
 * return to it.
 */
#include "frontend/SdlWindow.h"

#include "engine/services/AtomicFile.h"

#include <SDL2/SDL.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace frontend {

void SdlWindow::FitToDisplay(int usableWidth, int usableHeight, int& width, int& height) {
    // Leave room for the title bar and task bar; keep the 9:16 shape.
    const float h = static_cast<float>(usableHeight) * 0.92f;
    const float w = static_cast<float>(usableWidth) * 0.92f;
    // The tighter side decides. With a 9:16 reference, 1920x1080 usable gives 993.6 in height, so
    // the window becomes 559x994.
    const float scale = std::min(w / Viewport::referenceWidth, h / Viewport::referenceHeight);
    width = std::max(180, static_cast<int>(std::lround(Viewport::referenceWidth * scale)));
    height = std::max(320, static_cast<int>(std::lround(Viewport::referenceHeight * scale)));
}

std::optional<WindowPlace> WindowPlace::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // Text that fails to parse leaves the document null, so a broken file ends here just like a
    // missing one.
    if (!doc.IsObject()) return std::nullopt;
    WindowPlace place;
    for (auto [key, target] : {std::pair{"x", &place.x}, std::pair{"y", &place.y}, std::pair{"width", &place.width},
                               std::pair{"height", &place.height}}) {
        // IsInt also turns away fractions and numbers beyond int, on which GetInt would not be
        // valid.
        if (!doc.HasMember(key) || !doc[key].IsInt()) return std::nullopt;
        *target = doc[key].GetInt();
    }
    // Optional, unlike the four numbers: without it the place keeps its default.
    if (doc.HasMember("fullscreen") && doc["fullscreen"].IsBool()) place.fullscreen = doc["fullscreen"].GetBool();
    // A size no window of ours can have is a broken file, not a place.
    if (place.width < 180 || place.height < 320 || place.width > 16384 || place.height > 16384) return std::nullopt;
    // Negative positions are allowed, since a monitor left of or above the main one has them.
    if (std::abs(place.x) > 65536 || std::abs(place.y) > 65536) return std::nullopt;
    return place;
}

bool WindowPlace::Save(const std::filesystem::path& file) const {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> w(text);
    w.StartObject();
    w.Key("x"), w.Int(x), w.Key("y"), w.Int(y), w.Key("width"), w.Int(width), w.Key("height"), w.Int(height);
    w.Key("fullscreen"), w.Bool(fullscreen);
    w.EndObject();
    std::error_code ec;
    // With an error code this does not throw; the result reported is that of the write alone.
    std::filesystem::create_directories(file.parent_path(), ec);
    // A crash mid-write leaves the old place, not half a file.
    return engine::AtomicFile::Write(file, std::string(text.GetString()) + "\n");
}

namespace {
// Whether some of the rectangle lies on a display now attached: a monitor may have gone since.
bool OnSomeDisplay(const WindowPlace& p) {
    const SDL_Rect window{p.x, p.y, p.width, p.height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{}, shared{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &shared) == SDL_TRUE &&
            shared.w >= 64 && shared.h >= 64)
            return true;
    }
    return false;
}
}  // namespace

// Needs a renderer already created, because the answer comes from its live GL context. Renderers
// that are not OpenGL, and failed queries, give false, which keeps the renderer as it is.
bool SdlWindow::IsSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    const std::string name = info.name;
    // A prefix test, so that SDL's "opengles" and "opengles2" renderers pass too.
    if (name.rfind("opengl", 0) != 0) return false;
    // The renderer made its context current; glGetString(GL_RENDERER) names what draws.
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = get(kGlRenderer);
    if (text == nullptr) return false;
    return IsSoftwareRasteriserName(reinterpret_cast<const char*>(text));
}

bool SdlWindow::HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ignored;
    // A missing directory yields an empty range through the error code, so the loop is just
    // skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ignored);
#else
    // Elsewhere a GPU is assumed, so Open tries the accelerated renderer first.
    return true;
#endif
}

// Matches anywhere in the text and ignores case, as drivers add versions and other details around
// the name.
bool SdlWindow::IsSoftwareRasteriserName(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader", "lavapipe"}) {
        if (lower.find(cpu) != std::string::npos) return true;
    }
    return false;
}

// Covers only minimised and hidden windows; one merely behind others still counts as seen.
bool SdlWindow::Unseen() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // Touch arrives as touch; the mouse must not pose as a finger as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Textures take their filtering from this hint when they are created, so it has to be set
    // before any exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!options.renderDriver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderDriver.c_str());
    // Software means the CPU all the way, not a GPU surface under SDL's software renderer.
    if (options.renderDriver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__linux__) && !defined(__ANDROID__)
    // A variable set to an empty string counts as unset.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drawing off screen when it finds no display; a player would see nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    // An off-screen driver is accepted only when the environment asks for that very one, as an
    // automated run may do.
    if ((driver == "offscreen" || driver == "dummy") && (wanted == nullptr || driver != wanted)) {
        // No SdlWindow exists yet whose destructor would undo the init, so it is undone by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display (only SDL's " + driver + " driver is available)";
        return nullptr;
    }
    // From here on, every early return releases the window, the renderer and the subsystems
    // through the destructor.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    int width = options.width, height = options.height;
    // One missing dimension is enough for both to be worked out from the display.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        FitToDisplay(usable.w, usable.h, width, height);
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // A place on no attached display is dropped whole, its size and full-screen state included.
    const bool placed = options.place && OnSomeDisplay(*options.place);
    if (placed) {
        x = options.place->x;
        y = options.place->y;
        width = options.place->width;
        height = options.place->height;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // The window is still created with its windowed size, which is what leaving full screen goes
    // back to.
    if (placed && options.place->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (w->window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    // The centring constant is a marker and not a coordinate, so 0 stands in for it;
    // ToggleFullscreen stores the real place before it goes full screen.
    w->windowed_ =
        WindowPlace{x == SDL_WINDOWPOS_CENTERED ? 0 : x, y == SDL_WINDOWPOS_CENTERED ? 0 : y, width, height, false};
    // Without a GPU device OpenGL can only be drawn by the CPU: go straight to the software
    // renderer rather than paying for a GL context only to find that out.
    const bool cpuOnly = options.renderDriver.empty() && !HasGpuDevice();
    // Must precede the renderer's creation, or SDL could still put a GPU surface under its
    // software renderer.
    if (cpuOnly) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 rflags = options.renderDriver == "software" || cpuOnly ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    rflags |= SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
    if (w->renderer_ == nullptr) {
        // The second try drops the acceleration and vsync demands, which may be what failed.
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (w->renderer_ == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // OpenGL drawn by the CPU (Mesa's llvmpipe and kin) costs several times SDL's own software
    // renderer, which also keeps its frame between presents; a chosen driver stands.
    if (options.renderDriver.empty() && IsSoftwareRasteriser(w->renderer_)) {
        // The old renderer has to go first, as SDL allows a window only one.
        SDL_DestroyRenderer(w->renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (w->renderer_ == nullptr) {
            error = std::string("cannot create a renderer: ") + SDL_GetError();
            return nullptr;
        }
    }
    // This is state of the renderer, so it is set once the final one is chosen. SDL's default
    // would overwrite pixels instead of mixing in translucent fills.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it is destroyed before it.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    // SDL counts subsystem inits, so this balances the one made in Open.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::Fullscreen() const {
    // The desktop flag is made of several bits, one of them shared with exclusive full screen, so
    // the whole mask is compared.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// In full screen the live geometry is the display's, so the stored windowed rectangle is returned
// with the flag set.
WindowPlace SdlWindow::Place() const {
    if (Fullscreen()) {
        WindowPlace place = windowed_;
        place.fullscreen = true;
        return place;
    }
    WindowPlace place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    // The position SDL reports is the drawing area's; a window is placed by its frame, so the
    // title bar would push it down a little at every start.
    int top = 0, left = 0, bottom = 0, right = 0;
    // With a 30 pixel title bar, a drawing area at y = 130 gives a place at y = 100. Where borders
    // cannot be read, the reported position stands.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        place.x -= left;
        place.y -= top;
    }
    return place;
}

void SdlWindow::ToggleFullscreen() {
    if (Fullscreen()) {
        // Full screen is left first, so that the position and size apply to the ordinary window.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        return;
    }
    // Has to come before the switch: once full screen, Place would only hand back the old
    // windowed_.
    windowed_ = Place();  // to come back to
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) return "unknown";
    return info.name;
}

// Measured in pixels, for drawing. On a high-DPI display a 540x960 window may have a 1080x1920
// output; the window size serves only when the output cannot be read.
Viewport SdlWindow::OutputViewport() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return Viewport(w, h);
}

// Measured in window units, the ones SDL's mouse events use, so clicks map correctly even where
// the output has more pixels.
Viewport SdlWindow::InputViewport() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Viewport(w, h);
}

// Call it after drawing and before presenting, since a present may leave the back buffer
// undefined. Rows come top down and tightly packed, four bytes per pixel in the order R, G, B, A.
bool SdlWindow::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        error = std::string("no frame to read: ") + SDL_GetError();
        return false;
    }
    // Widened before multiplying, so that the byte count cannot overflow int.
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace frontend
