/*
 * Turns SDL events into the engine's pointer, key and text input. Pump first replays the events
 * held back by the previous call, then drains SDL's queue through Handle, and at the end brings
 * the focus and SDL's text input up to date. Left-button and touch input is only queued for the
 * engine, while text and editing keys act at once on the focused InputField. A queued click may
 * still move the focus, so text and keys after it wait in deferred_ until the next Pump, and the
 * engine has to process its input in between.
 */
#include "frontend/SdlInput.h"

#include <SDL2/SDL.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "frontend/SdlWindow.h"

namespace frontend {

SdlInput::SdlInput(SdlWindow& window, engine::Engine& engine) : window_(window), engine_(engine) {}

// The reverse of the conversion in Handle. It rounds to the nearest whole number because SDL's
// mouse events carry integers, so 10.6 becomes 11.
void SdlInput::ToWindow(engine::Vec2 reference, int& x, int& y) const {
    const Viewport v = window_.InputViewport();
    const PixelRect p = v.ToPixels(reference.x, reference.y, 0, 0);
    x = static_cast<int>(std::lround(p.x));
    y = static_cast<int>(std::lround(p.y));
}

// Gives null unless the selected object is active and has an interactable InputField. Callers ask
// again for each event instead of keeping the pointer, since handling one event can change the
// focus.
engine::InputField* SdlInput::FocusedField() const {
    engine::GameObject* o = engine_.Events().currentSelectedGameObject;
    if (o == nullptr || !o->ActiveInHierarchy()) return nullptr;
    engine::InputField* f = o->GetComponent<engine::InputField>();
    return f != nullptr && f->IsInteractable() ? f : nullptr;
}

void SdlInput::UpdateTextInput() {
    // On a phone this is what brings the keyboard up.
    const bool want = FocusedField() != nullptr;
    // SDL is told only when the wanted state changes, not on each pump.
    if (want == textInputOn_) return;
    textInputOn_ = want;
    if (want) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlInput::ApplyText(const std::string& utf8) {
    engine::InputField* f = FocusedField();
    if (f == nullptr || utf8.empty()) return;
    // The field drops what its content type refuses (control characters always).
    f->Insert(utf8);
}

namespace {
// SDL hands out clipboard text that the caller frees.
std::string TakeSdlText(char* text) {
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
}
}  // namespace

// Returns true when the field took the key, and Handle then keeps it from the game. Ctrl+C with
// nothing selected still counts as taken. The order of the tests matters: shift+Delete means cut
// and must be matched before plain Delete, as ctrl+Insert and shift+Insert are matched by their
// modifiers.
bool SdlInput::EditKey(const SDL_KeyboardEvent& key) {
    engine::InputField* f = FocusedField();
    if (f == nullptr) return false;
    const SDL_Keycode k = key.keysym.sym;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if ((ctrl && k == SDLK_v) || (shift && k == SDLK_INSERT)) {
        if (SDL_HasClipboardText() == SDL_TRUE) f->Insert(TakeSdlText(SDL_GetClipboardText()));
    } else if (ctrl && (k == SDLK_c || k == SDLK_INSERT)) {
        if (f->HasSelection()) SDL_SetClipboardText(f->SelectedText().c_str());
    } else if ((ctrl && k == SDLK_x) || (shift && k == SDLK_DELETE)) {
        if (f->HasSelection()) {
            // The text is copied out first, while the selection still exists.
            SDL_SetClipboardText(f->SelectedText().c_str());
            f->Insert("");
        }
    } else if (ctrl && k == SDLK_a) {
        f->SelectAll();
    } else if (k == SDLK_LEFT) {
        f->MoveCaret(-1, shift);
    } else if (k == SDLK_RIGHT) {
        f->MoveCaret(1, shift);
    } else if (k == SDLK_HOME) {
        f->MoveHome(shift);
    } else if (k == SDLK_END) {
        f->MoveEnd(shift);
    } else if (k == SDLK_BACKSPACE) {
        f->DeleteBackward();
    } else if (k == SDLK_DELETE) {
        f->DeleteForward();
    } else {
        return false;
    }
    return true;
}

// Pastes into the field under the pointer, even if another one had the focus. It does nothing
// unless the pointer handler found there is an interactable InputField.
void SdlInput::PasteSelectionAt(engine::Vec2 reference) {
    engine::GameObject* hit = engine_.Events().HitTest(engine_.MainScreen(), reference);
    engine::PointerHandler* h = engine::EventSystem::HandlerFor(hit);
    auto* f = h != nullptr ? dynamic_cast<engine::InputField*>(h) : nullptr;
    if (f == nullptr || !f->IsInteractable()) return;
    engine_.Events().SetSelectedGameObject(f->gameObject);
    // The desktop's primary selection where there is one, else the clipboard.
    std::string text =
        SDL_HasPrimarySelectionText() == SDL_TRUE ? TakeSdlText(SDL_GetPrimarySelectionText()) : std::string();
    // Also reached when a primary selection exists but is empty.
    if (text.empty() && SDL_HasClipboardText() == SDL_TRUE) text = TakeSdlText(SDL_GetClipboardText());
    f->Insert(text);
}

void SdlInput::Pump() {
    pointerQueued_ = false;
    std::vector<SDL_Event> waiting;
    // Handle may add to deferred_, so the held events are moved to a local list before the loop.
    // They go ahead of SDL's queue to keep the order of typing, and since pointerQueued_ was just
    // reset and the list holds only text and keys, none is held back a second time.
    waiting.swap(deferred_);
    for (const SDL_Event& e : waiting) Handle(e);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Handle(e);
    TrackFocus();
    UpdateTextInput();
}

namespace {
// Searches the tree for an object by address alone and never looks inside wanted, which may
// already have been destroyed. An object waiting for destruction counts as gone.
engine::GameObject* FindLive(engine::GameObject& o, const engine::GameObject* wanted) {
    if (&o == wanted) return o.PendingDestroy() ? nullptr : &o;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        if (engine::GameObject* hit = FindLive(*o.GetChild(i), wanted)) return hit;
    }
    return nullptr;
}
}  // namespace

void SdlInput::TrackFocus() {
    // Focus leaving a field ends its edit, as Return does.
    const engine::GameObject* now = engine_.Events().currentSelectedGameObject;
    // When the selection goes from field A to field B, A gets EndEdit here and B becomes editing_
    // below. The old pointer is looked up in the live tree first because A may have vanished with
    // its screen.
    if (editing_ != nullptr && now != editing_) {
        if (engine::GameObject* old = FindLive(engine_.MainScreen().Root(), editing_)) {
            if (engine::InputField* f = old->GetComponent<engine::InputField>()) f->EndEdit();
        }
        // Cleared even if the object was not found, so a dead address is not kept.
        editing_ = nullptr;
    }
    if (FocusedField() != nullptr) editing_ = now;
}

void SdlInput::Handle(const SDL_Event& e) {
    const Viewport v = window_.InputViewport();
    auto reference = [&](float px, float py) {
        engine::Vec2 p;
        v.ToReference(px, py, p.x, p.y);
        return p;
    };
    // True when a press or release was queued earlier in this pump; plain moves do not count. If a
    // click on a field and the letter "a" arrive together, the "a" is deferred, so it reaches the
    // field that the click selects and not the one focused before.
    const bool afterPointer = pointerQueued_;
    switch (e.type) {
        case SDL_QUIT:
            engine_.Quit();
            break;
        case SDL_WINDOWEVENT:
            if (onWindowEvent) onWindowEvent();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_MIDDLE) {
                lastPosition_ = reference(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // Acts at once and selects the field itself, so text that follows needs no
                // deferring.
                PasteSelectionAt(lastPosition_);
                break;
            }
            // SDL also reports touches as mouse events under this id. The finger cases below
            // handle those, and without the test one tap would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // While this is set, a finger that comes down is not taken as the pointer.
            mouseHeld_ = true;
            lastPosition_ = reference(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            engine::Input::QueuePointerDown(lastPosition_);
            pointerQueued_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseHeld_ = false;
            lastPosition_ = reference(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            engine::Input::QueuePointerUp(lastPosition_);
            pointerQueued_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            lastPosition_ = reference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            engine::Input::QueuePointerMove(lastPosition_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only the first finger is the pointer; others are ignored until it lifts.
            if (e.type == SDL_FINGERDOWN && finger_ < 0 && !mouseHeld_) finger_ = e.tfinger.fingerId;
            // With finger 5 as the pointer, events of finger 7 end here.
            if (e.tfinger.fingerId != finger_) break;
            // SDL gives touch positions as fractions from 0 to 1, so they are scaled to pixels
            // first: 0.5 on a viewport 800 wide is 400.
            const engine::Vec2 p = reference(e.tfinger.x * static_cast<float>(v.PixelWidth()),
                                             e.tfinger.y * static_cast<float>(v.PixelHeight()));
            if (e.type == SDL_FINGERDOWN) {
                engine::Input::QueuePointerDown(p);
                pointerQueued_ = true;
            } else if (e.type == SDL_FINGERUP) {
                engine::Input::QueuePointerUp(p);
                pointerQueued_ = true;
                // Frees the pointer for the next finger that comes down.
                finger_ = -1;
            } else {
                engine::Input::QueuePointerMove(p);
            }
            lastPosition_ = p;
            break;
        }
        case SDL_MOUSEWHEEL: {
            // The event system scrolls what lies under the pointer.
            engine::Input::QueueScroll(engine::Vec2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_TEXTINPUT:
            if (afterPointer) {
                deferred_.push_back(e);
                break;
            }
            ApplyText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (afterPointer) {
                deferred_.push_back(e);
                break;
            }
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            // The desktop's own keys for filling the screen; the game never sees them.
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                // Holding the key toggles once, since repeats are ignored; repeats and the release
                // are still swallowed by the break.
                if (down && e.key.repeat == 0) window_.ToggleFullscreen();
                break;
            }
            // Passes a key to the game without its repeats, so a held key is one press. EditKey
            // runs before this and does see repeats, which is why a held Backspace goes on
            // deleting.
            auto queue = [&](engine::Key key) {
                if (e.key.repeat == 0) down ? engine::Input::QueueKeyDown(key) : engine::Input::QueueKeyUp(key);
            };
            // Just the press is offered to the field. A release goes on to the game's queue even
            // if the field took the press.
            if (down && EditKey(e.key)) break;
            // SDLK_AC_BACK is Android's back button, which acts as Escape.
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                queue(engine::Key::Escape);
            } else if (k == SDLK_SPACE) {
                // In a field a space is text (it arrives as text input), not the game's key.
                if (FocusedField() == nullptr || !down) queue(engine::Key::Space);
            } else if (k == SDLK_TAB) {
                queue(engine::Key::Tab);
            } else if (k == SDLK_LSHIFT || k == SDLK_RSHIFT) {
                queue(engine::Key::Shift);
            } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                queue(engine::Key::Return);
            } else if (k == SDLK_UP) {
                queue(engine::Key::Up);
            } else if (k == SDLK_DOWN) {
                queue(engine::Key::Down);
            } else if (k == SDLK_PAGEUP) {
                queue(engine::Key::PageUp);
            } else if (k == SDLK_PAGEDOWN) {
                queue(engine::Key::PageDown);
            } else if (k == SDLK_HOME) {
                queue(engine::Key::Home);
            } else if (k == SDLK_END) {
                queue(engine::Key::End);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace frontend
