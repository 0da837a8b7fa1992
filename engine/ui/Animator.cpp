/*
 * Runs a small state machine over the controller's data. Awake, Play, SetTrigger and Update all
 * change state through Enter, which stamps the entry time and then applies the pose that the state
 * carries. Update reads that stamp to decide when a timed state has run out.
 */
#include "engine/ui/Animator.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

const AnimatorController::State* AnimatorController::Find(const std::string& name) const {
    for (auto& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void Animator::Awake() {
    // A state already set, by Play or by copying another animator, is kept.
    if (controller && state.empty()) Enter(controller->defaultState);
}

void Animator::SetTrigger(const std::string& trigger) {
    firedTriggers.push_back(trigger);
    if (!controller) return;
    // Order in the list is priority: the first match wins, even when a wildcard precedes an exact
    // source state.
    for (auto& t : controller->transitions) {
        if (t.trigger == trigger && (t.from.empty() || t.from == "*" || t.from == state)) {
            Enter(t.to);
            return;
        }
    }
}

void Animator::Play(const std::string& stateName) { Enter(stateName); }

float Animator::TimeInState() const { return static_cast<float>(Time::time - enteredAt); }

void Animator::Update() {
    if (!controller) return;
    // Chains of timed states may pass several in one long frame.
    for (int guard = 0; guard < 16; ++guard) {
        const AnimatorController::State* s = controller->Find(state);
        if (!s || s->length <= 0 || s->next.empty() || Time::time + 1e-9 < enteredAt + s->length) return;
        const double leftAt = enteredAt + s->length;
        Enter(s->next);
        // Enter stamped the current time; put back the moment the old state ran out so the
        // overshoot counts. Entered at 1.0 with length 0.5 and updated at 1.7, the next state
        // starts at 1.5.
        enteredAt = leftAt;
    }
}

void Animator::Enter(const std::string& stateName) {
    state = stateName;
    enteredAt = Time::time;
    // The name and time are recorded even when there is no pose to apply.
    if (!controller || !gameObject) return;
    const AnimatorController::State* s = controller->Find(stateName);
    if (!s) return;
    if (s->scale) gameObject->localScale = *s->scale;
    if (s->anchoredPosition) gameObject->rect.anchoredPosition = *s->anchoredPosition;
    if (s->active) gameObject->SetActive(*s->active);
}

}  // namespace engine
