/*
 * Checks the swipe detector in two ways: strokes given straight to Press and Release at chosen
 * angles and lengths, and strokes sent through the engine's input queue and read by Poll. The
 * input state is shared by the whole process, so the polling test resets it before and after.
 * Queued events are read only after BeginFrame opens the frame that holds them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Input.h"
#include "engine/services/Log.h"
#include "numberdraw/SwipeDetector.h"

namespace {

using Swipe = SwipeDetector::Swipe;

// Turns an angle and a length into an offset; 180 degrees and 300 give about (-300, 0).
engine::Vec2 AtAngle(float degrees, float length) {
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {length * std::cos(radians), length * std::sin(radians)};
}

struct Stroke {
    const char* name;
    float degrees;  // from the positive x axis
    float length;
    Swipe expected;
};

// The sine of the angle decides: 20 degrees gives 0.34, inside the 0.5 limit, while 45 degrees
// gives 0.71 and is refused. Length doesn't matter unless it is zero, so a stroke of 2 still
// counts.
TEST(SwipeDetectorTest, DirectionDecidesTheSwipe) {
    const Stroke strokes[] = {
        {"flat right", 0, 300, Swipe::Right},
        {"flat left", 180, 300, Swipe::Left},
        {"20 degrees right", 20, 300, Swipe::Right},
        {"20 degrees left, downwards", 200, 300, Swipe::Left},
        {"-20 degrees right", -20, 300, Swipe::Right},
        {"45 degrees", 45, 300, Swipe::None},
        {"135 degrees", 135, 300, Swipe::None},
        {"-45 degrees", -45, 300, Swipe::None},
        {"vertical", 90, 300, Swipe::None},
        {"tap", 0, 0, Swipe::None},
        {"short flat stroke", 180, 2, Swipe::Left},
    };
    for (const Stroke& s : strokes) {
        SwipeDetector detector;
        engine::Vec2 start{500, 400};
        detector.Press(start);
        EXPECT_EQ(detector.Release(start + AtAngle(s.degrees, s.length)), s.expected) << s.name;
        // Holds for refused strokes too: the direction is stored before the angle is judged, and
        // only a tap leaves it zero.
        EXPECT_NEAR(detector.currentSwipe.Length(), s.length > 0 ? 1.0f : 0.0f, 1e-5) << s.name;
    }
}

TEST(SwipeDetectorTest, PollReadsThePointerEdgesAndLogs) {
    engine::Input::Reset();
    engine::Log log;
    log.SetEcho(false);
    SwipeDetector detector;

    engine::Input::QueuePointerDown({600, 300});
    engine::Input::BeginFrame();
    EXPECT_EQ(detector.Poll(&log), Swipe::None);
    EXPECT_EQ(detector.firstPressPos, (engine::Vec2{600, 300}));

    // The press came in an earlier frame, so the detector must remember it: from (600, 300) to
    // (400, 320) is a nearly flat stroke to the left.
    engine::Input::QueuePointerMove({400, 320});
    engine::Input::QueuePointerUp({400, 320});
    engine::Input::BeginFrame();
    EXPECT_EQ(detector.Poll(&log), Swipe::Left);
    EXPECT_EQ(detector.secondPressPos, (engine::Vec2{400, 320}));
    EXPECT_TRUE(log.Contains("left swipe"));

    // A frame without edges reports nothing, whatever the last stroke was.
    engine::Input::BeginFrame();
    EXPECT_EQ(detector.Poll(&log), Swipe::None);

    // A stroke within one frame is still a stroke from where it was pressed.
    engine::Input::QueuePointerDown({800, 900});
    engine::Input::QueuePointerMove({500, 880});
    engine::Input::QueuePointerUp({300, 870});
    engine::Input::BeginFrame();
    EXPECT_EQ(detector.Poll(&log), Swipe::Left);
    EXPECT_EQ(detector.firstPressPos, (engine::Vec2{800, 900}));
    engine::Input::Reset();
}

}  // namespace
