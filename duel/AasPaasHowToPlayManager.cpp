/*
 * Flips the rules between their English and Hindi pages and returns them to a known starting
 * position. Update polls the swipe detector and passes the result to ApplySwipe, which lets the
 * animator's current state decide whether a flip is allowed. Both variants go through the same
 * loops, which skip a pair whose pages are inactive.
 */
#include "duel/AasPaasHowToPlayManager.h"

#include "engine/Services.h"

using Self = AasPaasHowToPlayManager;

const engine::FieldTable<Self>& Self::Fields() {
    static const engine::FieldTable<Self> table =
        engine::FieldTable<Self>()
            .Field("howToPlayPanel", &Self::howToPlayPanel, "aasPaasHowToPlayPanel")
            .Field("aasPaasHowToPlay", &Self::aasPaasHowToPlay)
            .Field("byPaasHowToPlay", &Self::byPaasHowToPlay)
            .Field("aasPaashowToPlayAnim", &Self::aasPaashowToPlayAnim)
            .Field("byPaashowToPlayAnim", &Self::byPaashowToPlayAnim)
            .Field("aasPaasEnScroll", &Self::aasPaasEnScroll)
            .Field("aasPaasHiScroll", &Self::aasPaasHiScroll)
            .Field("byPaasEnScroll", &Self::byPaasEnScroll)
            .Field("byPaasHiScroll", &Self::byPaasHiScroll);
    return table;
}

// Index 0 gives the first variant's widgets and any other index the second's, so callers loop over
// 0 and 1.
Self::Pair Self::Pairs(int i) const {
    return i == 0 ? Pair{aasPaasHowToPlay, aasPaashowToPlayAnim, aasPaasEnScroll, aasPaasHiScroll}
                  : Pair{byPaasHowToPlay, byPaashowToPlayAnim, byPaasEnScroll, byPaasHiScroll};
}

void Self::Update() {
    // Only while the panel rests fully shown: a press during its slide is no swipe.
    if (howToPlayPanel->rect.anchoredPosition != engine::Vec2{0, 0}) return;
    ApplySwipe(swipe.Poll(Services().log));
}

void Self::ApplySwipe(SwipeDetector::Swipe s) {
    if (s == SwipeDetector::Swipe::None) return;
    for (int i = 0; i < 2; ++i) {
        const Pair pair = Pairs(i);
        if (!pair.pages->ActiveSelf()) continue;
        // Left works only from the English page and Right only from the Hindi one. In neither idle
        // state the swipe is dropped, not queued.
        if (s == SwipeDetector::Swipe::Left && pair.flip->IsInState("EnIdle")) {
            pair.flip->SetTrigger("Left");
            ResetScrolls();
        } else if (s == SwipeDetector::Swipe::Right && pair.flip->IsInState("HIIdle")) {
            pair.flip->SetTrigger("Right");
            ResetScrolls();
        }
    }
}

void Self::ResetScrolls() {
    for (int i = 0; i < 2; ++i) {
        const Pair pair = Pairs(i);
        if (!pair.pages->ActiveSelf()) continue;
        pair.en->SetNormalizedPosition({1, 1});
        pair.hi->SetNormalizedPosition({1, 1});
    }
}

// Call this while the pages are still active, since a hidden pair keeps its page and scroll
// position. A pair already in English gets no trigger.
void Self::ResetHowToPlayPanel() {
    ResetScrolls();
    for (int i = 0; i < 2; ++i) {
        const Pair pair = Pairs(i);
        if (pair.pages->ActiveSelf() && pair.flip->IsInState("HIIdle")) pair.flip->SetTrigger("Right");
    }
}
