/*
 * Flips a strip of two rule pages by moving it between two horizontal positions. Update turns
 * swipes into animator triggers, and each flip also resets both pages' scrolling.
 * ResetHowToPlayPanel brings the strip back to English without a swipe.
 */
#include "numberdraw/HowToPlayManager.h"

#include "engine/Services.h"

const engine::FieldTable<HowToPlayManager>& HowToPlayManager::Fields() {
    static const engine::FieldTable<HowToPlayManager> table =
        engine::FieldTable<HowToPlayManager>()
            .Field("howToPlayPanel", &HowToPlayManager::howToPlayPanel)
            .Field("howToPlayAnim", &HowToPlayManager::howToPlayAnim, "howToPlayPages")
            .Field("enScroll", &HowToPlayManager::enScroll)
            .Field("hiScroll", &HowToPlayManager::hiScroll);
    return table;
}

std::shared_ptr<const engine::AnimatorController> HowToPlayManager::FlipController() {
    // Built once and shared as const, so animators using it cannot alter each other's states.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->defaultState = "EnIdle";
        engine::AnimatorController::State english;
        english.name = "EnIdle";
        english.anchoredPosition = engine::Vec2{540, 0};
        engine::AnimatorController::State hindi;
        hindi.name = "HIIdle";
        hindi.anchoredPosition = engine::Vec2{-540, 0};
        c->states = {english, hindi};
        // The strip moves from x 540 to -540, a shift of 1080. Each state has one way out, so a
        // second Left on the Hindi page leads nowhere.
        c->transitions = {{"EnIdle", "Left", "HIIdle"}, {"HIIdle", "Right", "EnIdle"}};
        return std::shared_ptr<const engine::AnimatorController>(c);
    }();
    return controller;
}

void HowToPlayManager::Update() {
    // Only while fully shown: a stroke during the slide belongs to no page.
    if (howToPlayPanel == nullptr || howToPlayPanel->rect.anchoredPosition != engine::Vec2{0, 0}) {
        return;
    }
    switch (swipe.Poll(Services().log)) {
        case SwipeDetector::Swipe::Left:
            // Without the state check, a swipe with no page beyond it would still set a trigger
            // and reset the scrolling.
            if (howToPlayAnim->IsInState("EnIdle")) {
                howToPlayAnim->SetTrigger("Left");
                ResetScrolls();
            }
            break;
        case SwipeDetector::Swipe::Right:
            if (howToPlayAnim->IsInState("HIIdle")) {
                howToPlayAnim->SetTrigger("Right");
                ResetScrolls();
            }
            break;
        case SwipeDetector::Swipe::None:
            break;
    }
}

void HowToPlayManager::ResetScrolls() {
    for (engine::ScrollView* page : {enScroll, hiScroll}) {
        if (page != nullptr) {
            page->SetNormalizedPosition({1, 1});
        }
    }
}

void HowToPlayManager::ResetHowToPlayPanel() {
    ResetScrolls();
    // Right is the only transition out of HIIdle, so nothing is triggered when English already
    // shows.
    if (howToPlayAnim != nullptr && howToPlayAnim->IsInState("HIIdle")) {
        howToPlayAnim->SetTrigger("Right");
    }
}
