// The game's arithmetic and its die, without a screen: the reward table, the cashback, the match
// count, and one die's flight and landing sound.

#include <gtest/gtest.h>

#include "core/QuickData.h"
#include "core/SoundManager.h"
#include "engine/SoundSwitch.h"
#include "engine/tests/TestScreen.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/GameplayManagerHelpers.h"

namespace {

using Price = core::QuickData::GameplayPrice;

// Runs each price through the same GameplayManager, changing only the price in the shared data
// between cases. Doubled prices pay twice their single price: 350 becomes 700 and 1750 becomes
// 3500.
TEST(GameplayRulesTest, RewardTable) {
    struct Case {
        int black;
        int red;
        Price price;
        int reward;
    };
    // Where a match is listed at both prices, Rs500 pays five times Rs100, as with 350 and 1750,
    // except for the full match: 50000 becomes 500000, ten times. So a reward cannot be worked out
    // by scaling the stake alone.
    const Case cases[] = {
        // Three black matches without the red, at every price.
        {3, 0, Price::Rs100, 350},
        {3, 0, Price::Rs100x2, 700},
        {3, 0, Price::Rs500, 1750},
        {3, 0, Price::Rs500x2, 3500},
        // The red alone wins.
        {0, 1, Price::Rs100, 200},
        {0, 1, Price::Rs500x2, 2000},
        {1, 1, Price::Rs500, 1000},
        {2, 1, Price::Rs100, 350},
        {2, 1, Price::Rs500, 1750},
        {3, 1, Price::Rs100, 1000},
        {3, 1, Price::Rs500, 5000},
        {4, 0, Price::Rs100, 1000},
        {4, 0, Price::Rs500, 5000},
        {4, 1, Price::Rs100, 5000},
        {4, 1, Price::Rs500, 25000},
        {5, 0, Price::Rs100, 5000},
        {5, 0, Price::Rs500, 25000},
        {5, 1, Price::Rs100, 50000},
        {5, 1, Price::Rs500, 500000},
        // The jackpot doubled.
        {5, 1, Price::Rs500x2, 1000000},
        // Two black without the red is no win; nor is anything outside the table, or no price.
        {2, 0, Price::Rs100, 0},
        {0, 0, Price::Rs500x2, 0},
        {6, 1, Price::Rs100, 0},
        {-1, 1, Price::Rs100, 0},
        {3, 2, Price::Rs100, 0},
        {3, -1, Price::Rs500, 0},
        {5, 1, Price::None, 0},
    };
    core::QuickData data;
    GameplayManager game;
    game.data = &data;
    for (const Case& c : cases) {
        data.gameplayPrice = c.price;
        EXPECT_EQ(game.RewardAmount(c.black, c.red), c.reward)
            << c.black << " black, " << c.red << " red at price " << static_cast<int>(c.price);
    }
}

// Both lists start non-empty, so an overwrite would lose 8, 60 and 11 and fail. The expected order
// also fixes that the old numbers stay in front and the new ones are not sorted.
TEST(GameplayRulesTest, ADrawIsAppendedToTheNumbersDrawnBefore) {
    GameplayManager game;
    GameplayDataManager draw;
    game.gameplayDataManager = &draw;
    game.drawnBlackNumbers = {8, 60};
    game.drawnRedNumbers = {11};
    draw.drawBlackNumbers = {3, 1, 4, 15, 9};
    draw.drawRedNumbers = {2};
    game.GetDrawnNumbers();
    EXPECT_EQ(game.drawnBlackNumbers, (std::vector<std::int32_t>{8, 60, 3, 1, 4, 15, 9}));
    EXPECT_EQ(game.drawnRedNumbers, (std::vector<std::int32_t>{11, 2}));
}

TEST(GameplayRulesTest, CashbackIsAQuarterOfTheStake) {
    // The first pair names the type and the other brace lists take it. The second argument acts as
    // a percentage: 25 of 500 gives 125, and a zero stake gives 0.
    for (auto [stake, back] : {std::pair{100, 25}, {200, 50}, {500, 125}, {1000, 250}, {0, 0}}) {
        EXPECT_EQ(GameplayManager::CashBackAmount(stake, 25), back);
    }
}

// The same five numbers are drawn in three orders; 8, 15 and 22 are the winning ones among them,
// so the black count must be 3 each time.
TEST(GameplayRulesTest, MatchingDoesNotDependOnOrder) {
    core::QuickData data;
    const std::vector<std::vector<std::int32_t>> orders = {{3, 8, 15, 22, 40}, {40, 22, 15, 8, 3}, {15, 3, 40, 8, 22}};
    for (const auto& black : orders) {
        GameplayManager game;
        game.data = &data;
        game.winningBlackNumbers = {8, 15, 22, 50, 61};
        game.winningRedNumbers = {9};
        game.drawnBlackNumbers = black;
        game.drawnRedNumbers = {7};
        game.CheckMatch();
        EXPECT_EQ(game.blackMatchCount, 3);
        EXPECT_EQ(game.redMatchCount, 0);
        EXPECT_TRUE(game.isCombinationMatched);
    }
    // Just under the limit: 8 and 15 match and red 4 misses 9, which must not count as a win.
    GameplayManager lost;
    lost.data = &data;
    lost.winningBlackNumbers = {8, 15, 22, 50, 61};
    lost.winningRedNumbers = {9};
    lost.drawnBlackNumbers = {8, 15, 1, 2, 3};
    lost.drawnRedNumbers = {4};
    lost.CheckMatch();
    EXPECT_FALSE(lost.isCombinationMatched) << "two black without the red";
    GameplayManager red;
    red.data = &data;
    red.winningBlackNumbers = {8, 15, 22, 50, 61};
    red.winningRedNumbers = {9};
    red.drawnBlackNumbers = {1, 2, 3, 4, 5};
    red.drawnRedNumbers = {9};
    red.CheckMatch();
    EXPECT_TRUE(red.isCombinationMatched) << "the red alone";
}

// Each refused draw breaks a single rule, so a failure points at that rule. Black numbers run from
// 1 to 68 without repeats, five of them, and a red of 25 passes where 26 does not.
TEST(GameplayRulesTest, PlayableDraws) {
    EXPECT_TRUE(GameplayManager::IsPlayableDraw({1, 2, 3, 4, 68}, {25}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({1, 2, 3, 4, 69}, {25}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({0, 2, 3, 4, 5}, {25}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({1, 2, 3, 4, 4}, {25}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({1, 2, 3, 4, 5}, {26}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({1, 2, 3, 4}, {5}));
    EXPECT_FALSE(GameplayManager::IsPlayableDraw({1, 2, 3, 4, 5}, {}));
}

// A die and its slot under one parent; the landing sound is a template the die copies.
struct DieScene {
    explicit DieScene(engine::Vec3 start, bool soundOn = true) : soundSwitch(soundOn) {
        screen.engine->services.sound = &soundSwitch;
        engine::GameObject* parent = screen.Root().CreateChild("targetNos");
        target = parent->CreateChild("slot");
        hit = screen.S().CreateTemplate("fallAndHitSound");
        core::SoundManager::MakeSoundTemplate(*hit, engine::AudioClip{"fallAndHitSound", 0.3f});
        engine::GameObject* object = parent->CreateChild("die");
        object->localPosition = start;
        die = object->AddComponent<DiceShowEffect>();
        die->target = target;
        die->hitSoundTemplate = hit;
    }
    int Hits() {
        int n = 0;
        // rfind with position 0 looks only at the start of the name, so this counts sounds
        // beginning with fallAndHitSound whatever follows.
        for (const auto& sound : screen.Recorder().Sounds()) n += sound.rfind("fallAndHitSound", 0) == 0 ? 1 : 0;
        return n;
    }
    engine::test::TestScreen screen;
    engine::FixedSoundSwitch soundSwitch;
    engine::GameObject* target = nullptr;
    engine::GameObject* hit = nullptr;
    DiceShowEffect* die = nullptr;
};

TEST(GameplayRulesTest, ADieFliesSwellsLandsAndSoundsOnce) {
    // The offset makes a 3-4-5 triangle: 300 and 400 give the distance 500 expected below.
    DieScene scene({300, -400, 0});
    // This step lets the die measure its distance while still Ready; the last die test shows what
    // happens without it.
    scene.screen.Step(1);
    EXPECT_EQ(scene.die->effectState, DiceShowEffect::EffectState::Ready);
    EXPECT_FLOAT_EQ(scene.die->initialDistFromTarget, 500);
    scene.die->effectState = DiceShowEffect::EffectState::Start;
    float largest = 1;
    // The cap of 240 steps keeps the test from hanging if the die never lands. The peak scale is
    // sampled at each step because it is gone by the end.
    for (int frame = 0; frame < 240 && scene.die->effectState != DiceShowEffect::EffectState::Finish; ++frame) {
        scene.screen.Step(1);
        largest = std::max(largest, scene.die->gameObject->localScale.x);
    }
    EXPECT_EQ(scene.die->effectState, DiceShowEffect::EffectState::Finish);
    EXPECT_LE(engine::Vec3::Distance(scene.die->gameObject->PositionInParent(), scene.target->PositionInParent()),
              0.001f);
    EXPECT_GT(largest, 1.5f) << "it swells on the way";
    EXPECT_LT(scene.die->gameObject->localScale.x, 1.2f) << "and shrinks back as it lands";
    // Runs on after the landing so that a repeated sound would be counted.
    scene.screen.Step(60);
    EXPECT_EQ(scene.Hits(), 1);
}

// Starting on the slot means a distance of zero, so a single step has to finish the flight and
// still give the one sound.
TEST(GameplayRulesTest, ADieOnItsSlotLandsAtOnceAndStillSoundsOnce) {
    DieScene scene({0, 0, 0});
    scene.screen.Step(1);
    scene.die->effectState = DiceShowEffect::EffectState::Start;
    scene.screen.Step(1);
    EXPECT_EQ(scene.die->effectState, DiceShowEffect::EffectState::Finish);
    scene.screen.Step(30);
    EXPECT_EQ(scene.Hits(), 1);
}

// The flight must still reach Finish; only the sound depends on the switch.
TEST(GameplayRulesTest, NoLandingSoundWithSoundOff) {
    DieScene scene({0, 200, 0}, false);
    scene.screen.Step(1);
    scene.die->effectState = DiceShowEffect::EffectState::Start;
    scene.screen.Step(120);
    EXPECT_EQ(scene.die->effectState, DiceShowEffect::EffectState::Finish);
    EXPECT_EQ(scene.Hits(), 0);
}

// Start is set before any step, so the Ready step that measures the distance is missed:
// initialDistFromTarget stays 0 and the scale is still above 1.8 after 120 steps.
TEST(GameplayRulesTest, ADieStartedBeforeItsFirstFrameStaysLarge) {
    DieScene scene({0, 300, 0});
    scene.die->effectState = DiceShowEffect::EffectState::Start;
    scene.screen.Step(120);
    EXPECT_FLOAT_EQ(scene.die->initialDistFromTarget, 0);
    EXPECT_GT(scene.die->gameObject->localScale.x, 1.8f) << "it never measured how far it had to go";
}

}  // namespace

namespace {

// The Blind end panel names the date of the draw from the server's time to it.
TEST(BlindDrawDate, TheTimeToTheResultGivesTheDrawsDate) {
    EXPECT_EQ(numberdraw::ClockSeconds("07:25:19"), 7 * 3600 + 25 * 60 + 19);
    EXPECT_EQ(numberdraw::ClockSeconds("30:00:00"), 30 * 3600) << "more than a day ahead";
    // Minutes over 59, a missing part, trailing text and a negative hour are refused whole;
    // nullopt keeps a refusal apart from a real count of zero.
    for (const char* bad : {"", "7:61:00", "07:25", "07:25:19x", "-1:00:00", "soon"})
        EXPECT_EQ(numberdraw::ClockSeconds(bad), std::nullopt) << bad;

    struct Case {
        engine::DateTime at;
        int seconds;
        engine::DateTime want;
    };
    // 17:50 plus 6 h 10 min lands exactly on midnight and must move to the next day. The rest
    // cover the turn of a year, 28 February in a leap and a common year, and a zero step that must
    // change nothing.
    for (const Case& c : {Case{{2027, 1, 4, 17, 50, 0}, 6 * 3600 + 10 * 60, {2027, 1, 5, 0, 0, 0}},
                          Case{{2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}},
                          Case{{2028, 2, 28, 12, 0, 0}, 86400, {2028, 2, 29, 12, 0, 0}},
                          Case{{2027, 2, 28, 12, 0, 0}, 86400, {2027, 3, 1, 12, 0, 0}},
                          Case{{2027, 1, 4, 9, 0, 0}, 0, {2027, 1, 4, 9, 0, 0}}}) {
        SCOPED_TRACE(c.at.ToIso());
        EXPECT_EQ(numberdraw::SecondsLater(c.at, c.seconds).ToIso(), c.want.ToIso());
    }
}

}  // namespace
