/*
 * Checks value animation: tweens on a rect's position or an object's scale, and the free functions
 * SmoothDamp and Lerp. A tween test starts a tween, moves the virtual clock by whole frames with
 * Step, then compares the value and the completion count. Sixty steps make one second, so the
 * frame counts follow from the durations. The damping test needs no engine and passes its own step
 * of 1/60 second.
 */
#include <gtest/gtest.h>

#include "engine/tests/TestScreen.h"

namespace engine {
namespace {

using test::TestScreen;

// The 0.5 s duration is 30 frames, split here as 15 + 14 + 1: frame 29 must still be short of the
// end and frame 30 must land on it exactly. The 30 frames after that show that a finished tween
// leaves the set.
TEST(Tween, ReachesItsEndExactlyAtItsDurationAndCompletesOnce) {
    TestScreen t;
    GameObject* panel = t.Root().CreateChild("panel");
    panel->rect.anchoredPosition = {1080, 0};
    int completions = 0;
    Tweens::AnchorPos(panel->rect, {0, 0}, 0.5f).SetSnapping(false).OnComplete([&] { ++completions; });
    t.Step(15);  // half way with the default quick-start, soft-landing curve
    EXPECT_NEAR(panel->rect.anchoredPosition.x, 1080 * (1 - Evaluate(Tween::kDefaultEase, 0.5f)), 0.5f);
    EXPECT_LT(panel->rect.anchoredPosition.x, 540) << "eases out: more than half the way at half the time";
    t.Step(14);
    EXPECT_GT(panel->rect.anchoredPosition.x, 0);
    EXPECT_EQ(completions, 0);
    t.Step(1);
    EXPECT_EQ(panel->rect.anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(completions, 1);
    t.Step(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.E().TweenSet().Count(), 0u);
}

TEST(Tween, ScaleYoyoLoopsAndSnapping) {
    TestScreen t;
    GameObject* o = t.Root().CreateChild("pulse");
    o->localScale = {2, 2, 2};
    int done = 0;
    // Each of the two loops takes 0.5 s: 30 frames up from 2 to 3, then 15 back to 2.5 and 15 more
    // to 2, where the completion runs once for the pair.
    Tweens::Scale(*o, {3, 3, 3}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
    t.Step(30);
    EXPECT_NEAR(o->localScale.x, 3, 1e-4);
    t.Step(15);
    EXPECT_NEAR(o->localScale.x, 2.5f, 1e-3);
    t.Step(15);
    EXPECT_EQ(o->localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(done, 1);

    GameObject* p = t.Root().CreateChild("p");
    Tweens::AnchorPos(p->rect, {10, 0}, 1).SetEase(Ease::Linear).SetSnapping(true);
    t.Step(3);  // 0.5 units: rounds
    // Comparing the value with its own rounding accepts either 0 or 1 for the unrounded 0.5.
    EXPECT_EQ(p->rect.anchoredPosition.x, std::round(p->rect.anchoredPosition.x));
}

TEST(Tween, KilledWithItsObjectAndReplacedByTheNextOfTheSameValue) {
    TestScreen t;
    GameObject* o = t.Root().CreateChild("o");
    bool completed = false;
    Tweens::AnchorPos(o->rect, {100, 0}, 1).OnComplete([&] { completed = true; });
    t.S().Destroy(o);
    t.Step(120);
    EXPECT_FALSE(completed);
    EXPECT_EQ(t.E().TweenSet().Count(), 0u);

    GameObject* panel = t.Root().CreateChild("panel");
    bool firstDone = false;
    Tweens::AnchorPos(panel->rect, {0, 0}, 1).OnComplete([&] { firstDone = true; });
    t.Step(10);
    // A zero duration applies the value inside the call, so the next check needs no Step.
    Tweens::AnchorPos(panel->rect, {-1080, 0}, 0);  // slid away at once
    EXPECT_EQ(panel->rect.anchoredPosition, (Vec2{-1080, 0}));
    t.Step(120);
    EXPECT_EQ(panel->rect.anchoredPosition, (Vec2{-1080, 0})) << "the older slide does not pull it back";
    EXPECT_FALSE(firstDone);
}

TEST(SmoothDamp, ReachesTheTargetAndCarriesItsVelocity) {
    const Vec3 target{500, 300, 0};
    const float dt = 1.0f / 60;
    Vec3 pos{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float lastDistance = Vec3::Distance(pos, target);
    for (int i = 0; i < 120; ++i) {
        // The call reads and updates velocity, so it has to live outside the loop.
        pos = SmoothDamp(pos, target, velocity, 0.2f, dt);
        const float d = Vec3::Distance(pos, target);
        EXPECT_LE(d, lastDistance + 1e-3f) << "never moves away or overshoots, frame " << i;
        lastDistance = d;
    }
    EXPECT_LT(Vec3::Distance(pos, target), 0.05f);

    // Forgetting the velocity each frame is a different, slower motion: the state matters.
    Vec3 carried{0, 0, 0}, forgotten{0, 0, 0}, v{0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        carried = SmoothDamp(carried, target, v, 0.2f, dt);
        Vec3 fresh{0, 0, 0};
        forgotten = SmoothDamp(forgotten, target, fresh, 0.2f, dt);
    }
    EXPECT_GT(Vec3::Distance(forgotten, target), Vec3::Distance(carried, target) + 10);
    EXPECT_GT(v.Length(), 0);

    float x = 0, vx = 0;
    for (int i = 0; i < 300; ++i) x = SmoothDamp(x, 1.0f, vx, 0.1f, dt);
    EXPECT_NEAR(x, 1.0f, 1e-4);
    EXPECT_EQ(Lerp(Vec3{0, 0, 0}, Vec3{10, 20, 30}, 0.5f), (Vec3{5, 10, 15}));
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f) << "clamped";
}

}  // namespace
}  // namespace engine
