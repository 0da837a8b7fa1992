#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

// Keys the game reads. Tab and Return move through and submit forms; Shift makes Tab go back.
enum class Key { Escape, Space, Tab, Return, Shift, Up, Down, PageUp, PageDown, Home, End, Count };

// Input of the current frame: the primary pointer (mouse button 0 or the first touch) and keys.
// Backends and the driver queue events; the engine applies them at the start of each frame,
// so every reader in a frame sees the same state.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Reference-screen units, origin lower left.
    static Vec2 MousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // True when some backend has given a position this run (a window's mouse, a driver click).
    static bool HasPointer();
    // Wheel turns of this frame (y positive away from the player), summed.
    static Vec2 ScrollDelta();

    // Queued for the next frame. A press and release queued for one frame give both edges there.
    static void QueuePointerDown(Vec2 position);
    static void QueuePointerMove(Vec2 position);
    static void QueuePointerUp(Vec2 position);
    static void QueueKeyDown(Key key);
    static void QueueKeyUp(Key key);
    // A reader has acted on this press: nobody else sees the key until it is released.
    static void ConsumeKey(Key key);
    static void QueueScroll(Vec2 delta);

    // Engine side.
    static void BeginFrame();
    static void Reset();

    struct PointerEvent {
        enum Kind { Down, Move, Up } kind;
        Vec2 position;
    };
    // This frame's pointer events in order, for the event system.
    static const std::vector<PointerEvent>& FramePointerEvents();
};

}  // namespace engine
