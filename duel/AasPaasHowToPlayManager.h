#pragma once

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScrollView.h"
#include "numberdraw/SwipeDetector.h"

// The duel's rules panel: one English and Hindi page pair per variant, flipped by a horizontal
// swipe on the pair that is shown.
class AasPaasHowToPlayManager : public engine::Behaviour {
public:
    SwipeDetector swipe;
    engine::GameObject* howToPlayPanel = nullptr;
    engine::GameObject* aasPaasHowToPlay = nullptr;
    engine::GameObject* byPaasHowToPlay = nullptr;
    engine::Animator* aasPaashowToPlayAnim = nullptr;
    engine::Animator* byPaashowToPlayAnim = nullptr;
    engine::ScrollView* aasPaasEnScroll = nullptr;
    engine::ScrollView* aasPaasHiScroll = nullptr;
    engine::ScrollView* byPaasEnScroll = nullptr;
    engine::ScrollView* byPaasHiScroll = nullptr;

    static const engine::FieldTable<AasPaasHowToPlayManager>& Fields();

    void Update() override;
    // Both pages of every shown pair back to their top.
    void ResetScrolls();
    // To the top, and back to the English page.
    void ResetHowToPlayPanel();
    void ApplySwipe(SwipeDetector::Swipe s);

private:
    struct Pair {
        engine::GameObject* pages;
        engine::Animator* flip;
        engine::ScrollView* en;
        engine::ScrollView* hi;
    };
    Pair Pairs(int i) const;
};
