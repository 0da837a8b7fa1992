/*
 * Checks the two ping-pong components on the engine's virtual clock: the scale pulse, the glow
 * pulse on a shared font material, and the end of their tweens when the owner is destroyed. Each
 * test builds its own screen, steps it frame by frame and samples the result, so no real time is
 * waited for.
 */
#include <gtest/gtest.h>

#include "engage/QuickPingPong.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/FontMaterials.h"
#include "engine/ui/Label.h"

namespace {

using engine::test::TestScreen;

// Steps the virtual clock to just past `seconds` from the engine's start.
void RunUntil(TestScreen& t, double seconds) {
    while (engine::Time::time < seconds) t.Step(1);
}

TEST(PingPongTest, AuthoredScalePulsesByATenthAndBack) {
    TestScreen t;
    auto* o = t.Root().CreateChild("playButton");
    o->localScale = {2, 2, 2};
    auto* pulse = o->AddComponent<QuickPingPong>();
    t.Step(1);
    const double start = engine::Time::time;

    // Both start outside the expected range of 2 to 2.1, so the first sample replaces them.
    float largest = 0, smallest = 10;
    for (double until = start + 4; engine::Time::time < until;) {
        t.Step(1);
        largest = std::max(largest, o->localScale.x);
        smallest = std::min(smallest, o->localScale.x);
        EXPECT_FLOAT_EQ(o->localScale.x, o->localScale.z);
    }
    EXPECT_NEAR(largest, 2.1f, 1e-4);
    EXPECT_NEAR(smallest, 2.0f, 1e-4);
    // The test never sets m_trans, so this shows that it defaults to the component's own object.
    EXPECT_EQ(pulse->m_trans, o);
}

TEST(PingPongTest, FontGlowReadsOneAndZeroInTurnAndAllLabelsShareIt) {
    TestScreen t;
    auto* driver = t.Root().CreateChild("glowDriver");
    driver->localScale = {0.3f, 0.3f, 0.3f};  // the first leg takes the authored scale
    auto* pulse = driver->AddComponent<QuickTextUnderlayPingPong>();
    pulse->richFontAsset = "PulseTestFont";
    auto* a = t.Root().CreateChild("jackpotA")->AddComponent<engine::Label>();
    auto* b = t.Root().CreateChild("jackpotB")->AddComponent<engine::Label>();
    a->material = engine::FontMaterials::Shared("PulseTestFont");
    b->material = engine::FontMaterials::Shared("PulseTestFont");
    t.Step(1);
    const auto material = engine::FontMaterials::Shared("PulseTestFont");
    EXPECT_FLOAT_EQ(material->GetFloat("_UnderlayDilate"), 0.3f);
    EXPECT_FLOAT_EQ(material->GetFloat("_UnderlaySoftness"), 1);

    // Each later leg starts where the last one ended: 1, 0, 1, 0, one change every half second.
    const double start = engine::Time::time;
    // Records the time and new value whenever the dilate differs from the frame before. A value
    // that glided would add an entry for nearly every frame, so the count below also proves that
    // it jumps.
    std::vector<std::pair<double, float>> changes;
    float last = material->GetFloat("_UnderlayDilate");
    // 2.2 s covers the changes at 0.5, 1.0, 1.5 and 2.0 s and stops well before the one due at 2.5
    // s.
    while (engine::Time::time < start + 2.2) {
        t.Step(1);
        const float now = material->GetFloat("_UnderlayDilate");
        if (now != last) changes.emplace_back(engine::Time::time - start, now);
        last = now;
    }
    ASSERT_EQ(changes.size(), 4u);
    for (size_t i = 0; i < changes.size(); ++i) {
        // Even entries are 1 and odd ones 0: entry 0 comes at 0.5 s with 1, entry 1 at 1.0 s with
        // 0. The 0.05 s of slack allows for the length of a frame.
        EXPECT_FLOAT_EQ(changes[i].second, i % 2 == 0 ? 1.0f : 0.0f);
        EXPECT_NEAR(changes[i].first, 0.5 * static_cast<double>(i + 1), 0.05);
    }
    EXPECT_EQ(a->material, b->material);
}

TEST(PingPongTest, NoTweenOutlivesTheObject) {
    TestScreen t;
    auto* o = t.Root().CreateChild("pulse");
    o->AddComponent<QuickPingPong>();
    auto* driver = t.Root().CreateChild("driver");
    auto* glow = o->AddComponent<QuickTextUnderlayPingPong>();
    glow->m_trans = driver;  // drives another object, which outlives it
    glow->richFontAsset = "PulseLifetimeFont";
    t.Step(3);
    // Without this check, the zero at the end would also pass if no tween had ever started.
    ASSERT_GT(t.E().TweenSet().Count(), 0u);
    t.S().Destroy(o);
    // At half a second per glow leg, 1.5 s leaves room for three completions.
    RunUntil(t, engine::Time::time + 1.5);  // a completion after the destroy must not restart a leg
    EXPECT_EQ(t.E().TweenSet().Count(), 0u);
}

}  // namespace
