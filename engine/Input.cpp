/*
 * Turns queued pointer, key and scroll events into a steady picture of input for one frame. The
 * Queue functions only collect; BeginFrame moves what was collected into the frame's state, and
 * the queries read that until the next BeginFrame. One static State, used without a lock, serves
 * all callers.
 */
#include "engine/Input.h"

#include <array>

namespace engine {

namespace {
// held lasts from press to release, while down and up last a single frame. consumed hides the key
// from all three key queries.
struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool consumed = false;
};
struct State {
    bool held = false;
    bool down = false;
    bool up = false;
    bool hasPointer = false;
    Vec2 position;
    std::vector<Input::PointerEvent> queued;
    std::vector<Input::PointerEvent> frame;
    std::array<KeyState, static_cast<size_t>(Key::Count)> keys{};
    std::vector<std::pair<Key, bool>> queuedKeys;
    Vec2 queuedScroll;
    Vec2 scroll;
};
State& S() {
    static State s;
    return s;
}
size_t K(Key k) { return static_cast<size_t>(k); }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
// A press released within the same frame still counts as held in it.
bool Input::GetMouseButton(int button) { return button == 0 && (S().held || S().down); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vec2 Input::MousePosition() { return S().position; }
bool Input::HasPointer() { return S().hasPointer; }
Vec2 Input::ScrollDelta() { return S().scroll; }
// Key::Count is the size of the key array, so it has to be turned away before indexing.
bool Input::GetKeyDown(Key key) { return key != Key::Count && S().keys[K(key)].down && !S().keys[K(key)].consumed; }
bool Input::GetKey(Key key) {
    if (key == Key::Count) return false;
    const KeyState& k = S().keys[K(key)];
    return (k.held || k.down) && !k.consumed;
}
bool Input::GetKeyUp(Key key) { return key != Key::Count && S().keys[K(key)].up && !S().keys[K(key)].consumed; }
void Input::ConsumeKey(Key key) {
    if (key != Key::Count) S().keys[K(key)].consumed = true;
}

void Input::QueuePointerDown(Vec2 p) { S().queued.push_back({PointerEvent::Down, p}); }
void Input::QueuePointerMove(Vec2 p) { S().queued.push_back({PointerEvent::Move, p}); }
void Input::QueuePointerUp(Vec2 p) { S().queued.push_back({PointerEvent::Up, p}); }
void Input::QueueKeyDown(Key key) { S().queuedKeys.emplace_back(key, true); }
void Input::QueueKeyUp(Key key) { S().queuedKeys.emplace_back(key, false); }
void Input::QueueScroll(Vec2 delta) { S().queuedScroll = S().queuedScroll + delta; }

void Input::BeginFrame() {
    State& s = S();
    s.down = s.up = false;
    s.scroll = s.queuedScroll;
    s.queuedScroll = Vec2{};
    s.frame.clear();
    // Events queued from here on, even by a listener during this frame, wait for the next
    // BeginFrame.
    s.frame.swap(s.queued);
    for (auto& e : s.frame) {
        s.position = e.position;
        s.hasPointer = true;
        if (e.kind == PointerEvent::Down) {
            // A second Down while held gives no new press. Down and Up in one frame set both edges
            // and leave held false.
            if (!s.held) s.down = true;
            s.held = true;
        } else if (e.kind == PointerEvent::Up) {
            if (s.held) s.up = true;
            s.held = false;
        }
    }
    // Old edges are cleared before new events apply. A key consumed on press and released in frame
    // 5 hides that release too, and a new press in frame 6 is seen again.
    for (auto& k : s.keys) {
        // A consumed press stays consumed until the frame after its release.
        if (k.up) k.consumed = false;
        k.down = k.up = false;
    }
    for (auto [key, pressed] : s.queuedKeys) {
        if (key == Key::Count) continue;
        KeyState& ks = s.keys[K(key)];
        if (pressed) {
            if (!ks.held) ks.down = true;
            ks.held = true;
        } else {
            if (ks.held || ks.down) ks.up = true;
            ks.held = false;
        }
    }
    s.queuedKeys.clear();
}

// Also drops events still queued and forgets held buttons, so a later Up without a new Down gives
// no release.
void Input::Reset() { S() = State{}; }

const std::vector<Input::PointerEvent>& Input::FramePointerEvents() { return S().frame; }

}  // namespace engine
