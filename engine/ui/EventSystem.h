#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Screen;
class PointerHandler;
class Button;
class ScrollView;

// Routes pointer input to widgets and keeps the current selection.
// The object hit at a point is the topmost active object that takes pointer input there
// (drawing order: children over parents, later siblings over earlier); a press goes to the
// nearest pointer handler at or above it, so an overlay blocks the buttons under it.
class EventSystem {
public:
    GameObject* currentSelectedGameObject = nullptr;
    // Moves of at least this many units turn a press into a drag (no click then).
    float dragThreshold = 10;

    static EventSystem* Current();

    GameObject* HitTest(const Screen& screen, Vec2 point) const;
    // The current engine's main screen.
    GameObject* HitTest(Vec2 point) const;
    static PointerHandler* HandlerFor(GameObject* hit);
    static ScrollView* DragHandlerFor(GameObject* hit);

    void SetSelectedGameObject(GameObject* o) {
        currentSelectedGameObject = o;
        keyboardFocus = false;
    }
    // Engine side: this frame's pointer events.
    void Process(Screen& screen);
    // Engine side: this frame's Tab and Return. Tab and Shift+Tab move the selection over the
    // widgets a pointer could press now, in reading order; Return presses the selected button, or
    // ends the field's edit and presses the shown form's default button.
    void ProcessKeys(Screen& screen);
    // The widgets (buttons, toggles, fields) that a pointer could press now: shown, interactable,
    // on the screen and not covered at their centre. Top to bottom, then left to right.
    std::vector<PointerHandler*> FocusOrder(const Screen& screen) const;
    // A shown, uncovered button marked default (isDefault) or back (isCancel), nullptr if none.
    // A back button is the one drawn last, on the topmost panel.
    Button* ShownButton(const Screen& screen, bool cancel) const;
    static bool DrawnAfter(const Screen& screen, const GameObject& a, const GameObject& b);
    // Moves the selection one step; wraps at the ends.
    void MoveFocus(const Screen& screen, bool backward);
    // The selection came from the keyboard (the window draws it then).
    bool keyboardFocus = false;

    // An object is going away: drop every reference to it.
    void Forget(const GameObject* o);

private:
    PointerHandler* pressed = nullptr;
    GameObject* pressedObject = nullptr;
    ScrollView* dragTarget = nullptr;
    GameObject* dragObject = nullptr;
    Vec2 pressPosition;
    Vec2 lastPosition;
    bool dragging = false;
};

}  // namespace engine
