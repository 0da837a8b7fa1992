#pragma once

#include "api/ProofCheck.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// The draw's check on a detail view (an entry's or a duel's): a verdict line, and a button that
// opens how the numbers follow from the day's seed. Green only once this client has checked the
// derivation itself. A view of the detail controller's own fields, made where it is used.
struct DrawCheckView {
    engine::Label* checkText = nullptr;
    engine::Button* detailsButton = nullptr;
    engine::GameObject* proofView = nullptr;
    engine::Label* proofText = nullptr;
    engine::Button* closeButton = nullptr;

    // The buttons open and close the proof.
    void Wire() const;
    void Checking() const;
    void Unreachable() const;
    void Show(const api::ProofVerdict& verdict) const;
};
