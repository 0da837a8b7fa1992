/*
 * Drives the localised components through language switches on a small screen and compares what
 * their labels, rects, sprites and clips show afterwards. Each test authors its objects in a
 * builder that the harness runs while it is constructed, may configure the manager in a second
 * callback, then calls setLanguage and reads the live objects. Labels come from one shared helper,
 * so the expected insets, fonts and sizes derive from its authored values. The rich-text tests
 * share a screen whose variants differ in their overwrite flags, and the last test counts the
 * handlers on the static language and font events.
 */
#include <gtest/gtest.h>

#include "core/LayoutRectExtensions.h"
#include "core/QuickData.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "i18n/I18NAudio.h"
#include "i18n/I18NImage.h"
#include "i18n/I18NObjectSwitch.h"
#include "i18n/I18NRichText.h"
#include "i18n/I18NRichTextDefault.h"
#include "i18n/I18NSprite.h"
#include "i18n/I18NText.h"
#include "i18n/I18NWorldText.h"
#include "i18n/tests/I18NHarness.h"

namespace i18n {
namespace {

using core::LayoutRectExtensions;
using engine::TextAlignment;
using testing::I18NHarness;

struct Insets {
    float left, right, top, bottom;
    // Compares the four floats exactly, with no tolerance; the insets expected in these tests are
    // small whole numbers, which a float holds exactly.
    bool operator==(const Insets&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints the insets when a
// comparison fails; without it the message would show only raw bytes.
std::ostream& operator<<(std::ostream& out, const Insets& i) {
    return out << "{" << i.left << ", " << i.right << ", " << i.top << ", " << i.bottom << "}";
}

// The order is left, right, top, bottom, which every Insets literal in the tests has to follow.
Insets InsetsOf(const engine::GameObject& o) {
    return {LayoutRectExtensions::GetLeft(o.rect), LayoutRectExtensions::GetRight(o.rect),
            LayoutRectExtensions::GetTop(o.rect), LayoutRectExtensions::GetBottom(o.rect)};
}

// A label with the key as its text, authored insets 10/30/40/20 and its own font.
template <class Component>
Component* MakeLabel(engine::Screen& screen, const std::string& name, const std::string& key,
                     engine::GameObject** object = nullptr) {
    engine::GameObject* o = screen.Root().CreateChild(name);
    o->rect.anchorMin = {0, 0};
    o->rect.anchorMax = {1, 1};
    LayoutRectExtensions::SetLeft(o->rect, 10);
    LayoutRectExtensions::SetRight(o->rect, 30);
    LayoutRectExtensions::SetTop(o->rect, 40);
    LayoutRectExtensions::SetBottom(o->rect, 20);
    auto* label = o->AddComponent<engine::Label>();
    label->text = key;
    label->font = "OwnFont";
    // The fraction lets the tests tell two outcomes apart: 36.7 means the size was never written,
    // while 36 means it was put back from the recorded value.
    label->fontSize = 36.7f;  // recorded truncated: 36
    label->lineSpacing = 1;
    label->alignment = TextAlignment::TopLeft;
    if (object != nullptr) {
        *object = o;
    }
    // Added last, so that the label already holds its key, font and size whenever the component
    // first reads them.
    return o->AddComponent<Component>();
}

// Takes the base class, so it serves every localised component here, and returns the live label
// rather than a copy: tests write new text through it as well as read it.
engine::Label& LabelOf(const engine::Component* c) {
    return testing::Deref(testing::Deref(testing::Deref(c).gameObject).GetComponent<engine::Label>());
}

// Switches on all three custom flags, so that applying such a set changes size, spacing and
// alignment along with the font. The percentage is an offset, not a factor: -15 asks for 15 % less
// than the recorded size.
I18NRichTextFonts RichSet(LanguageCode lang, std::string font, int percent, float spacing, TextAlignment alignment) {
    I18NRichTextFonts set;
    set.lang = lang;
    set.font = std::move(font);
    set.customFontSizeOffset = true;
    set.fontSizeOffsetPercent = percent;
    set.customLineSpacing = true;
    set.lineSpacing = spacing;
    set.customAlignment = true;
    set.alignment = alignment;
    return set;
}

// Rich-text font sets for English and Hindi, none for German; Hindi offsets 5/6/7/8.
struct RichScreen {
    RichScreen()
        : h(
              "English",
              [this](engine::Screen& screen) {
                  // Indices 0 to 3 belong to left, right, top and bottom. Added to the authored
                  // 10/30/40/20 they give 15/36/47/28, and as the four offsets differ, a mix-up of
                  // two edges would show in the result.
                  data.hindiOffset[0] = 5;
                  data.hindiOffset[1] = 6;
                  data.hindiOffset[2] = 7;
                  data.hindiOffset[3] = 8;
                  rich = MakeLabel<I18NRichText>(screen, "rich", "^ok", &richObject);
                  rich->data = &data;
                  keep = MakeLabel<I18NRichText>(screen, "keep", "^ok", &keepObject);
                  keep->data = &data;
                  keep->_dontOverwrite = true;
                  ownEn = MakeLabel<I18NRichText>(screen, "ownEn", "^ok", &ownEnObject);
                  ownEn->data = &data;
                  ownEn->_dontOverwriteEN = true;
                  // This variant is given no QuickData, unlike the three before it.
                  plainRect = MakeLabel<I18NRichTextDefault>(screen, "default", "^ok", &defaultObject);
              },
              [](I18N& m) {
                  m._useCustomFonts = true;
                  m._useCustomRichFonts = true;
                  m._langRichFonts = {RichSet(LanguageCode::EN, "EnFont", -15, 1.2f, TextAlignment::Center),
                                      RichSet(LanguageCode::HI, "HiFont", 10, 1.5f, TextAlignment::Right)};
              }) {}

    // Set by the builder while h is made, so declared before it.
    core::QuickData data;
    // These pointers are borrowed from the screen inside h and are valid only as long as h lives.
    // If they were declared after h, their nullptr initialisers would run once the builder had
    // finished and wipe what it stored.
    I18NRichText* rich = nullptr;
    I18NRichText* keep = nullptr;
    I18NRichText* ownEn = nullptr;
    I18NRichTextDefault* plainRect = nullptr;
    engine::GameObject* richObject = nullptr;
    engine::GameObject* keepObject = nullptr;
    engine::GameObject* ownEnObject = nullptr;
    engine::GameObject* defaultObject = nullptr;
    // Being the last member, h is also destroyed first, so data is still there while the
    // components that hold its address go away.
    I18NHarness h;
};

TEST(I18NRichText, TranslatesItsKeyInEveryLanguageEvenWhileHidden) {
    RichScreen s;
    EXPECT_EQ(LabelOf(s.rich).text, "OK");
    // The language changes while the object is inactive, and the text is checked both before and
    // after it is shown again, so the translation may not wait for activation.
    s.richObject->SetActive(false);
    s.h.Manager().setLanguage("HI");
    EXPECT_EQ(LabelOf(s.rich).text, "ठीक");
    s.richObject->SetActive(true);
    EXPECT_EQ(LabelOf(s.rich).text, "ठीक");
    // The label now holds the Hindi text, so the key has to come from what the component
    // remembered, not from the label.
    EXPECT_EQ(s.rich->Key(), "^ok");

    // A controller shows another key by writing it as the text.
    LabelOf(s.rich).text = "^greet";
    // Passing true makes the component take its key from the label again, which is how the newly
    // written "^greet" gets noticed.
    s.rich->updateTranslation(true);
    EXPECT_EQ(LabelOf(s.rich).text, "नमस्ते {0}");
    s.rich->_params = {"Asha"};
    // By now the label holds the translated "नमस्ते {0}", which is no key. Passing false keeps the
    // remembered "^greet", and the first parameter fills {0}.
    s.rich->updateTranslation(false);
    EXPECT_EQ(LabelOf(s.rich).text, "नमस्ते Asha");
}

TEST(I18NRichText, HindiMovesTheEdgesAndALanguageWithoutASetRestoresOnlyTheLook) {
    RichScreen s;
    const Insets authored{10, 30, 40, 20};
    EXPECT_EQ(InsetsOf(*s.richObject), authored);
    EXPECT_EQ(LabelOf(s.rich).font, "EnFont");
    EXPECT_EQ(LabelOf(s.rich).fontSize, 31);  // 36 at -15 %

    s.h.Manager().setLanguage("HI");
    // Each edge is the authored inset plus its Hindi offset: 10+5, 30+6, 40+7 and 20+8.
    EXPECT_EQ(InsetsOf(*s.richObject), (Insets{15, 36, 47, 28}));
    EXPECT_EQ(LabelOf(s.rich).font, "HiFont");
    EXPECT_EQ(LabelOf(s.rich).fontSize, 39);  // 36 at +10 %
    EXPECT_FLOAT_EQ(LabelOf(s.rich).lineSpacing, 1.5f);
    EXPECT_EQ(LabelOf(s.rich).alignment, TextAlignment::Right);

    s.h.Manager().setLanguage("EN");
    // Coming back to the exact authored values shows that the offsets do not pile up from one
    // switch to the next.
    EXPECT_EQ(InsetsOf(*s.richObject), authored);
    EXPECT_EQ(LabelOf(s.rich).font, "EnFont");

    // Hindi comes first so that the German switch has a foreign font, size, spacing, alignment and
    // moved edges to deal with.
    s.h.Manager().setLanguage("HI");
    s.h.Manager().setLanguage("DE");  // no German set: the event carries none
    EXPECT_EQ(LabelOf(s.rich).font, "OwnFont");
    // The restored size is 36 and not 36.7, because it comes from the truncated record.
    EXPECT_EQ(LabelOf(s.rich).fontSize, 36);
    EXPECT_FLOAT_EQ(LabelOf(s.rich).lineSpacing, 1);
    EXPECT_EQ(LabelOf(s.rich).alignment, TextAlignment::TopLeft);
    // The edges keep their Hindi position here: the switch that carries no font set puts back the
    // look of the text but leaves the rect alone.
    EXPECT_EQ(InsetsOf(*s.richObject), (Insets{15, 36, 47, 28}));
}

TEST(I18NRichText, DontOverwriteKeepsFontAndEdgesInEveryLanguage) {
    RichScreen s;
    // Hindi stands at both ends of the list, so it is entered once from the starting English and
    // once from German.
    for (const char* lang : {"HI", "EN", "DE", "HI"}) {
        s.h.Manager().setLanguage(lang);
        EXPECT_EQ(LabelOf(s.keep).font, "OwnFont") << lang;
        // The untruncated 36.7 proves that the size was not even rewritten with its recorded
        // value.
        EXPECT_EQ(LabelOf(s.keep).fontSize, 36.7f) << lang;
        EXPECT_EQ(InsetsOf(*s.keepObject), (Insets{10, 30, 40, 20})) << lang;
    }
    EXPECT_EQ(LabelOf(s.keep).text, "ठीक");  // still translated
}

TEST(I18NRichText, DontOverwriteEnglishOnlyPutsItsOwnFontBack) {
    RichScreen s;
    // One reference is held across all the switches, as the component changes the label in place.
    engine::Label& label = LabelOf(s.ownEn);
    EXPECT_EQ(label.font, "OwnFont");
    EXPECT_EQ(label.fontSize, 36.7f);  // the English set did not touch the size
    s.h.Manager().setLanguage("HI");
    EXPECT_EQ(label.font, "HiFont");
    EXPECT_EQ(InsetsOf(*s.ownEnObject), (Insets{15, 36, 47, 28}));
    s.h.Manager().setLanguage("EN");
    EXPECT_EQ(label.font, "OwnFont");
    // Only the font is protected in English. Size 39 is 36 plus the Hindi offset of 3, and it
    // stays because returning to English writes neither the English set's size nor the authored
    // one.
    EXPECT_EQ(label.fontSize, 39);  // Hindi's size, spacing and alignment stay
    EXPECT_FLOAT_EQ(label.lineSpacing, 1.5f);
    EXPECT_EQ(label.alignment, TextAlignment::Right);
    EXPECT_EQ(InsetsOf(*s.ownEnObject), (Insets{10, 30, 40, 20}));  // the edges still come back
}

TEST(I18NRichTextDefault, SwapsFontSetsButNeverMovesItsEdges) {
    RichScreen s;
    s.h.Manager().setLanguage("HI");
    EXPECT_EQ(LabelOf(s.plainRect).font, "HiFont");
    EXPECT_EQ(LabelOf(s.plainRect).fontSize, 39);
    // The same switch moves an I18NRichText on this screen to 15/36/47/28; this component takes
    // the font set only.
    EXPECT_EQ(InsetsOf(*s.defaultObject), (Insets{10, 30, 40, 20}));
    EXPECT_EQ(LabelOf(s.plainRect).text, "ठीक");
}

TEST(I18NRichText, FontSizeOffsetsTruncateTowardsZero) {
    struct Case {
        int size, percent, expected;
    };
    // The offset is truncated, not the final size. For 36 at -15 % the offset is -5.4, cut to -5,
    // giving 31, whereas truncating 30.6 would give 30. Likewise 15 at -10 % loses 1 and ends at
    // 14, and 7 at 50 % gains 3 and ends at 10.
    for (const Case& c : {Case{36, 10, 39}, Case{36, -15, 31}, Case{36, 0, 36}, Case{15, -10, 14}, Case{7, 50, 10}}) {
        EXPECT_EQ(FontSizeWithOffset(c.size, c.percent), c.expected) << c.size << " " << c.percent;
    }
}

TEST(I18NText, AppliesHorizontalAlignmentToTheRecordedAnchor) {
    using H = HorizontalAlignment;
    struct Case {
        TextAlignment anchor;
        H alignment;
        TextAlignment expected;
    };
    // An anchor on the left or right keeps its row and changes sides, so TopLeft with Right
    // becomes TopRight. Anchors in the middle column stay as they are, and so does TopLeft when
    // Center is asked for.
    const std::vector<Case> cases = {
        {TextAlignment::TopLeft, H::Right, TextAlignment::TopRight},
        {TextAlignment::Right, H::Left, TextAlignment::Left},
        {TextAlignment::BottomRight, H::Left, TextAlignment::BottomLeft},
        {TextAlignment::TopLeft, H::Center, TextAlignment::TopLeft},
        {TextAlignment::Top, H::Right, TextAlignment::Top},
        {TextAlignment::Center, H::Left, TextAlignment::Center},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithHorizontalAlignment(c.anchor, c.alignment), c.expected);
    }

    I18NText* plain = nullptr;
    I18NWorldText* world = nullptr;
    I18NHarness h(
        "English",
        [&](engine::Screen& screen) {
            plain = MakeLabel<I18NText>(screen, "plain", "^ok");
            world = MakeLabel<I18NWorldText>(screen, "world", "^ok");
        },
        [](I18N& m) {
            m._useCustomFonts = true;
            I18NFonts hindi;
            hindi.lang = LanguageCode::HI;
            hindi.font = "HiPlain";
            hindi.customAlignment = true;
            hindi.alignment = H::Right;
            // Hindi is the only language with a set, so switching to English later has to fall
            // back on what each label recorded.
            m._langFonts = {hindi};
        });
    h.Manager().setLanguage("HI");
    // The casts give both pointers one type, which the braced list needs before the loop can
    // deduce its element type.
    for (const engine::Component* c :
         {static_cast<engine::Component*>(plain), static_cast<engine::Component*>(world)}) {
        EXPECT_EQ(LabelOf(c).font, "HiPlain");
        // The authored TopLeft combined with the set's Right gives TopRight: the row is the
        // label's own, only the side comes from the set.
        EXPECT_EQ(LabelOf(c).alignment, TextAlignment::TopRight);
        EXPECT_EQ(LabelOf(c).text, "ठीक");
    }
    h.Manager().setLanguage("EN");
    EXPECT_EQ(LabelOf(plain).font, "OwnFont");
    EXPECT_EQ(LabelOf(plain).alignment, TextAlignment::TopLeft);
}

TEST(I18NRichText, WarnsAboutALabelWithoutAKeyAndShowsItsTextsLookup) {
    I18NRichText* label = nullptr;
    // "Hello" lacks the leading ^ that the keys in these tests carry. The text is still looked up,
    // so the label ends up with the missing-translation message instead of keeping its word.
    I18NHarness h("English", [&](engine::Screen& screen) { label = MakeLabel<I18NRichText>(screen, "bad", "Hello"); });
    EXPECT_TRUE(h.log.Contains("Root/bad: Translation key was not found! Found Hello"));
    EXPECT_EQ(LabelOf(label).text, "Translation missing for Hello");
}

TEST(I18NObjectSwitch, ShowsTheObjectsOfTheCurrentLanguage) {
    engine::GameObject* english = nullptr;
    engine::GameObject* hindi = nullptr;
    engine::GameObject* both = nullptr;
    I18NObjectSwitch* empty = nullptr;
    I18NHarness h("English", [&](engine::Screen& screen) {
        english = screen.Root().CreateChild("english");
        hindi = screen.Root().CreateChild("hindi");
        both = screen.Root().CreateChild("both");
        auto* sw = screen.Root().CreateChild("switch")->AddComponent<I18NObjectSwitch>();
        // Listed twice, "both" follows its last entry.
        sw->_objectSets = {
            {LanguageCode::EN, english}, {LanguageCode::HI, hindi}, {LanguageCode::EN, both}, {LanguageCode::HI, both}};
        empty = screen.Root().CreateChild("empty")->AddComponent<I18NObjectSwitch>();
    });
    EXPECT_TRUE(english->ActiveSelf());
    EXPECT_FALSE(hindi->ActiveSelf());
    // Entries are applied in list order. In English the EN entry first switches "both" on, then
    // the HI entry switches it off again; in Hindi the two results are reversed and it ends up on.
    EXPECT_FALSE(both->ActiveSelf());
    h.Manager().setLanguage("HI");
    EXPECT_FALSE(english->ActiveSelf());
    EXPECT_TRUE(hindi->ActiveSelf());
    EXPECT_TRUE(both->ActiveSelf());
    // A switch with an empty list must still get through its initialisation.
    EXPECT_TRUE(empty->Initialized());
}

TEST(I18NPictureAndSound, PickTheEntryOfTheLanguageElseTheAuthoredOne) {
    engine::Image* picture = nullptr;
    engine::Image* world = nullptr;
    engine::Image* untouched = nullptr;
    engine::AudioSource* source = nullptr;
    I18NHarness h("English", [&](engine::Screen& screen) {
        auto* a = screen.Root().CreateChild("picture");
        picture = a->AddComponent<engine::Image>();
        picture->sprite = "banner_en";
        // With two Hindi entries the first one wins, so "later" is never expected to appear.
        a->AddComponent<I18NImage>()->_images = {{LanguageCode::HI, "banner_hi"}, {LanguageCode::HI, "later"}};

        auto* b = screen.Root().CreateChild("world");
        world = b->AddComponent<engine::Image>();
        world->sprite = "sign_en";
        // Only German has an entry, so in Hindi this object has to keep the authored "sign_en".
        b->AddComponent<I18NSprite>()->_sprites = {{LanguageCode::DE, "sign_de"}};

        auto* c = screen.Root().CreateChild("untouched");
        untouched = c->AddComponent<engine::Image>();
        untouched->sprite = "mine";
        c->AddComponent<I18NImage>();

        auto* d = screen.Root().CreateChild("voice");
        source = d->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->clip = {"hello_en", 1.0f};
        d->AddComponent<I18NAudio>()->_clips = {{LanguageCode::HI, {"hello_hi", 1.5f}}};
    });
    h.Manager().setLanguage("HI");
    EXPECT_EQ(picture->sprite, "banner_hi");
    EXPECT_EQ(world->sprite, "sign_en");
    EXPECT_EQ(source->clip.name, "hello_hi");
    // Written between two switches, so that a component putting back its recorded sprite would be
    // caught by the next one.
    untouched->sprite = "changed by a controller";
    h.Manager().setLanguage("DE");
    EXPECT_EQ(picture->sprite, "banner_en");
    EXPECT_EQ(world->sprite, "sign_de");
    EXPECT_EQ(source->clip.name, "hello_en");
    EXPECT_EQ(untouched->sprite, "changed by a controller");  // an empty list changes nothing
}

TEST(LocalisedComponents, LeaveNoHandlerBehindWhenDestroyed) {
    engine::GameObject* holder = nullptr;
    I18NHarness h(
        "English",
        [&](engine::Screen& screen) {
            holder = screen.Root().CreateChild("holder");
            // MakeLabel creates its object under the root; moving it below holder lets a single
            // Destroy take all six components.
            MakeLabel<I18NRichText>(screen, "a", "^ok")->gameObject->SetParent(holder, false);
            MakeLabel<I18NRichTextDefault>(screen, "b", "^ok")->gameObject->SetParent(holder, false);
            MakeLabel<I18NText>(screen, "c", "^ok")->gameObject->SetParent(holder, false);
            holder->CreateChild("d")->AddComponent<I18NObjectSwitch>();
            holder->CreateChild("e")->AddComponent<I18NImage>();
            holder->CreateChild("f")->AddComponent<I18NAudio>();
        },
        [](I18N& m) {
            m._useCustomFonts = true;
            m._useCustomRichFonts = true;
        });
    // All six components listen for the language, the two rich-text ones also for rich fonts, and
    // the I18NText alone for plain fonts. The image, audio and switch components have empty lists
    // and are still counted.
    EXPECT_EQ(I18N::OnLanguageChanged.Count(), 6u);
    EXPECT_EQ(I18N::OnRichFontChanged.Count(), 2u);
    EXPECT_EQ(I18N::OnFontChanged.Count(), 1u);
    h.eng->MainScreen().Destroy(holder);
    // A step passes before the counts are read, so a destruction that is completed within a frame
    // has taken effect by then.
    h.eng->Step(1);
    EXPECT_EQ(I18N::OnLanguageChanged.Count(), 0u);
    EXPECT_EQ(I18N::OnRichFontChanged.Count(), 0u);
    EXPECT_EQ(I18N::OnFontChanged.Count(), 0u);
    // A handler left behind would now be called on a destroyed component.
    h.Manager().setLanguage("HI");  // nobody left to call
}

}  // namespace
}  // namespace i18n
