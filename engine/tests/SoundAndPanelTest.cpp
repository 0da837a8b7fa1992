/*
 * Checks panel slides, one-shot effects, click sounds and music on a test screen that steps 1/60 s
 * at a time. Effects come from templates whose copies play and then remove themselves, and the
 * screen's Recorder notes what was played. Waits and slides are timed by stepping a known number
 * of frames.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/SoundPlayer.h"
#include "engine/SoundSwitch.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelSlide.h"
#include "engine/ui/SoundAutoDestroyer.h"
#include "engine/ui/SoundOnClick.h"

namespace engine {
namespace {

using test::TestScreen;

// The two positions lie 1080 apart, the width of the test screen; a slide of 0.5 s takes 30 steps.
const PanelPositions kSlide{{0, 0}, {1080, 0}, 0.5f};

TEST(PanelSlide, SlidesOverTheDurationOrJumps) {
    TestScreen t;
    GameObject* panel = t.Root().CreateChild("OTPPanel");
    panel->rect.anchoredPosition = kSlide.outPos;
    ActivePanel(*panel, true, kSlide);
    t.Step(29);
    EXPECT_NE(panel->rect.anchoredPosition, kSlide.inPos);
    t.Step(1);
    EXPECT_EQ(panel->rect.anchoredPosition, kSlide.inPos);

    ActivePanelImmediately(*panel, false, kSlide);
    EXPECT_EQ(panel->rect.anchoredPosition, kSlide.outPos) << "in the same frame";
    t.Step(1);
    EXPECT_EQ(panel->rect.anchoredPosition, kSlide.outPos);
}

TEST(PanelSlide, AfterWaitStartsTheSlideLater) {
    TestScreen t;
    GameObject* panel = t.Root().CreateChild("quizPanel");
    auto* owner = panel->AddComponent<Behaviour>();
    panel->rect.anchoredPosition = kSlide.outPos;
    owner->StartTask(ActivePanelAfterWait(*panel, true, 1.0f, kSlide));
    // The wait of 1 s uses up these 60 frames and the slide the next 30, so the panel has not
    // moved yet.
    t.Step(60);
    EXPECT_EQ(panel->rect.anchoredPosition, kSlide.outPos);
    t.Step(30);
    EXPECT_EQ(panel->rect.anchoredPosition, kSlide.inPos);
}

// A sound template as the sound manager holds them: plays on creation, removes itself.
GameObject* MakeSound(TestScreen& t, const char* name, float length) {
    // The template itself makes no sound, since templates are not woken; its copies do the
    // playing.
    GameObject* s = t.S().CreateTemplate(name);
    auto* source = s->AddComponent<AudioSource>();
    source->clip = AudioClip{name, length};
    s->AddComponent<SoundAutoDestroyer>();
    return s;
}

TEST(Sound, EffectPlaysOnceAndRemovesItselfAfterItsClip) {
    TestScreen t;
    GameObject* win = MakeSound(t, "winSound", 0.5f);
    FixedSoundSwitch on(true);
    GameObject* copy = PlaySoundImmediately(t.S(), win, &on);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(t.Recorder().Sounds(), (std::vector<std::string>{"winSound"}));
    t.Step(1);  // started: its removal is scheduled 0.5 s from now
    EXPECT_EQ(t.Root().ChildCount(), 1u);
    // The removal was scheduled in frame 1, so it is due in frame 31: the copy is still there
    // after frame 30 and gone one step later.
    t.Step(29);
    EXPECT_EQ(t.Root().ChildCount(), 1u);
    t.Step(1);
    EXPECT_EQ(t.Root().ChildCount(), 0u);
}

TEST(Sound, SwitchOffCreatesNothingButAStartedWaitStillPlays) {
    TestScreen t;
    GameObject* zoop = MakeSound(t, "zoopSound", 0.2f);
    auto* owner = t.Root().CreateChild("controller")->AddComponent<Behaviour>();
    FixedSoundSwitch sw(false);
    EXPECT_EQ(PlaySoundImmediately(t.S(), zoop, &sw), nullptr);
    owner->StartTask(PlaySoundAfterWait(t.S(), zoop, 0.5f, &sw));
    t.Step(60);
    EXPECT_TRUE(t.Recorder().Sounds().empty());
    // The one child is the controller itself, so no copy was made.
    EXPECT_EQ(t.Root().ChildCount(), 1u);

    sw.on = true;
    // StartTask runs the body up to its first wait, so the switch is read here, while it is on.
    owner->StartTask(PlaySoundAfterWait(t.S(), zoop, 0.5f, &sw));
    sw.on = false;  // switched off while waiting: the switch is not read again
    t.Step(30);
    EXPECT_EQ(t.Recorder().Sounds(), (std::vector<std::string>{"zoopSound"}));
}

// Puts the click sound on the root and a button in the middle of the screen. The step at the end
// of SetUp lets the new components start before the first press.
struct ClickSoundFixture : ::testing::Test {
    TestScreen t;
    FixedSoundSwitch sw{true};
    GameObject* button = nullptr;
    Button* buttonWidget = nullptr;
    void SetUp() override {
        GameObject* click = MakeSound(t, "commonClickSound", 0.1f);
        auto* soc = t.Root().AddComponent<SoundOnClick>();
        soc->soundObject = click;
        soc->soundSwitch = &sw;
        button = t.Root().CreateChild("homeButton");
        button->rect.Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        button->AddComponent<Image>();
        buttonWidget = button->AddComponent<Button>();
        t.Step(1);
    }
    // Presses and releases in one frame at (540, 960), the centre of the 1080 x 1920 screen and so
    // on the button. Returns the sounds played since the test began, not those of this press.
    size_t Clicks() {
        Input::QueuePointerDown({540, 960});
        Input::QueuePointerUp({540, 960});
        t.Step(1);
        return t.Recorder().Sounds().size();
    }
};

TEST_F(ClickSoundFixture, PlaysForAPressOnASelectedButton) {
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(t.log.Contains("Current Selected Obj= homeButton"));
    t.Step(5);
    EXPECT_EQ(t.Recorder().Sounds().size(), 1u) << "only in the frame of the press";
}

TEST_F(ClickSoundFixture, SilentForSpecificButtonsOrWithTheSwitchOff) {
    button->tag = SoundOnClick::kSpecificButtonsTag;
    EXPECT_EQ(Clicks(), 0u);
    button->tag = "Untagged";
    sw.on = false;
    EXPECT_EQ(Clicks(), 0u);
    EXPECT_FALSE(t.log.Contains("Current Selected Obj="));
    sw.on = true;
    buttonWidget->interactable = false;
    // The count adds up across presses, so zero here covers all three: tagged, switched off and
    // not interactable.
    EXPECT_EQ(Clicks(), 0u);
}

TEST(Music, LoopingSourceReportsPlayPauseMute) {
    TestScreen t;
    auto* music = t.Root().CreateChild("gameMusicAS")->AddComponent<AudioSource>();
    music->clip = AudioClip{"theme", 60};
    music->loop = true;
    music->playOnAwake = false;
    auto state = [&] { return t.Recorder().Music(); };
    EXPECT_FALSE(state().playing);
    music->Play();
    EXPECT_TRUE(state().playing);
    music->Pause();
    EXPECT_TRUE(state().paused);
    EXPECT_FALSE(music->IsPlaying());
    music->UnPause();
    // Muting does not stop the source: IsPlaying still holds below.
    music->mute = true;
    EXPECT_TRUE(state().muted);
    t.Step(600);
    EXPECT_TRUE(music->IsPlaying()) << "a loop does not end with its clip";
    music->Play();  // a restart
    EXPECT_TRUE(state().playing);
}

}  // namespace
}  // namespace engine
