/*
 * Gives the automation driver its window-side ops: sound and music reports, frame and CPU timing,
 * display settings, clipboard, screenshots and synthetic input. An op reads its arguments from the
 * request, acts through the Frontend, the engine or SDL, and fills the reply; a bad argument ends
 * it with engine::DriverError. Synthetic input is not handed to the game directly. It is built as
 * SDL events, pushed into SDL's own queue and read back by SdlInput::Pump, so it takes the path of
 * a real mouse and keyboard. The timing ops run the engine themselves and return only when the
 * frames or seconds asked for are done.
 */
#include "frontend/FrontendOps.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <array>

#include <rapidjson/document.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/driver/Driver.h"
#include "frontend/Frontend.h"
#include "frontend/SdlAudio.h"
#include "frontend/SdlInput.h"
#include "frontend/SdlRenderer.h"
#include "frontend/TextLayout.h"

namespace frontend {

namespace {

// Throws on an unknown name instead of returning a neutral key code, so a misspelt key in sdl_push
// ends the op before anything is pushed. SDL's codes for letters are their ASCII values, so "v"
// becomes 118, which is SDLK_v; a capital "V" is refused.
SDL_Keycode KeyNamed(const std::string& name) {
    if (name == "backspace") return SDLK_BACKSPACE;
    if (name == "return" || name == "enter") return SDLK_RETURN;
    if (name == "escape") return SDLK_ESCAPE;
    if (name == "space") return SDLK_SPACE;
    if (name == "tab") return SDLK_TAB;
    if (name == "left") return SDLK_LEFT;
    if (name == "right") return SDLK_RIGHT;
    if (name == "up") return SDLK_UP;
    if (name == "down") return SDLK_DOWN;
    if (name == "home") return SDLK_HOME;
    if (name == "end") return SDLK_END;
    if (name == "delete") return SDLK_DELETE;
    if (name == "insert") return SDLK_INSERT;
    // Letters, for the control shortcuts (typed text comes as "text" events).
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<SDL_Keycode>(name[0]);
    throw engine::DriverError(
        "unknown key \"" + name +
        "\" (backspace, return, escape, space, tab, left, right, up, down, home, end, delete, insert, a-z)");
}

// Builds one press or release. The state follows from the type, so the two cannot disagree.
SDL_Event Key(SDL_Window* window, Uint32 type, SDL_Keycode k, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    // SdlInput reads the modifiers from this field of the event, and pushing an event does not
    // change SDL's own modifier state. A shortcut such as ctrl+v therefore works only if the
    // letter's event carries the ctrl bit itself.
    e.key.keysym.mod = mod;
    return e;
}

// Takes x and y in window coordinates, not in the engine's reference units; callers convert first
// with SdlInput::ToWindow. The button is ignored for a motion event.
SDL_Event Mouse(SDL_Window* window, Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the same union, so just the one that fits
    // the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace

// The driver runs these lambdas long after this function has returned, and they hold a plain
// pointer to the Frontend. It must stay alive and in place for as long as the driver can still run
// an op.
void FrontendOps::Register(Frontend& frontend, engine::Driver& driver) {
    Frontend* f = &frontend;
    // What played went to this backend, not to the engine's own recorder: answer from here.
    driver.RegisterOp("sounds", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        // A negative start is raised to 0 because the cast to size_t below would turn -1 into a
        // huge index, and the loop would then return nothing. A start past the end is allowed and
        // gives an empty list.
        const std::int64_t since = std::max<std::int64_t>(0, req.Has("since") ? req.Int("since") : 0);
        const auto& all = f->AudioBackend().Recorder().Sounds();
        std::vector<std::string> out;
        for (std::size_t i = static_cast<std::size_t>(since); i < all.size(); ++i) out.push_back(all[i]);
        reply.Strings("sounds", out);
        // The caller passes "next" back as "since" to get only newer sounds. With 3 sounds
        // recorded and since 1, the reply holds entries 1 and 2 and next is 3.
        reply.Int("next", static_cast<std::int64_t>(all.size()));
    });
    driver.RegisterOp("music", [f](engine::DriverRequest&, engine::DriverReply& reply) {
        // SdlAudio tells the recorder of each call before it tries the mixer, so this state does
        // not depend on a working sound device.
        const auto m = f->AudioBackend().Recorder().Music();
        reply.Bool("playing", m.playing).Bool("paused", m.paused).Bool("muted", m.muted);
    });

    // Runs frames and tells what each cost the frame loop's thread in CPU time (render and
    // present included), for the frame-time benchmark of real screens. "redraw": true draws
    // every frame even when it equals the one shown (the cost of a busy screen).
    driver.RegisterOp("frame_times", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        const std::int64_t frames = req.Int("frames");
        // The upper bound also limits the buffer reserved below and the size of the reply, which
        // carries one number a frame.
        if (frames < 1 || frames > 100000) throw engine::DriverError("frames must be 1 to 100000");
        const bool redraw = req.Has("redraw") && req.Bool("redraw");
        std::vector<float> ms;
        ms.reserve(static_cast<std::size_t>(frames));
        int drawn = 0;
        for (std::int64_t i = 0; i < frames; ++i) {
            // Done before the first clock reading, so its own cost stays out of the frame's
            // figure.
            if (redraw) f->Renderer().Invalidate();
            timespec a{}, b{};
#ifdef __EMSCRIPTEN__
            // A page has no thread clock; its one thread does nothing else while the op runs.
            constexpr clockid_t kFrameClock = CLOCK_MONOTONIC;
#else
            // Thread CPU time leaves out time spent asleep, such as waiting for the display in
            // present, and work done on other threads.
            constexpr clockid_t kFrameClock = CLOCK_THREAD_CPUTIME_ID;
#endif
            clock_gettime(kFrameClock, &a);
            req.engine.Frame();
            clock_gettime(kFrameClock, &b);
            // The nanosecond difference may be negative and is made good by the seconds. From 1 s
            // 900000000 ns to 2 s 100000000 ns it is 1 - 0.8 = 0.2 s, so 200 ms.
            ms.push_back(static_cast<float>(
                (static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9) * 1e3));
            if (f->Renderer().LastStats().drawn) ++drawn;
        }
        reply.Floats("milliseconds", ms);
        reply.Int("drawn", drawn);
        // These counts describe the last frame alone, while "drawn" is summed over the whole run.
        // At least one frame has run by now, since frames is checked to be 1 or more.
        const auto& stats = f->Renderer().LastStats();
        reply.Int("objects", stats.objects)
            .Int("images", stats.images)
            .Int("labels", stats.labels)
            .Int("culled", stats.culled);
    });

