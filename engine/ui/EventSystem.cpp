/*
 * Turns a frame's pointer events and keys into calls on widgets. Hit testing finds the topmost
 * object at a point, and a walk up its parents finds the widget that handles the press and the
 * scroll view that handles the drag. A press stores both, and later moves and the release use
 * them, even in later frames. Keyboard focus relies on the same hit test, so keys reach what a
 * pointer could press. Forget has to run before a stored object goes away, because the stored
 * pointers are raw.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"

namespace engine {

EventSystem* EventSystem::Current() {
    Engine* e = Engine::Current();
    return e ? &e->Events() : nullptr;
}

// Returns nullptr for a point outside the reference rectangle. An object is a candidate when at
// least one of its components takes the pointer, whether or not it has a handler; that is how a
// plain image can cover a button.
GameObject* EventSystem::HitTest(const Screen& screen, Vec2 point) const {
    const Rect screenRect{{0, 0}, {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight}};
    if (!screenRect.Contains(point)) return nullptr;
    const GameObject* hit = nullptr;
    screen.ForEachDrawn([&](const GameObject& o) {
        if (!o.Parent()) return;  // the root is the background, not a target
        bool takes = false;
        for (auto& c : o.Components()) {
            if (c->TakesPointer()) {
                takes = true;
                break;
            }
        }
        if (!takes || !o.rect.ScreenRect().Contains(point)) return;
        // A scroll view shows its content only inside itself: what lies outside cannot be pressed.
        for (const GameObject* up = o.Parent(); up != nullptr; up = up->Parent()) {
            if (up->GetComponent<ScrollView>() != nullptr && !up->rect.ScreenRect().Contains(point)) return;
        }
        // No early exit: the walk follows drawing order, so each later match replaces the earlier
        // one and the last is the topmost.
        hit = &o;
    });
    return const_cast<GameObject*>(hit);
}

GameObject* EventSystem::HitTest(Vec2 point) const {
    Engine* e = Engine::Current();
    return e ? HitTest(e->MainScreen(), point) : nullptr;
}

// Skips disabled handlers and scroll views on the way up, so a press inside a list can still reach
// a handler above the list. Interactability is not tested here: a handler that is enabled but not
// interactable still ends the search, and the press does not pass to a parent.
PointerHandler* EventSystem::HandlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->Enabled() && !dynamic_cast<ScrollView*>(h)) return h;
        }
    }
    return nullptr;
}

// With nested scroll views the innermost enabled one wins.
ScrollView* EventSystem::DragHandlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* s = dynamic_cast<ScrollView*>(c.get());
            if (s && s->Enabled()) return s;
        }
    }
    return nullptr;
}

void EventSystem::Process(Screen& screen) {
    for (const Input::PointerEvent& e : Input::FramePointerEvents()) {
        switch (e.kind) {
            case Input::PointerEvent::Down: {
                GameObject* hit = HitTest(screen, e.position);
                PointerHandler* h = HandlerFor(hit);
                pressed = h;
                // The object is kept beside its handler so that Forget can compare addresses
                // without touching the handler.
                pressedObject = h ? h->gameObject : nullptr;
                // A press on empty space or on a widget that is not interactable clears the
                // selection.
                currentSelectedGameObject = (h && h->IsInteractable()) ? h->gameObject : nullptr;
                keyboardFocus = false;
                dragTarget = DragHandlerFor(hit);
                dragObject = dragTarget ? dragTarget->gameObject : nullptr;
                pressPosition = lastPosition = e.position;
                dragging = false;
                if (dragTarget) dragTarget->PointerPressed();
                if (h && h->IsInteractable()) h->OnPointerDown(e.position);
                break;
            }
            case Input::PointerEvent::Move:
            case Input::PointerEvent::Up: {
                // Distance is measured from the press point, not summed along the path: with the
                // default threshold of 10, a press at (100, 100) becomes a drag at (106, 108). It
                // stays a drag until release, even if the pointer returns. Without a scroll view
                // there is no drag, so distance alone does not cancel a click.
                if (dragTarget && !dragging && (e.position - pressPosition).Length() >= dragThreshold) dragging = true;
                // Only the step since the last event is passed on; movement made before the
                // threshold was reached is not replayed.
                if (dragging && dragTarget) dragTarget->Drag(e.position - lastPosition);
                lastPosition = e.position;
                if (e.kind == Input::PointerEvent::Move) break;
                // The handler is copied out because the press state is cleared before its
                // callbacks run.
                PointerHandler* h = pressed;
                const bool wasDrag = dragging;
                if (dragTarget) dragTarget->PointerReleased();
                pressed = nullptr;
                pressedObject = nullptr;
                dragTarget = nullptr;
                dragObject = nullptr;
                dragging = false;
                if (!h) break;
                if (h->IsInteractable()) h->OnPointerUp(e.position);
                // The hit test runs again at the release point, so sliding off the widget cancels
                // the click. Interactability is read again because OnPointerUp may have changed
                // it.
                if (!wasDrag && HandlerFor(HitTest(screen, e.position)) == h && h->IsInteractable())
                    h->OnPointerClick();
                break;
            }
        }
    }
    // The wheel scrolls what lies under the pointer.
    if (const Vec2 wheel = Input::ScrollDelta(); wheel != Vec2{}) {
        if (ScrollView* s = DragHandlerFor(HitTest(screen, Input::MousePosition()))) s->Wheel(wheel);
    }
}

namespace {
bool Focusable(const PointerHandler* h) {
    return dynamic_cast<const Button*>(h) || dynamic_cast<const Toggle*>(h) || dynamic_cast<const InputField*>(h);
}
}  // namespace

// Each candidate runs a full hit test of its own, so the cost grows with widgets times drawn
// objects; call it on demand rather than for every object.
std::vector<PointerHandler*> EventSystem::FocusOrder(const Screen& screen) const {
    struct Entry {
        PointerHandler* handler;
        Vec2 centre;
    };
    std::vector<Entry> found;
    const Rect screenRect{{0, 0}, {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight}};
    screen.ForEachDrawn([&](const GameObject& o) {
        for (auto& c : o.Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h == nullptr || !Focusable(h) || !h->IsInteractable()) continue;
            const Rect r = o.rect.ScreenRect();
            const Vec2 centre{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
            // What a tap at its centre would reach: covered, off-screen and slid-out widgets are out.
            if (!screenRect.Contains(centre) || HandlerFor(HitTest(screen, centre)) != h) continue;
            found.push_back({h, centre});
        }
    });
    // Rows first (top down), widgets of one row left to right; a row is what lies within a
    // small band of its first widget's height.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.centre.y > b.centre.y; });
    // Measured from the row's first widget, not from the neighbour: centres at heights 500, 470
    // and 450 give a row of the first two (30 apart), while 450 starts a new row (50 from the
    // first). Putting the band into the first sort's comparison would not give a consistent
    // ordering.
    constexpr float kRowBand = 40;
    for (size_t i = 0; i < found.size();) {
        size_t j = i + 1;
        while (j < found.size() && found[i].centre.y - found[j].centre.y < kRowBand) ++j;
        std::stable_sort(found.begin() + static_cast<long>(i), found.begin() + static_cast<long>(j),
                         [](const Entry& a, const Entry& b) { return a.centre.x < b.centre.x; });
        i = j;
    }
    std::vector<PointerHandler*> order;
    order.reserve(found.size());
    for (const Entry& e : found) order.push_back(e.handler);
    return order;
}

// Searches FocusOrder, so a marked button that is covered or not interactable is not found. Of
// several default buttons, the first in reading order wins.
Button* EventSystem::ShownButton(const Screen& screen, bool cancel) const {
    Button* found = nullptr;
    for (PointerHandler* h : FocusOrder(screen)) {
        auto* b = dynamic_cast<Button*>(h);
        if (b == nullptr || !(cancel ? b->isCancel : b->isDefault)) continue;
        if (!cancel) return b;
        // The way back of the topmost panel: a popup that leaves its parent's Back reachable
        // still closes first.
        if (found == nullptr || DrawnAfter(screen, *b->gameObject, *found->gameObject)) found = b;
    }
    return found;
}

// An object that is not drawn keeps index -1, so it counts as before any drawn one; two undrawn
// objects give false.
bool EventSystem::DrawnAfter(const Screen& screen, const GameObject& a, const GameObject& b) {
    int at = 0, ia = -1, ib = -1;
    screen.ForEachDrawn([&](const GameObject& o) {
        if (&o == &a) ia = at;
        if (&o == &b) ib = at;
        ++at;
    });
    return ia > ib;
}

void EventSystem::MoveFocus(const Screen& screen, bool backward) {
    const std::vector<PointerHandler*> order = FocusOrder(screen);
    if (order.empty()) return;
    auto at = std::find_if(order.begin(), order.end(),
                           [&](PointerHandler* h) { return h->gameObject == currentSelectedGameObject; });
    size_t next;
    // With no selection, or one that is not reachable now, Tab starts at the first widget and
    // Shift+Tab at the last.
    if (at == order.end()) {
        next = backward ? order.size() - 1 : 0;
    } else {
        const size_t i = static_cast<size_t>(at - order.begin());
        // Adding size - 1 steps back without going below zero in unsigned arithmetic: from 0 of 3,
        // (0 + 2) % 3 = 2.
        next = backward ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    }
    currentSelectedGameObject = order[next]->gameObject;
    keyboardFocus = true;
}

// Keys are tried in the order Tab, Escape, Space, Return. Escape, Space or a selected button's
// Return ends the call once it has pressed something, so one call does not press two widgets.
void EventSystem::ProcessKeys(Screen& screen) {
    if (Input::GetKeyDown(Key::Tab)) {
        MoveFocus(screen, Input::GetKey(Key::Shift));
        Input::ConsumeKey(Key::Tab);
    }
    // The back key takes a shown way back first; readers of Escape see it only when there is none.
    if (Input::GetKeyDown(Key::Escape)) {
        if (Button* back = ShownButton(screen, true)) {
            Input::ConsumeKey(Key::Escape);
            back->Click();
            return;
        }
    }
    // Only this local copy is cleared when the selection is covered; the stored selection remains
    // and works again once uncovered.
    GameObject* selected = currentSelectedGameObject;
    // Leaves early so that the costly FocusOrder is not built on frames without a relevant key.
    if (selected != nullptr && !(Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Return))) return;
    // A selection that has gone under an overlay or off the screen is not what the keys press.
    if (selected != nullptr) {
        const std::vector<PointerHandler*> reachable = FocusOrder(screen);
        if (std::none_of(reachable.begin(), reachable.end(),
                         [&](PointerHandler* h) { return h->gameObject == selected; }))
            selected = nullptr;
    }
    // Space presses what the keyboard has reached, as on a desktop form.
    if (keyboardFocus && selected != nullptr && Input::GetKeyDown(Key::Space)) {
        if (auto* b = selected->GetComponent<Button>(); b && b->IsInteractable()) {
            Input::ConsumeKey(Key::Space);
            b->Click();
            return;
        }
        if (auto* t = selected->GetComponent<Toggle>(); t && t->IsInteractable()) {
            Input::ConsumeKey(Key::Space);
            t->OnPointerClick();
            return;
        }
    }
    if (!Input::GetKeyDown(Key::Return)) return;
    // Consumed even if no button turns out to take it.
    Input::ConsumeKey(Key::Return);
    if (selected != nullptr) {
        if (auto* b = selected->GetComponent<Button>(); b && b->IsInteractable()) {
            b->Click();
            return;
        }
        // The edit ends before the default button is looked up, so the onEndEdit listeners run
        // first and a button they make interactable can still be pressed.
        if (auto* f = selected->GetComponent<InputField>()) f->EndEdit();
    }
    if (Button* b = ShownButton(screen, false)) b->Click();
}

// A null argument drops the press, the drag and the selection together. Otherwise each is matched
// separately: losing the pressed object leaves a drag of its surrounding scroll view running.
void EventSystem::Forget(const GameObject* o) {
    if (!o || o == pressedObject) {
        pressed = nullptr;
        pressedObject = nullptr;
    }
    if (!o || o == dragObject) {
        dragTarget = nullptr;
        dragObject = nullptr;
        dragging = false;
    }
    if (!o || o == currentSelectedGameObject) currentSelectedGameObject = nullptr;
}

}  // namespace engine
