#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Engine;
class GameObject;
class InputField;
}  // namespace engine

namespace frontend {

class SdlWindow;

// Turns SDL's events into the engine's input: the mouse's left button or the first finger as
// the primary pointer (in reference units, origin lower left), Escape and the phone's back key
// as Escape, Space, Tab, Shift, Return and the up and down arrows as the engine's keys; typed
// and pasted text, the caret keys and select all into the focused input field; the wheel as a
// scroll of what lies under the pointer, and closing the window as quit.
class SdlInput {
public:
    SdlInput(SdlWindow& window, engine::Engine& engine);

    // Reads every waiting event. Pointer events are queued for the next frame; text that
    // arrives after a press in the same batch waits a batch, so a click that moves the focus is
    // seen by the engine before the keys typed after it.
    void Pump();
    // One event, as Pump handles it (tests feed events here directly as well).
    void Handle(const SDL_Event& e);

    // Told of every window event (shown, exposed, resized…): what the window shows may be gone.
    std::function<void()> onWindowEvent;

    // Where a reference point lies in window coordinates, for code that synthesises events.
    void ToWindow(engine::Vec2 reference, int& x, int& y) const;

private:
    engine::InputField* FocusedField() const;
    void UpdateTextInput();
    void ApplyText(const std::string& utf8);
    // The desktop's editing keys on the focused field; false when the key is not one of them.
    bool EditKey(const SDL_KeyboardEvent& key);
    // The middle button pastes the desktop's selection into the field under the pointer.
    void PasteSelectionAt(engine::Vec2 reference);
    void TrackFocus();

    SdlWindow& window_;
    engine::Engine& engine_;
    bool pointerQueued_ = false;
    std::vector<SDL_Event> deferred_;
    std::int64_t finger_ = -1;
    bool mouseHeld_ = false;
    engine::Vec2 lastPosition_;
    bool textInputOn_ = false;
    // The field being edited; only compared, never followed, until found alive in the tree.
    const engine::GameObject* editing_ = nullptr;
};

}  // namespace frontend
