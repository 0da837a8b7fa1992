/*
 * Turns an animator's state into what is visible, by polling it in Update. AddTo wires a two-state
 * controller to a view; the caller still has to set the body, without which Update does nothing.
 * Leaving idle shows the body and starts the timer, and a change of active message restarts it.
 */
#include "screens/AnimatorStateView.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/Time.h"

namespace screens {

AnimatorStateView* AnimatorStateView::AddTo(engine::GameObject* object, const std::string& idle,
                                            const std::string& shown) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->defaultState = idle;
    for (const std::string& name : {idle, shown}) {
        engine::AnimatorController::State state;
        state.name = name;
        controller->states.push_back(state);
    }
    controller->transitions.push_back({idle, "On", shown});
    controller->transitions.push_back({shown, "Off", idle});
    auto* animator = object->AddComponent<engine::Animator>();
    animator->controller = std::move(controller);
    auto* view = object->AddComponent<AnimatorStateView>();
    view->animator = animator;
    view->idleState = idle;
    return view;
}

void AnimatorStateView::Update() {
    if (animator == nullptr || body == nullptr) return;
    const bool shown = !animator->IsInState(idleState);
    if (body->ActiveSelf() != shown) body->SetActive(shown);
    if (!shown) {
        shownFor = 0;
        // Forgetting the message makes the same one count as new at the next showing.
        shownMessage = -1;
        return;
    }
    const int message = ActiveMessage();
    if (message != shownMessage) {
        shownMessage = message;
        shownFor = 0;
        if (onMessageShown) onMessageShown(message);
    }
    shownFor += engine::Time::deltaTime;
    if (autoHideSeconds > 0 && shownFor >= autoHideSeconds) {
        // Reset with the trigger, so Off is not fired again on the next frame if the state has yet
        // to change.
        shownFor = 0;
        animator->SetTrigger("Off");
    }
}

int AnimatorStateView::ActiveMessage() const {
    if (messages == nullptr) return -1;
    // The first active child wins when several are on.
    for (std::size_t i = 0; i < messages->ChildCount(); ++i) {
        if (messages->GetChild(i)->ActiveSelf()) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace screens
