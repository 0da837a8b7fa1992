/*
 * Checks the small helpers that screens share: panel slides, sound effects, layout insets and the
 * grouping of amounts. The slide and sound tests build a Fixture, step its engine once, and then
 * move the virtual clock by hand, so a delay is tested by looking just before and just after it
 * ends. The inset, template name and amount tests need no engine and call the helpers directly.
 */
#include <gtest/gtest.h>

#include "core/Amounts.h"
#include "core/LayoutRectExtensions.h"
#include "core/QuickUtil.h"
#include "core/SoundManager.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/PreferenceSoundSwitch.h"
#include "engine/services/PreferenceStore.h"
#include "testkit/TestFolders.h"

#include <set>

using testkit::TempDir;

using core::QuickUtil;
using core::SoundManager;

namespace {

// A screen with one panel, a QuickUtil and one sound template, on the virtual clock.
struct Fixture {
    explicit Fixture(const std::filesystem::path& dir) : prefs(dir), sound(prefs) {
        data.inPos = {0, 0};
        data.outPos = {1500, 0};
        data.duration = 0.5f;
        engine::Services services;
        services.prefs = &prefs;
        services.sound = &sound;
        // The builder writes raw pointers back through the captured this, so the fixture must stay
        // at one address for as long as the engine lives.
        eng = std::make_unique<engine::Engine>(services, [this](engine::Screen& screen, engine::Services&) {
            panel = screen.Root().CreateChild("panel");
            util = screen.Root().CreateChild("util")->AddComponent<QuickUtil>();
            util->data = &data;
            click = screen.CreateTemplate("commonClickSound");
            SoundManager::MakeSoundTemplate(*click, engine::AudioClip{"click", 0.2});
            manager = screen.Root().CreateChild("sounds")->AddComponent<SoundManager>();
            manager->commonClickSound = click;
        });
    }
    // Copies are recognised by a name that starts with the template's name; rfind with position 0
    // matches at the start of the string and nowhere else.
    int Copies() const {
        int n = 0;
        for (std::size_t i = 0; i < eng->MainScreen().Root().ChildCount(); ++i)
            if (eng->MainScreen().Root().GetChild(i)->name.rfind("commonClickSound", 0) == 0) ++n;
        return n;
    }

    // Declaration order matters: sound is built from prefs, and eng, declared after the stores and
    // data it points to, is destroyed before them.
    engine::PreferenceStore prefs;
    engine::PreferenceSoundSwitch sound;
    core::QuickData data;
    std::unique_ptr<engine::Engine> eng;
    engine::GameObject* panel = nullptr;
    engine::GameObject* click = nullptr;
    QuickUtil* util = nullptr;
    SoundManager* manager = nullptr;
};

}  // namespace

TEST(QuickUtil, PanelsSlideBetweenTheAuthoredPositions) {
    TempDir dir;
    Fixture f(dir.path);
    f.eng->Step(1);
    EXPECT_EQ(QuickUtil::util, f.util);

    f.util->ActivePanelImmediately(*f.panel, false);
    EXPECT_EQ(f.panel->rect.anchoredPosition, (engine::Vec2{1500, 0}));  // in the same frame

    f.util->ActivePanel(*f.panel, true);
    // Half of the 0.5 s slide has passed here, so the panel must be strictly between both ends;
    // the next 0.3 s brings it to 0.55 s, past the end.
    f.eng->Advance(0.25);
    EXPECT_GT(f.panel->rect.anchoredPosition.x, 0.0f);
    EXPECT_LT(f.panel->rect.anchoredPosition.x, 1500.0f);
    f.eng->Advance(0.3);
    EXPECT_EQ(f.panel->rect.anchoredPosition, (engine::Vec2{0, 0}));

    f.util->ActivePanelAfterWait(*f.panel, false, 1.0f);
    // The wait of 1.0 s and the slide of 0.5 s end at 1.5 s: at 0.9 s nothing has moved, at 1.6 s
    // the panel is out.
    f.eng->Advance(0.9);
    EXPECT_EQ(f.panel->rect.anchoredPosition, (engine::Vec2{0, 0}));
    f.eng->Advance(0.7);
    EXPECT_EQ(f.panel->rect.anchoredPosition, (engine::Vec2{1500, 0}));
}

