#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// What an animator can do, as data: states (with an optional pose applied on entry and an
// optional automatic move to `next` after `length` seconds) and trigger transitions.
struct AnimatorController {
    struct State {
        std::string name;
        float length = 0;  // > 0 with next: leaves for next after length seconds
        std::string next;
        std::optional<Vec3> scale;  // pose of the object when the state is entered
        std::optional<Vec2> anchoredPosition;
        std::optional<bool> active;
    };
    struct Transition {
        std::string from;  // "" or "*": any state
        std::string trigger;
        std::string to;
    };
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;

    const State* Find(const std::string& name) const;
};

// Plays an AnimatorController on its object. A trigger moves the current state along the first
// matching transition at once; a trigger that matches none is recorded and dropped.
class Animator : public Behaviour {
public:
    Animator() = default;
    Animator(const Animator& o) : Behaviour(o), controller(o.controller), state(o.state) {}
    VANDREL_CLONEABLE(Animator)

    std::shared_ptr<const AnimatorController> controller;
    // Every trigger fired, oldest first (the driver reports it).
    std::vector<std::string> firedTriggers;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string&) {}
    // The current state of layer 0.
    bool IsInState(const std::string& name) const { return state == name; }
    const std::string& State() const { return state; }
    // Jumps to a state (its pose applies).
    void Play(const std::string& stateName);
    float TimeInState() const;

    void Awake() override;
    void Update() override;

private:
    void Enter(const std::string& stateName);
    std::string state;
    double enteredAt = 0;
};

}  // namespace engine
