// The duel's flying number on the virtual clock: where it lands, how large, and its one sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SoundSwitch.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Label.h"
#include "engine/ui/SoundAutoDestroyer.h"
#include "numberdraw/ContestDiceShowEffect.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using State = ContestDiceShowEffect::EffectState;

// Builds the least a flying die needs: a target slot, a container for the copies, and a die
// template that carries its own hit sound template. Tests launch copies of the template, step the
// clock and read the die's state, scale and the recorded sounds.
struct DieFixture : ::testing::Test {
    engine::test::TestScreen t;
    engine::FixedSoundSwitch sound{true};
    GameObject* slot = nullptr;
    GameObject* container = nullptr;
    GameObject* templ = nullptr;

    void SetUp() override {
        // The services keep a pointer to this member, so a test can flip the switch before it
        // launches a die.
        t.E().services.sound = &sound;
        // The slot sits in a scaled parent so that only world positions agree with the flight.
        GameObject* card = t.Root().CreateChild("card");
        card->rect.Place({0.5f, 0.5f}, {300, 600}, {400, 400});
        card->localScale = {0.5f, 0.5f, 1};
        slot = card->CreateChild("slot");
        slot->rect.Place({0.5f, 0.5f}, {100, 0}, {100, 100});
        container = t.Root().CreateChild("numberContainer");
        container->rect.Stretch();

        GameObject* hit = t.S().CreateTemplate("hitSound");
        hit->AddComponent<engine::AudioSource>()->clip = engine::AudioClip{"hitSound", 0.1f};
        hit->AddComponent<engine::SoundAutoDestroyer>();
        templ = t.S().CreateTemplate("numberTemplate");
        templ->rect.Place({0.5f, 0.5f}, {0, 0}, {90, 90});
        auto* label = templ->CreateChild("numberText")->AddComponent<engine::Label>();
        auto* die = templ->AddComponent<ContestDiceShowEffect>();
        die->numberText = label;
        die->hitSoundTemplate = hit;
    }

    // Copies the template into the container and places it by world position. With startAtOnce the
    // state is Start before the first frame, so the die never passes through the frame that
    // measures its distance.
    ContestDiceShowEffect* Launch(Vec3 from, bool startAtOnce) {
        GameObject* copy = t.S().Instantiate(*templ, container);
        copy->SetWorldPosition(from);
        auto* die = copy->GetComponent<ContestDiceShowEffect>();
        die->target = slot;
        die->numberText->text = "37";
        if (startAtOnce) die->effectState = State::Start;
        return die;
    }

    // Counts the recorded sounds whose name is exactly that of the hit clip.
    int HitSounds() const {
        int n = 0;
        for (const std::string& s : t.engine->Recorder()->Sounds()) n += s == "hitSound";
        return n;
    }
};

TEST_F(DieFixture, StartedAtOnceFliesLargeToTheSlotsWorldPositionAndSoundsOnce) {
    ContestDiceShowEffect* die = Launch({200, 300, 0}, true);
    EXPECT_EQ(die->numberText->text, "37");
    t.Step(1);
    // Never measured: it heads for the large size all the way and keeps it when it lands.
    EXPECT_EQ(die->initialDistFromTarget, 0.0f);
    // This makes 35 frames in all, just short of the due time; the three frames after it reach
    // frame 38, past either frame on which the sound may fall.
    t.Step(34);  // the sound is due 0.2 + 0.4 s after the first flying frame (frame 37 or 38)
    EXPECT_EQ(HitSounds(), 0);
    t.Step(3);
    EXPECT_EQ(HitSounds(), 1);
    // Runs well past the landing, so a second sound would show up in the last count.
    t.Step(120);
    EXPECT_EQ(die->effectState, State::Finish);
    EXPECT_LE(Vec3::Distance(die->gameObject->WorldPosition(), slot->WorldPosition()), 0.001f);
    EXPECT_NEAR(die->gameObject->localScale.x, ContestDiceShowEffect::kLargeScale, 0.01f);
    EXPECT_EQ(HitSounds(), 1) << "a die never sounds twice";
}

TEST_F(DieFixture, MeasuredFirstSwellsOnTheWayOutAndShrinksBackBeforeLanding) {
    ContestDiceShowEffect* die = Launch({100, 200, 0}, false);
    // One frame in which the die is not yet started lets it measure its distance; the scale on the
    // way depends on that measure.
    t.Step(1);
    ASSERT_EQ(die->effectState, State::Ready);
    EXPECT_GT(die->initialDistFromTarget, 0.0f);
    die->effectState = State::Start;
    float largest = 1;
    // The frame limit ends the loop even if the die never finishes, and the state check below then
    // fails.
    for (int i = 0; i < 120 && die->effectState != State::Finish; ++i) {
        t.Step(1);
        largest = std::max(largest, die->gameObject->localScale.x);
    }
    EXPECT_EQ(die->effectState, State::Finish);
    EXPECT_GT(largest, 1.05f);
    EXPECT_LE(largest, ContestDiceShowEffect::kLargeScale);
}

// With no distance to cover, the flight ends at once, but the sound keeps its own delay, so
// further frames are needed before it can be counted.
TEST_F(DieFixture, ADieOnItsTargetFinishesInItsFirstFlyingFrameAndStillSoundsOnce) {
    ContestDiceShowEffect* die = Launch(slot->WorldPosition(), true);
    t.Step(1);
    EXPECT_EQ(die->effectState, State::Finish);
    t.Step(60);
    EXPECT_EQ(HitSounds(), 1);
}

TEST_F(DieFixture, SoundSwitchedOffCreatesNoLandingSound) {
    sound.on = false;
    Launch({200, 300, 0}, true);
    // Long enough for the flight and the sound's delay, so a count of zero means the sound was
    // withheld and not merely late.
    t.Step(120);
    EXPECT_EQ(HitSounds(), 0);
}

}  // namespace
