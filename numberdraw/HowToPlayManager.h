#pragma once

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScrollView.h"
#include "numberdraw/SwipeDetector.h"

// The number-draw game's rules, an English and a Hindi page side by side: a horizontal swipe
// flips between them while the panel rests fully shown.
class HowToPlayManager : public engine::Behaviour {
public:
    engine::GameObject* howToPlayPanel = nullptr;
    engine::Animator* howToPlayAnim = nullptr;
    engine::ScrollView* enScroll = nullptr;
    engine::ScrollView* hiScroll = nullptr;
    SwipeDetector swipe;

    static const engine::FieldTable<HowToPlayManager>& Fields();
    // The page-flip animation: "EnIdle" and "HIIdle", reached by "Left" and "Right".
    static std::shared_ptr<const engine::AnimatorController> FlipController();

    void Update() override;
    void ResetScrolls();
    void ResetHowToPlayPanel();
};
