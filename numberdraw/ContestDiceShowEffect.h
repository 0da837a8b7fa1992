#pragma once

#include "numberdraw/FlyingDie.h"

// The duel's flying number: it moves in world space towards its target, swelling to 1.3, and
// lands with its sound 0.4 s later than the number-draw die's.
class ContestDiceShowEffect : public FlyingDie {
public:
    static constexpr float kLargeScale = 1.3f;
    static constexpr float kHitSoundDelay = 0.4f;

    ContestDiceShowEffect() : FlyingDie({true, kLargeScale, kHitSoundDelay}) {}
    VANDREL_CLONEABLE(ContestDiceShowEffect)
};