TEST(QuickUtil, OnlyTheWordFalseMutesAndADelayedEffectKeepsItsDecision) {
    TempDir dir;
    Fixture f(dir.path);
    f.eng->Step(1);

    // Absent, empty or any other text plays.
    for (const char* state : {static_cast<const char*>(nullptr), "", "True", "false", "FALSE"}) {
        // The null case must come first, because later cases store a value and the key is then no
        // longer absent.
        if (state) f.prefs.SetString("SoundState", state);
        // The clock stands still inside the loop, so earlier copies are still there and the count
        // is compared with the one just before.
        const int before = f.Copies();
        EXPECT_NE(f.util->PlaySoundImmediately(f.click), nullptr) << (state ? state : "(absent)");
        EXPECT_EQ(f.Copies(), before + 1);
    }
    f.eng->Advance(0.5);  // the copies destroy themselves after their clip
    EXPECT_EQ(f.Copies(), 0);

    f.prefs.SetString("SoundState", "False");
    EXPECT_EQ(f.util->PlaySoundImmediately(f.click), nullptr);
    f.util->PlaySoundAfterWait(f.click, 0.2f);
    f.eng->Advance(0.5);
    EXPECT_EQ(f.Copies(), 0);

    // Started while on, switched off during the wait: still plays.
    f.prefs.SetString("SoundState", "True");
    f.util->PlaySoundAfterWait(f.click, 0.2f);
    f.prefs.SetString("SoundState", "False");
    // At 0.25 s the 0.2 s wait is over but the 0.2 s clip runs until 0.4 s, so its copy can still
    // be counted.
    f.eng->Advance(0.25);
    EXPECT_EQ(f.Copies(), 1);
}

TEST(SoundManager, EachTemplateNameReachesAFieldOfItsOwn) {
    SoundManager m;
    // The set holds field addresses, so two names that reach one field make it smaller than the
    // list of names.
    std::set<engine::GameObject**> fields;
    for (auto name : SoundManager::kTemplateNames) {
        EXPECT_NE(m.Template(name), nullptr) << name;
        fields.insert(m.Template(name));
    }
    EXPECT_EQ(fields.size(), SoundManager::kTemplateNames.size()) << "two names reach the same field";
    EXPECT_EQ(m.Template("gameMusicAS"), nullptr);
    EXPECT_EQ(m.Template("keepDistanceSound"), &m.keepDistanceSound);
}

TEST(LayoutRectExtensions, InsetsArePositiveInwards) {
    engine::GameObject o("label");
    core::LayoutRectExtensions::SetRight(o.rect, 12);
    core::LayoutRectExtensions::SetLeft(o.rect, 3);
    core::LayoutRectExtensions::SetTop(o.rect, 7);
    core::LayoutRectExtensions::SetBottom(o.rect, 2);
    EXPECT_EQ(core::LayoutRectExtensions::GetRight(o.rect), 12);
    EXPECT_EQ(core::LayoutRectExtensions::GetLeft(o.rect), 3);
    EXPECT_EQ(core::LayoutRectExtensions::GetTop(o.rect), 7);
    EXPECT_EQ(core::LayoutRectExtensions::GetBottom(o.rect), 2);
    // A right inset of 12 is stored as an offset of -12, since the offset grows to the right while
    // the inset grows inwards.
    EXPECT_EQ(o.rect.OffsetMax().x, -12);
}

TEST(Amounts, GroupedTheIndianWay) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"50000", "50,000"},
        {"500000", "5,00,000"},
        {"12345678", "1,23,45,678"},
        {"-1500", "-1,500"},
        {"125000.50", "1,25,000.50"},
        // Not a plain number: kept as it came.
        {"", ""},
        {"null", "null"},
        {"1,000", "1,000"},
        {"12a", "12a"},
        {"-", "-"},
        {"1.2.3", "1.2.3"},
    };
    // The last three digits form one group and the digits before them go in pairs, so 12345678
    // becomes 1,23,45,678; a sign and decimals stay outside the grouping.
    for (const auto& [in, out] : cases) EXPECT_EQ(core::Grouped(in), out) << in;
}