    // The real-time loop for a spell, as a player's window runs it, and the share of one core
    // the process used meanwhile (every thread): what a screen left alone costs. "hidden": true
    // hides the window first, as a minimised one is, and shows it again after.
    driver.RegisterOp("idle_cpu", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        const double seconds = req.Number("seconds");
        // Written as a negated range so that NaN, which fails every comparison, is refused too. A
        // length above 0 also keeps the division by wall time meaningful.
        if (!(seconds > 0 && seconds <= 120)) throw engine::DriverError("seconds must be above 0, at most 120");
        const bool hidden = req.Has("hidden") && req.Bool("hidden");
        if (hidden) {
            SDL_HideWindow(f->Window().Window());
            // Handles the window event that hiding caused before the measurement starts, so its
            // cost is not counted as idle time.
            f->Input()->Pump();
        }
        rusage a{}, b{};
        getrusage(RUSAGE_SELF, &a);
        const auto start = std::chrono::steady_clock::now();
        req.engine.RunRealTimeFor(seconds);
        getrusage(RUSAGE_SELF, &b);
        // The real elapsed time is the divisor, not the seconds asked for, because the loop may
        // run somewhat longer than that.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (hidden) {
            SDL_ShowWindow(f->Window().Window());
            f->Input()->Pump();
        }
        // Adds the time in user code and in the kernel. Microseconds are summed separately and may
        // exceed one million, which does no harm once they are scaled to seconds.
        const auto cpu = [](const rusage& u) {
            return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
        };
        // 100 means one core fully busy: 0.3 s of CPU over 10 s of wall time gives 3. Several busy
        // threads can take it above 100.
        reply.Number("cpu_percent", 100 * (cpu(b) - cpu(a)) / wall).Number("seconds", wall);
        reply.String("renderer", f->Window().RendererName());
    });

    // What the window shows as Settings chose it; "textSize" and "highContrast" set them as
    // Settings does (kept for the next start), so every screen can be shot at every look.
    driver.RegisterOp("display", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        // Starts from the look in use, so a request that names only one of the two settings leaves
        // the other as it was.
        engine::DisplayLook look = f->Display().Look();
        if (req.Has("textSize")) look.textSize = static_cast<int>(req.Int("textSize"));
        if (req.Has("highContrast")) look.highContrast = req.Bool("highContrast");
        // A request with neither field is a pure query and must not store anything.
        if (req.Has("textSize") || req.Has("highContrast")) f->Display().SetLook(look);
        // Read back from the window, display and renderer after the change, so the reply tells
        // what is in force and not what was asked for.
        reply.Bool("fullscreen", f->Window().Fullscreen())
            .Int("textSize", f->Display().Look().textSize)
            .Number("textScale", f->Renderer().TextScale())
            .Bool("highContrast", f->Renderer().HighContrast());
    });

    // The Krutidev labels' decoder, on by default; off shows what such a label held before.
    driver.RegisterOp("krutidev_decoding", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        // Without "on" the op just reports the current state.
        if (req.Has("on")) f->Renderer().SetKrutidevDecoding(req.Bool("on"));
        reply.Bool("on", f->Renderer().KrutidevDecoding());
    });

    // The desktop's clipboard, as another program would fill it before a paste.
    driver.RegisterOp("clipboard", [](engine::DriverRequest& req, engine::DriverReply& reply) {
        if (req.Has("text") && SDL_SetClipboardText(req.String("text").c_str()) != 0)
            throw engine::DriverError(std::string("the clipboard refused the text: ") + SDL_GetError());
        if (req.Has("selection") && SDL_SetPrimarySelectionText(req.String("selection").c_str()) != 0)
            throw engine::DriverError(std::string("the selection refused the text: ") + SDL_GetError());
        // Read after any change above, so the reply shows what the clipboard really holds. SDL
        // allocates this string and the caller must release it with SDL_free.
        char* text = SDL_GetClipboardText();
        reply.String("text", text != nullptr ? text : "");
        SDL_free(text);
    });

    // Where an object stands in the window, as a tool that clicks the window needs it.
    driver.pageRect = [f](float x, float y, float w, float h) {
        // Uses the input viewport, the same one SdlInput maps mouse positions with, so a click at
        // the returned place lands on the object. The screenshot op reports its size from the
        // output viewport instead.
        const PixelRect p = f->Window().InputViewport().ToPixels(x, y, w, h);
        return std::array<float, 4>{p.x, p.y, p.w, p.h};
    };

    driver.RegisterOp("screenshot", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        const std::string path = req.String("path");
        std::string error;
        // On failure the reason comes back in error and is passed on to the caller as the op's own
        // error.
        if (!f->Screenshot(req.engine.MainScreen(), path, error)) throw engine::DriverError(error);
        const Viewport v = f->Window().OutputViewport();
        reply.String("path", path).Int("width", v.PixelWidth()).Int("height", v.PixelHeight());
    });

    // Real SDL events into SDL's own queue: the window's event handling reads them after the
    // next frame, exactly as it reads a person's mouse and keyboard.
    driver.RegisterOp("sdl_push", [f](engine::DriverRequest& req, engine::DriverReply& reply) {
        const rapidjson::Value& events = req.Value("events");
        if (!events.IsArray()) throw engine::DriverError("events must be an array");
        // Every event is checked before any is pushed, so a bad list changes nothing.
        std::vector<SDL_Event> queue;
        // Counts entries of the request, not SDL events: a "click" adds 1 here though it queues
        // three events, and a "text" of five characters also adds 1.
        int pushed = 0;
        for (const auto& ev : events.GetArray()) {
            if (!ev.IsObject() || !ev.HasMember("type") || !ev["type"].IsString())
                throw engine::DriverError("every event needs a \"type\"");
            const std::string type = ev["type"].GetString();
            // Finds the point an event aims at, either the centre of the target's screen rectangle
            // or the given pair, both in reference units, and converts it to window coordinates.
            // This happens while the list is being checked, before any event is pushed. If an
            // earlier click in the same list makes a target move, the later event still goes to
            // its old place.
            auto at = [&](int& x, int& y) {
                engine::Vec2 p;
                // A "target" string wins when both are given; "at" is then not looked at.
                if (ev.HasMember("target") && ev["target"].IsString()) {
                    engine::GameObject& o = engine::Driver::Resolve(req.engine, ev["target"].GetString());
                    p = o.rect.ScreenRect().Center();
                } else if (ev.HasMember("at") && ev["at"].IsArray() && ev["at"].Size() == 2 && ev["at"][0].IsNumber() &&
                           ev["at"][1].IsNumber()) {
                    p = {ev["at"][0].GetFloat(), ev["at"][1].GetFloat()};
                } else {
                    throw engine::DriverError(type + " needs \"target\" or \"at\":[x,y]");
                }
                f->Input()->ToWindow(p, x, y);
            };
            if (type == "click" || type == "mousedown" || type == "mouseup" || type == "mousemove") {
                int x = 0, y = 0;
                at(x, y);
                SDL_Window* w = f->Window().Window();
                // The three tests share the work: "click" passes all of them and gives motion,
                // press and release in that order, while each other type passes one. The motion
                // comes first so that the pointer is already in place when the button goes down.
                if (type == "click" || type == "mousemove") queue.push_back(Mouse(w, SDL_MOUSEMOTION, x, y));
                if (type == "click" || type == "mousedown") queue.push_back(Mouse(w, SDL_MOUSEBUTTONDOWN, x, y));
                if (type == "click" || type == "mouseup") queue.push_back(Mouse(w, SDL_MOUSEBUTTONUP, x, y));
            } else if (type == "middleclick") {
                int x = 0, y = 0;
                at(x, y);
                SDL_Window* w = f->Window().Window();
                // SdlInput pastes on the middle button's press and ignores its release, but the
                // release is sent too, as a real mouse would.
                queue.push_back(Mouse(w, SDL_MOUSEMOTION, x, y));
                queue.push_back(Mouse(w, SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_MIDDLE));
                queue.push_back(Mouse(w, SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_MIDDLE));
            } else if (type == "wheel") {
                if (!ev.HasMember("dy") || !ev["dy"].IsNumber())
                    throw engine::DriverError("wheel needs \"dy\" (notches, up positive)");
                SDL_Window* w = f->Window().Window();
                // The place is optional. Without it the wheel turns wherever the pointer was left;
                // with it a motion goes first, because a wheel event carries no target of its own
                // here.
                if (ev.HasMember("target") || ev.HasMember("at")) {
                    int x = 0, y = 0;
                    at(x, y);
                    queue.push_back(Mouse(w, SDL_MOUSEMOTION, x, y));
                }
                SDL_Event e{};
                e.type = SDL_MOUSEWHEEL;
                e.wheel.windowID = SDL_GetWindowID(w);
                e.wheel.y = ev["dy"].GetInt();
                // With the normal direction a positive y scrolls up, which is the meaning the
                // error text above gives to "dy".
                e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                queue.push_back(e);
            } else if (type == "text") {
                if (!ev.HasMember("text") || !ev["text"].IsString()) throw engine::DriverError("text needs \"text\"");
                // One code point an event, as a keyboard delivers them.
                for (char32_t c : TextLayout::Decode(ev["text"].GetString())) {
                    SDL_Event e{};
                    e.type = SDL_TEXTINPUT;
                    e.text.windowID = SDL_GetWindowID(f->Window().Window());
                    const std::string utf8 = TextLayout::Encode(std::u32string(1, c));
                    // SDL's text field holds 32 bytes, and one code point takes at most 4 in UTF-8
                    // plus the end mark, so nothing is cut off.
                    SDL_strlcpy(e.text.text, utf8.c_str(), sizeof(e.text.text));
                    queue.push_back(e);
                }
            } else if (type == "key") {
                if (!ev.HasMember("key") || !ev["key"].IsString()) throw engine::DriverError("key needs \"key\"");
                const SDL_Keycode k = KeyNamed(ev["key"].GetString());
                // Modifiers as a keyboard sends them: the modifier key goes down first and up last.
                std::vector<SDL_Keycode> held;
                // The full set of modifiers, carried by the main key's own press and release. The
                // variable down further on holds only those pressed so far.
                Uint16 mod = KMOD_NONE;
                if (ev.HasMember("mod")) {
                    if (!ev["mod"].IsArray())
                        throw engine::DriverError("mod must be an array of \"ctrl\" and \"shift\"");
                    for (const auto& m : ev["mod"].GetArray()) {
                        // An entry that is not a string becomes an empty name, which matches
                        // neither modifier and so ends in the error below.
                        const std::string name = m.IsString() ? m.GetString() : "";
                        if (name == "ctrl") {
                            held.push_back(SDLK_LCTRL);
                            mod |= KMOD_LCTRL;
                        } else if (name == "shift") {
                            held.push_back(SDLK_LSHIFT);
                            mod |= KMOD_LSHIFT;
                        } else {
                            throw engine::DriverError("unknown modifier \"" + name + "\" (ctrl or shift)");
                        }
                    }
                }
                SDL_Window* w = f->Window().Window();
                // Follows the modifiers held at each step. For ctrl and shift with "v": ctrl goes
                // down with ctrl set, shift goes down with both, "v" is pressed and released with
                // both, shift comes up with ctrl left, and ctrl comes up with none.
                Uint16 down = KMOD_NONE;
                for (SDL_Keycode h : held) {
                    down |= h == SDLK_LCTRL ? KMOD_LCTRL : KMOD_LSHIFT;
                    queue.push_back(Key(w, SDL_KEYDOWN, h, down));
                }
                queue.push_back(Key(w, SDL_KEYDOWN, k, mod));
                queue.push_back(Key(w, SDL_KEYUP, k, mod));
                for (auto h = held.rbegin(); h != held.rend(); ++h) {
                    // The bit is cleared before the event is built, so a modifier's release no
                    // longer lists that modifier as held. The cast brings the inverted mask,
                    // widened to int by ~, back to 16 bits.
                    down &= static_cast<Uint16>(~(*h == SDLK_LCTRL ? KMOD_LCTRL : KMOD_LSHIFT));
                    queue.push_back(Key(w, SDL_KEYUP, *h, down));
                }
            } else {
                throw engine::DriverError("unknown event type \"" + type +
                                          "\" (click, middleclick, mousedown, mouseup, mousemove, wheel, text, key)");
            }
            ++pushed;
        }
        // SDL copies each event, so the vector may go when the op ends. A refusal here, for
        // example because SDL's queue is full, leaves the events before it in the queue.
        for (SDL_Event& e : queue) {
            if (SDL_PushEvent(&e) < 0)
                throw engine::DriverError(std::string("SDL refused an event: ") + SDL_GetError());
        }
        reply.Int("pushed", pushed);
    });
}

}  // namespace frontend
