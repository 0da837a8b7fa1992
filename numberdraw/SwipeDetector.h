#pragma once

#include "engine/Math.h"

namespace engine {
class Log;
}  // namespace engine

// Horizontal swipes of the primary pointer, shared by the how-to-play pagers of both games.
// A swipe counts when its direction lies within 30 degrees of the horizontal (|y| < 0.5 once
// normalised); a tap or a steeper stroke is no swipe.
class SwipeDetector {
public:
    enum class Swipe { None, Left, Right };

    // Reads this frame's pointer edges; the owner calls it only while its panel rests fully shown.
    Swipe Poll(engine::Log* log);

    // The two edges, for callers that have the positions themselves (and for tests).
    void Press(engine::Vec2 position);
    Swipe Release(engine::Vec2 position, engine::Log* log = nullptr);

    engine::Vec2 firstPressPos;
    engine::Vec2 secondPressPos;
    engine::Vec2 currentSwipe;  // unit vector from press to release, zero for a tap
};
