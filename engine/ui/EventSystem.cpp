#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollView.h"

namespace engine {

EventSystem* EventSystem::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Events() : nullptr;
}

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
    if (takes && o.rect.ScreenRect().Contains(point)) hit = &o;
  });
  return const_cast<GameObject*>(hit);
}

GameObject* EventSystem::HitTest(Vec2 point) const {
  Engine* e = Engine::Current();
  return e ? HitTest(e->MainScreen(), point) : nullptr;
}

PointerHandler* EventSystem::HandlerFor(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->Parent()) {
    for (auto& c : o->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && h->Enabled() && !dynamic_cast<ScrollView*>(h)) return h;
    }
  }
  return nullptr;
}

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
        pressedObject = h ? h->gameObject : nullptr;
        currentSelectedGameObject = (h && h->IsInteractable()) ? h->gameObject : nullptr;
        dragTarget = DragHandlerFor(hit);
        dragObject = dragTarget ? dragTarget->gameObject : nullptr;
        pressPosition = lastPosition = e.position;
        dragging = false;
        if (h && h->IsInteractable()) h->OnPointerDown(e.position);
        break;
      }
      case Input::PointerEvent::Move:
      case Input::PointerEvent::Up: {
        if (dragTarget && !dragging && (e.position - pressPosition).Length() >= dragThreshold) dragging = true;
        if (dragging && dragTarget) dragTarget->Drag(e.position - lastPosition);
        lastPosition = e.position;
        if (e.kind == Input::PointerEvent::Move) break;
        PointerHandler* h = pressed;
        const bool wasDrag = dragging;
        pressed = nullptr;
        pressedObject = nullptr;
        dragTarget = nullptr;
        dragObject = nullptr;
        dragging = false;
        if (!h) break;
        if (h->IsInteractable()) h->OnPointerUp(e.position);
        if (!wasDrag && HandlerFor(HitTest(screen, e.position)) == h && h->IsInteractable()) h->OnPointerClick();
        break;
      }
    }
  }
}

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
