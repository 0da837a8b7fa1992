#pragma once

#include "numberdraw/FlyingDie.h"

// One die of the number-draw reveal: it waits on the touchpad button of its number and, once
// told to start, flies into its result slot in its parent's units, swelling to 2 on the way out
// and shrinking back as it lands; its landing sound comes smoothTime after it set off.
class DiceShowEffect : public FlyingDie {
public:
    static constexpr float kLargeScale = 2.0f;

    DiceShowEffect() : FlyingDie({false, kLargeScale, 0}) {}
    VANDREL_CLONEABLE(DiceShowEffect)
};
