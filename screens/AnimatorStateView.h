#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"

namespace screens {

// Shows a body object while its animator is out of the idle state: the popups are driven by
// triggers ("On", "Off") and this turns the state into what the player sees.
class AnimatorStateView : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;
    engine::GameObject* body = nullptr;
    std::string idleState;
    // When above 0, the view fires "Off" after the body has shown this long (a passing notice).
    float autoHideSeconds = 0;
    // When set, a change of which child is active restarts the auto-hide time: a new message gets
    // its full time even when it arrives while an earlier one is on show.
    engine::GameObject* messages = nullptr;
    // Called when a message comes on show (its index among `messages`' children), to dress the body.
    std::function<void(int)> onMessageShown;

    // An animator with the states idle and shown, "On" leading in and "Off" back, and its view.
    static AnimatorStateView* AddTo(engine::GameObject* object, const std::string& idle, const std::string& shown);

    void Update() override;

private:
    float shownFor = 0;
    int shownMessage = -1;

    int ActiveMessage() const;
};

}  // namespace screens
