/*
 * Drives the widgets the way a player would and checks what they report. Pointer, wheel and key
 * events are queued, a step of the virtual clock delivers them through hit testing and focus, and
 * listeners note clicks, edits and changes in counters or lists that the test then compares.
 * Fixtures build the shared layouts on a 1080 by 1920 screen with y pointing up, so the
 * coordinates in the tests can be worked out from the rectangles placed there. Text fields,
 * animators, events and particle effects are mostly called directly, with frames stepped where
 * time matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/driver/Driver.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {
namespace {

using test::TestScreen;

// Press and release are queued together and delivered in one frame, which still counts as a click
// when both land on the same button.
void Tap(TestScreen& t, Vec2 p) {
    Input::QueuePointerDown(p);
    Input::QueuePointerUp(p);
    t.Step(1);
}

// A home panel with a play button, and a full-screen loading overlay above it.
struct OverlayFixture : ::testing::Test {
    TestScreen t;
    GameObject* panel = nullptr;
    GameObject* playObject = nullptr;
    Button* play = nullptr;
    GameObject* overlay = nullptr;
    Image* overlayImage = nullptr;
    int clicks = 0;

    // DriverClickNamesWhyItCannotPress calls this again by hand after emptying the root, so it has
    // to assign the pointers afresh and take nothing from an earlier tree. The click count is not
    // reset.
    void SetUp() override {
        panel = t.Root().CreateChild("homePanel");
        panel->rect.Stretch();
        playObject = panel->CreateChild("playButton");
        // 400 by 200 around the middle of the screen: x from 340 to 740 and y from 860 to 1060, so
        // a tap at centre lands on it.
        playObject->rect.Place({0.5f, 0.5f}, {0, 0}, {400, 200});
        playObject->AddComponent<Image>();
        play = playObject->AddComponent<Button>();
        play->onClick += [this] { ++clicks; };
        GameObject* caption = playObject->CreateChild("caption");
        caption->rect.Stretch();
        caption->AddComponent<Label>()->raycastTarget = true;  // a caption passes presses up to its button
        overlay = t.Root().CreateChild("loadingPanel");
        overlay->rect.Stretch();
        overlayImage = overlay->AddComponent<Image>();
        overlayImage->color = Color{0, 0, 0, 0.5f};
        // Off by default, so the button is free; a test that wants it covered switches the overlay
        // on.
        overlay->SetActive(false);
    }
    const Vec2 centre{540, 960};
};

TEST_F(OverlayFixture, PressReachesTheTopmostTaker) {
    Tap(t, centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(t.E().Events().currentSelectedGameObject, playObject);

    // The overlay was created after the panel and so lies above it. Its picture takes the press
    // without being a button, which also clears the selection the first tap left.
    overlay->SetActive(true);
    EXPECT_EQ(t.E().Events().HitTest(t.S(), centre), overlay);
    Tap(t, centre);
    EXPECT_EQ(clicks, 1) << "the overlay takes the press";
    EXPECT_EQ(t.E().Events().currentSelectedGameObject, nullptr);

    overlayImage->raycastTarget = false;
    Tap(t, centre);
    EXPECT_EQ(clicks, 2) << "a picture that is not a raycast target lets presses through";
}

TEST_F(OverlayFixture, ReleaseOutsideOrOnAnInactiveButtonDoesNotClick) {
    // The press and the release come in separate frames, and the release at 10,10 is far from the
    // button, so the two don't make a click.
    Input::QueuePointerDown(centre);
    t.Step(1);
    Input::QueuePointerUp({10, 10});
    t.Step(1);
    EXPECT_EQ(clicks, 0);
    play->interactable = false;
    Tap(t, centre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(OverlayFixture, NothingIsHitOffTheScreen) {
    // Moves the button's middle from 540 to 1620, past the right edge at 1080. A hit test at its
    // new place finds nothing either, although the button's rectangle is there.
    panel->rect.anchoredPosition = {1080, 0};  // slid out
    EXPECT_EQ(t.E().Events().HitTest(t.S(), centre), nullptr);
    EXPECT_EQ(t.E().Events().HitTest(t.S(), {1620, 960}), nullptr) << "points off the screen take nothing";
}

TEST_F(OverlayFixture, DriverClickNamesWhyItCannotPress) {
    struct Case {
        std::function<void()> arrange;
        std::string error;
    };
    const std::string target = "homePanel/playButton";
    // The lambdas capture by reference and read the fixture's members when they run, so after a
    // rebuild they act on the new overlay, button and panel, not on the destroyed ones.
    std::vector<Case> cases = {
        {[&] { overlay->SetActive(true); }, target + " is covered by loadingPanel"},
        {[&] { play->interactable = false; }, target + " is not interactable"},
        {[&] { panel->SetActive(false); }, target + " is not shown (inactive)"},
        {[&] {
             panel->rect.anchoredPosition = {-1080, 0};
         },
         target + " is not shown (off the screen)"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The first case uses the tree the test framework set up. Later cases need a fresh one,
        // because the previous case left something covered, disabled, hidden or moved.
        if (i > 0) {
            for (size_t k = t.Root().ChildCount(); k-- > 0;) t.S().Destroy(t.Root().GetChild(k));
            // Destroy is deferred, so a frame has to pass before rebuilding. Without it the old
            // and new panels would both be under the root with the same names.
            t.Step(1);
            SetUp();
        }
        c.arrange();
        try {
            Driver::CheckClickable(t.E(), *playObject, target);
            // Reached when the check lets the press through, which would otherwise pass unnoticed
            // because nothing was thrown.
            ADD_FAILURE() << "no error for: " << c.error;
        } catch (const DriverError& e) {
            // The expected text is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST(Toggle, GroupSwitchesTheOtherOffAndRunsBothHandlers) {
    TestScreen t;
    auto* group = t.Root().CreateChild("group")->AddComponent<ToggleGroup>();
    std::vector<std::string> calls;
    auto make = [&](const char* name) {
        auto* tg = t.Root().Find("group")->CreateChild(name)->AddComponent<Toggle>();
        tg->SetGroup(group);
        // name is captured by value because the parameter is gone once make returns; the pointer
        // itself stays valid, as it refers to a string literal.
        tg->onValueChanged += [&calls, name](bool on) { calls.push_back(std::string(name) + (on ? " on" : " off")); };
        return tg;
    };
    Toggle* seen = make("seen");
    Toggle* blind = make("blind");
    seen->SetIsOn(true);
    // Forgets the line from switching seen on, so that what follows shows the switch-over alone.
    calls.clear();
    blind->SetIsOn(true);
    EXPECT_FALSE(seen->IsOn());
    EXPECT_TRUE(blind->IsOn());
    // One call changes two toggles. The one giving way reports first, so a handler that shows and
    // hides pages sees the old page close before the new one opens.
    EXPECT_EQ(calls, (std::vector<std::string>{"seen off", "blind on"}));

    calls.clear();
    blind->OnPointerClick();  // a tap on the one that is on: a group keeps one on
    EXPECT_TRUE(blind->IsOn());
    EXPECT_TRUE(calls.empty());
    // Once the group allows none to be on, the same tap that was ignored before switches the
    // toggle off and reports it.
    group->allowSwitchOff = true;
    blind->OnPointerClick();
    EXPECT_FALSE(blind->IsOn());
    // Switches seen on silently: the list still holds just the line from blind.
    seen->SetIsOnWithoutNotify(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"blind off"}));
}

TEST(Toggle, GroupAndTogglesMayGoInAnyOrder) {
    // Groups and toggles point at each other, so each order of destruction is tried on a new
    // screen, with a frame in between to carry out the deferred Destroy.
    for (bool groupFirst : {true, false}) {
        TestScreen t;
        GameObject* groupObject = t.Root().CreateChild("group");
        auto* group = groupObject->AddComponent<ToggleGroup>();
        GameObject* row = t.Root().CreateChild("row");
        row->SetActive(false);  // never woken: its toggles join only when used
        // Sets the field directly where shown goes through SetGroup, so these two name a group
        // that they never joined by a call.
        for (const char* name : {"a", "b"}) row->CreateChild(name)->AddComponent<Toggle>()->group = group;
        auto* shown = t.Root().CreateChild("c")->AddComponent<Toggle>();
        shown->SetGroup(group);
        shown->SetIsOn(true);
        t.S().Destroy(groupFirst ? groupObject : row);
        t.Step(1);
        t.S().Destroy(groupFirst ? row : groupObject);
        t.Step(1);
        EXPECT_EQ(shown->group, nullptr) << "a toggle forgets its destroyed group";
    }
}

TEST(InputField, CharacterLimitCountsCharactersNotBytes) {
    TestScreen t;
    auto* field = t.Root().CreateChild("mobileNoInputField")->AddComponent<InputField>();
    std::vector<std::string> changes;
    field->onValueChanged += [&](const std::string& s) { changes.push_back(s); };
    // Limit 0 means no limit. The third input is four characters of three bytes each, so a limit
    // of 3 keeps nine bytes and never cuts inside a character. The literals with \xFF are split
    // because a hex escape swallows every hex digit after it, and b and c are hex digits.
    struct Case {
        int limit;
        std::string in, out;
    } cases[] = {
        {10, "98765432101234", "9876543210"},
        {0, "no limit at all", "no limit at all"},
        {3, "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8"},  // Devanagari
        {2,
         "a\xFF"
         "bc",
         "a\xFF"},  // a broken byte counts as one
    };
    for (const Case& c : cases) {
        field->characterLimit = c.limit;
        field->SetText(c.in);
        EXPECT_EQ(field->Text(), c.out);
    }
    // Setting the same text again must not raise the event, or a handler that writes the text back
    // would call itself without end.
    const size_t before = changes.size();
    field->SetText(field->Text());
    EXPECT_EQ(changes.size(), before) << "no change, no event";
}

TEST(InputField, EditsAtTheCaretAndReplacesTheSelection) {
    TestScreen t;
    auto* field = t.Root().CreateChild("userNameInputField")->AddComponent<InputField>();
    field->characterLimit = 8;
    field->SetText("ravi");
    EXPECT_EQ(field->CaretPosition(), 4u) << "a set text puts the caret at its end";
    field->MoveHome();
    field->Insert("dr ");
    EXPECT_EQ(field->Text(), "dr ravi");
    EXPECT_EQ(field->CaretPosition(), 3u);
    // The text has 7 characters and the limit is 8, so one goes in at the caret. The insertion is
    // cut, not the text already there.
    field->Insert("kumar");  // one character of room left: only "k" goes in, the tail stays
    EXPECT_EQ(field->Text(), "dr kravi");
    // Takes the last i off the end, giving "dr krav". The move by -100 stops at the start instead
    // of going below 0, and the forward delete then removes the d.
    field->MoveEnd();
    field->DeleteBackward();
    field->MoveCaret(-100);
    field->DeleteForward();
    EXPECT_EQ(field->Text(), "r krav");
    field->SelectAll();
    EXPECT_EQ(field->SelectedText(), "r krav");
    field->Insert("\xE0\xA4\xB0\xE0\xA4\xB5\xE0\xA4\xBF");  // Devanagari replaces the whole selection
    EXPECT_EQ(field->Text(), "\xE0\xA4\xB0\xE0\xA4\xB5\xE0\xA4\xBF");
    EXPECT_EQ(field->CaretPosition(), 3u) << "the caret counts characters, not bytes";
    // From 3 the caret steps to 2; the second move extends the selection to 1, so the middle
    // character is selected. The plain move right then drops the selection and lands on its right
    // edge, 2.
    field->MoveCaret(-1);
    field->MoveCaret(-1, true);
    EXPECT_EQ(field->SelectedText(), "\xE0\xA4\xB5");
    field->MoveCaret(1);
    EXPECT_FALSE(field->HasSelection());
    EXPECT_EQ(field->CaretPosition(), 2u) << "an arrow lands on the side of the selection it points to";
}

TEST(InputField, ContentTypeDropsWhatTheFieldRefuses) {
    TestScreen t;
    auto* field = t.Root().CreateChild("mobileNoInputField")->AddComponent<InputField>();
    // Each input goes through SetText and Insert, since both ways in must filter alike. In the
    // Standard case with an escape character the control characters go, but the "[31m" after it is
    // ordinary text and stays.
    struct Case {
        InputField::ContentType type;
        std::string in, out;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, "+91 98765-43210", "919876543210"},
        {InputField::ContentType::IntegerNumber, "\xE0\xA5\xAA\xE0\xA5\xA8",
         ""},  // Devanagari digits are not ASCII digits
        {InputField::ContentType::EmailAddress, " ravi @mail.in\n", "ravi@mail.in"},
        {InputField::ContentType::Standard, "Ravi\tKumar\r\n\x1B[31m", "RaviKumar[31m"},
        {InputField::ContentType::Standard,
         "abc\xE2\x80\xAE"
         "fed\xC2\x85",
         "abcfed"},  // bidi override, C1 next line
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->SetText(c.in);
        EXPECT_EQ(field->Text(), c.out) << c.in;
        // Emptied so that Insert starts from nothing; otherwise the typed text would be added to
        // what SetText left.
        field->SetText("");
        field->Insert(c.in);
        EXPECT_EQ(field->Text(), c.out) << "typed or pasted: " << c.in;
    }
}

TEST(InputField, EmailAddressCheck) {
    for (const char* good : {"ravi@mail.in", "a.b+c@x.co.in"}) EXPECT_TRUE(IsEmailAddress(good)) << good;
    // The refused addresses lack a part on one side of the @, have more than one @, contain a
    // space, or have a domain with no dot or with nothing between or beside its dots.
    for (const char* bad : {"", "ravi", "ravi@", "@mail.in", "ravi@mail", "ravi@@mail.in", "ra vi@mail.in",
                            "ravi@mail.", "ravi@.in", "ravi@mail..in", "a@b@c.in"})
        EXPECT_FALSE(IsEmailAddress(bad)) << bad;
}

// A sign-in form: a field and two buttons on one panel, a row of two below, and a slid-out panel.
struct FormFixture : ::testing::Test {
    TestScreen t;
    GameObject* form = nullptr;
    InputField* mobile = nullptr;
    Button* getOtp = nullptr;
    Button* guest = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    Button* hidden = nullptr;
    Button* back = nullptr;
    std::vector<std::string> pressed;
    std::vector<std::string> ended;

    // The listener copies the name, because the parameter is a reference that may not outlive this
    // call. pressed therefore holds the clicks of the whole form in the order they came.
    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 at) {
        GameObject* o = parent->CreateChild(name);
        o->rect.Place({0.5f, 0.5f}, at, {300, 100});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick += [this, name] { pressed.push_back(name); };
        return b;
    }
    void SetUp() override {
        form = t.Root().CreateChild("userPanel");
        form->rect.Stretch();
        // Built out of visual order on purpose: the order comes from the positions.
        guest = MakeButton(form, "guestButton", {0, -100});
        right = MakeButton(form, "languageButtonHi", {200, -400});
        left = MakeButton(form, "languageButtonEn", {-200, -390});
        getOtp = MakeButton(form, "requestOtpButton", {0, 100});
        getOtp->isDefault = true;
        GameObject* field = form->CreateChild("mobileNoInputField");
        field->rect.Place({0.5f, 0.5f}, {0, 300}, {600, 100});
        field->AddComponent<Image>();
        mobile = field->AddComponent<InputField>();
        mobile->onEndEdit += [this](const std::string& s) { ended.push_back(s); };
        GameObject* away = t.Root().CreateChild("OTPPanel");
        away->rect.Stretch();
        away->rect.anchoredPosition = {2000, 0};  // slid out to the right
        // A default button like getOtp, but off the screen: Return must not choose it while its
        // panel is slid out.
        hidden = MakeButton(away, "submitOTP", {0, 0});
        hidden->isDefault = true;
        back = MakeButton(away, "otpPanelBackButton", {-300, 800});
        back->isCancel = true;
        // Lets one frame pass over the finished form before a test sends keys.
        t.Step(1);
    }
    // Shift goes down before the key and up after it, so it is held when the key arrives. It all
    // fits in one frame, which is enough for a press to be noticed.
    void Press(Key k, bool shift = false) {
        if (shift) Input::QueueKeyDown(Key::Shift);
        Input::QueueKeyDown(k);
        Input::QueueKeyUp(k);
        if (shift) Input::QueueKeyUp(Key::Shift);
        t.Step(1);
    }
    GameObject* Focus() { return t.E().Events().currentSelectedGameObject; }
};

TEST_F(FormFixture, TabWalksTheShownWidgetsInReadingOrder) {
    // From top to bottom by y: the field at 300, then 100, then -100, then the language buttons
    // from left to right. They were created in another order.
    const std::vector<GameObject*> expected = {mobile->gameObject, getOtp->gameObject, guest->gameObject,
                                               left->gameObject, right->gameObject};
    for (GameObject* o : expected) {
        Press(Key::Tab);
        EXPECT_EQ(Focus(), o) << "forward, expected " << o->name;
    }
    Press(Key::Tab);
    EXPECT_EQ(Focus(), expected.front()) << "wraps round; the slid-out panel is never reached";
    // The focus is on the first widget after wrapping round, so one step back wraps the other way
    // to the last.
    Press(Key::Tab, true);
    EXPECT_EQ(Focus(), expected.back()) << "Shift+Tab goes back";
    EXPECT_TRUE(pressed.empty()) << "moving the focus presses nothing";

    guest->interactable = false;
    GameObject* overlay = t.Root().CreateChild("loadingPanel");
    overlay->rect.Stretch();
    // The picture covers the whole screen and takes presses, so the form's widgets below it can't
    // be reached by pointer and drop out of the focus order too. The button makes the overlay
    // itself focusable.
    overlay->AddComponent<Image>();
    overlay->AddComponent<Button>();
    t.Step(1);
    EXPECT_TRUE(t.E().Events().FocusOrder(t.S()).size() == 1) << "an overlay leaves only itself";
}

TEST_F(FormFixture, ReturnPressesTheFocusedButtonOrTheFormsDefault) {
    Press(Key::Return);
    EXPECT_EQ(pressed, (std::vector<std::string>{"requestOtpButton"})) << "nothing focused: the shown default";
    // With nothing focused, Tab starts at the first widget in the order, so two more Tabs later
    // pass getOtp and reach guest.
    Press(Key::Tab);  // the field
    mobile->Insert("98");
    // Return in the field does two things: it ends the edit, which reports "98", and then presses
    // the form's default button.
    Press(Key::Return);
    EXPECT_EQ(ended, (std::vector<std::string>{"98"})) << "the edit ends first";
    EXPECT_EQ(pressed.back(), "requestOtpButton");
    Press(Key::Tab);
    Press(Key::Tab);  // the guest button
    Press(Key::Return);
    EXPECT_EQ(pressed.back(), "guestButton");
    Press(Key::Space);
    EXPECT_EQ(pressed.back(), "guestButton") << "Space presses what the keyboard reached";
    // Two presses of the default button and two of the guest button; the Return in the field
    // counted once.
    EXPECT_EQ(pressed.size(), 4u);
}

TEST_F(FormFixture, EscapePressesTheShownBackOnlyAndIsThenSpent) {
    int escapesSeen = 0;
    // back exists and is the cancel button, but its panel is still slid out, so it must not take
    // the key.
    Press(Key::Escape);
    escapesSeen += Input::GetKeyDown(Key::Escape);
    EXPECT_EQ(escapesSeen, 1) << "no way back shown: readers of Escape get it";
    // Slides the panel in, which brings its back button to 240,1760 on the screen; the form is
    // hidden so that this panel alone is shown.
    back->gameObject->Parent()->rect.anchoredPosition = {0, 0};
    form->SetActive(false);
    t.Step(1);
    // Only the press is queued, without a release, so the key stays held over the following
    // frames.
    Input::QueueKeyDown(Key::Escape);
    t.Step(1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"otpPanelBackButton"}));
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << "a held press that went to Back is nobody else's";
    t.Step(3);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    // The release ends the spent press, so the Escape after it reaches the back button again.
    Input::QueueKeyUp(Key::Escape);
    t.Step(1);
    Input::QueueKeyDown(Key::Escape);
    t.Step(1);
    EXPECT_EQ(pressed.size(), 2u) << "the next press is a new one";
}

TEST(ScrollView, NormalisedPositionMovesTheContent) {
    TestScreen t;
    GameObject* view = t.Root().CreateChild("numberStrip");
    view->rect.Place({0.5f, 0.5f}, {0, 0}, {1000, 200});
    GameObject* content = view->CreateChild("content");
    // With anchor and pivot at the top left, the content's x is 0 at the left end and grows
    // negative as it scrolls. It is 3000 wide in a view of 1000, so the range is 2000 and 0.5
    // gives -1000.
    content->rect.anchorMin = content->rect.anchorMax = {0, 1};
    content->rect.pivot = {0, 1};
    content->rect.sizeDelta = {3000, 200};
    view->AddComponent<Image>();  // the viewport's picture catches the finger
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    int events = 0;
    scroll->onValueChanged += [&](Vec2) { ++events; };
    scroll->SetNormalizedPosition({0.5f, 1});
    EXPECT_EQ(content->rect.anchoredPosition.x, -1000);
    // 2 is out of range and is held to 1. Setting 1 again afterwards changes nothing, so the count
    // of events stays at 2.
    scroll->SetNormalizedPosition({2, 1});
    EXPECT_EQ(scroll->NormalizedPosition().x, 1);
    EXPECT_EQ(content->rect.anchoredPosition.x, -2000);
    scroll->SetNormalizedPosition({1, 1});
    EXPECT_EQ(events, 2);

    // A drag to the left shows more of the right.
    scroll->SetNormalizedPosition({0, 1});
    // The finger goes 200 to the left, and 200 of the range of 2000 is 0.1.
    Input::QueuePointerDown({800, 960});
    Input::QueuePointerMove({600, 960});
    Input::QueuePointerUp({600, 960});
    t.Step(1);
    EXPECT_NEAR(scroll->NormalizedPosition().x, 0.1f, 1e-5);
}

// A strip of 125-unit cells that rests on whole cells and lets a flick carry on.
struct SnappingStrip : ::testing::Test {
    TestScreen t;
    ScrollView* scroll = nullptr;

    void SetUp() override {
        GameObject* view = t.Root().CreateChild("numberStrip");
        view->rect.Place({0.5f, 0.5f}, {0, 0}, {1000, 200});
        GameObject* content = view->CreateChild("content");
        content->rect.anchorMin = content->rect.anchorMax = {0, 1};
        content->rect.pivot = {0, 1};
        content->rect.sizeDelta = {3000, 200};
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content;
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->inertia = true;
        scroll->snapStep = 125;
    }
    // Content units from the left end (the range is 2000).
    float Offset() const { return scroll->NormalizedPosition().x * 2000; }
    // Steps until the strip stops, for at most 600 frames, so one that never settles fails instead
    // of hanging. A failed ASSERT leaves just this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Rest() {
        for (int i = 0; i < 600 && scroll->Moving(); ++i) t.Step(1);
        ASSERT_FALSE(scroll->Moving());
    }
    // remainder gives the signed distance to the nearest multiple of 125, so a little short of a
    // cell passes as well as a little over: 180 gives 55 and is between cells, 249.995 gives
    // -0.005 and counts.
    bool OnACell() const { return std::fabs(std::remainder(Offset(), 125.0f)) < 0.01f || Offset() == 2000; }
};

TEST_F(SnappingStrip, TheVerticalWheelMovesASidewaysStripOneCellANotch) {
    // The wheel goes to what is under the pointer, so the pointer is moved onto the strip first.
    // Two notches of one cell each make 250.
    Input::QueuePointerMove({540, 960});
    Input::QueueScroll({0, -2});  // towards the player: onwards
    t.Step(1);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_NEAR(Offset(), 250, 0.01);
    // Notches that come while the last is still moving count from where it goes.
    Input::QueueScroll({0, 1});
    t.Step(2);
    // The first notch is heading from 250 to 125 when this one arrives. Counting from that goal
    // gives 0; counting from wherever the strip had got to would not.
    Input::QueueScroll({0, 1});
    t.Step(1);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_NEAR(Offset(), 0, 0.01);
    // Away from the strip the wheel scrolls nothing.
    Input::QueuePointerMove({540, 1500});
    Input::QueueScroll({0, -3});
    t.Step(5);
    EXPECT_EQ(Offset(), 0);
}

TEST_F(SnappingStrip, ASlowDragRestsOnTheNearestCellAndAFlickCarriesOn) {
    // Held still before the lift: no coasting, the nearest cell.
    Input::QueuePointerDown({800, 960});
    t.Step(1);
    for (int i = 1; i <= 9; ++i) {
        Input::QueuePointerMove({800.0f - 20.0f * static_cast<float>(i), 960});
        t.Step(1);
    }
    // Twenty frames without movement let the speed of the drag die away. From 180 the nearest cell
    // is 125, 55 away, against 70 to the cell at 250.
    t.Step(20);
    EXPECT_NEAR(Offset(), 180, 0.01) << "the content follows the finger while it is down";
    Input::QueuePointerUp({620, 960});
    t.Step(1);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_NEAR(Offset(), 125, 0.01);

    // 300 units in a frame and off: it goes on well past the finger and stops on a cell.
    Input::QueuePointerDown({800, 960});
    Input::QueuePointerMove({650, 960});
    Input::QueuePointerMove({500, 960});
    Input::QueuePointerUp({500, 960});
    t.Step(1);
    const float released = Offset();
    t.Step(10);
    EXPECT_GT(Offset(), released + 50) << "a flick carries on";
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_GT(Offset(), 425 + 125);
    EXPECT_TRUE(OnACell()) << Offset();

    // A finger on the moving strip stops it; the lift rests it on a cell.
    scroll->SetNormalizedPosition({0, 1});
    Input::QueuePointerDown({800, 960});
    Input::QueuePointerMove({400, 960});
    Input::QueuePointerUp({400, 960});
    t.Step(3);
    Input::QueuePointerDown({540, 960});
    t.Step(1);
    const float caught = Offset();
    t.Step(10);
    // An exact comparison, since a held strip must not creep at all.
    EXPECT_EQ(Offset(), caught);
    Input::QueuePointerUp({540, 960});
    t.Step(1);
    ASSERT_NO_FATAL_FAILURE(Rest());
    EXPECT_TRUE(OnACell()) << Offset();
    // Set by its owner, it stays where it was put.
    scroll->SetNormalizedPosition({0.33f, 1});
    EXPECT_FALSE(scroll->Moving());
}

TEST(ScrollView, AListWithoutRestingPlacesTakesTheWheelAsBefore) {
    TestScreen t;
    GameObject* view = t.Root().CreateChild("list");
    view->rect.Place({0.5f, 0.5f}, {0, 0}, {800, 1000});
    GameObject* content = view->CreateChild("content");
    content->rect.anchorMin = content->rect.anchorMax = {0, 1};
    content->rect.pivot = {0, 1};
    // 2200 high in a view of 1000 leaves a range of 1200, so neither the wheel nor the drag below
    // runs into the end. Neither inertia nor a snap step is set.
    content->rect.sizeDelta = {800, 2200};
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->content = content;
    Input::QueuePointerMove({540, 960});
    Input::QueueScroll({0, -2});
    t.Step(1);
    EXPECT_NEAR(content->rect.anchoredPosition.y, 240, 0.01) << "two notches of 120 down the list";
    // A drag's lift leaves it where the finger left it.
    Input::QueuePointerDown({540, 900});
    Input::QueuePointerMove({540, 1200});
    Input::QueuePointerUp({540, 1200});
    t.Step(5);
    EXPECT_NEAR(content->rect.anchoredPosition.y, 540, 0.01);
    EXPECT_FALSE(scroll->Moving());
}

TEST(Animator, TriggersMoveAlongTransitionsAsData) {
    TestScreen t;
    auto ctl = std::make_shared<AnimatorController>();
    ctl->defaultState = "PopUpIdle";
    // PopUpIn lasts 0.25 s and then goes on to PopUpShown by itself. The other two states name no
    // follower, so they hold until a trigger moves them.
    ctl->states = {{"PopUpIdle", 0, "", Vec3{0, 0, 1}, std::nullopt, std::nullopt},
                   {"PopUpIn", 0.25f, "PopUpShown", Vec3{1, 1, 1}, std::nullopt, std::nullopt},
                   {"PopUpShown", 0, "", std::nullopt, std::nullopt, std::nullopt}};
    // "*" stands for whatever state the animator is in, so Off works from PopUpShown as well.
    ctl->transitions = {{"PopUpIdle", "On", "PopUpIn"}, {"*", "Off", "PopUpIdle"}};
    GameObject* popup = t.Root().CreateChild("errorPopup");
    auto* anim = popup->AddComponent<Animator>();
    anim->controller = ctl;
    // The object was already awake when the component was added, so its own Awake ran before there
    // was a controller.
    anim->Awake();  // added after waking: enter the default state now
    EXPECT_TRUE(anim->IsInState("PopUpIdle"));
    EXPECT_EQ(popup->localScale, (Vec3{0, 0, 1}));
    anim->SetTrigger("On");
    EXPECT_EQ(anim->State(), "PopUpIn");
    anim->SetTrigger("On");  // no transition from PopUpIn: recorded, dropped
    EXPECT_EQ(anim->State(), "PopUpIn");
    // 15 frames at 60 a second are the 0.25 s that PopUpIn lasts.
    t.Step(15);
    EXPECT_EQ(anim->State(), "PopUpShown");
    anim->SetTrigger("Off");
    EXPECT_TRUE(anim->IsInState("PopUpIdle"));
    // The list holds what was asked for, not what took effect, so the dropped second On is in it.
    EXPECT_EQ(anim->firedTriggers, (std::vector<std::string>{"On", "On", "Off"}));
}

TEST(Event, ListenersMayRemoveThemselvesWhileItRuns) {
    Event<int> e;
    std::vector<int> got;
    // Declared before the listener is added, because the listener refers to it by reference and
    // disconnects through it during the call.
    Connection first;
    first = e += [&](int v) {
        got.push_back(v);
        first.Disconnect();
    };
    {
        // Lasts until the end of the block. The first Invoke reaches both listeners although one
        // removes itself on the way, giving 1 and 10; the second reaches this one alone, giving
        // 20; the third finds nobody.
        ScopedConnection scoped = e += [&](int v) { got.push_back(v * 10); };
        e.Invoke(1);
        e.Invoke(2);
    }
    e.Invoke(3);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
    EXPECT_EQ(e.Count(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ParticleSystem, BurstEndsAfterItsDurationLoopDoesNot) {
    test::TestScreen t;
    GameObject* o = t.Root().CreateChild("crackers");
    auto* burst = o->AddComponent<ParticleSystem>();
    // Set after the effect has begun playing and still honoured: 30 frames, or 0.5 s, later it has
    // ended.
    burst->duration = 0.5f;
    EXPECT_TRUE(burst->IsPlaying()) << "plays when it wakes";
    t.Step(30);
    EXPECT_FALSE(burst->IsPlaying());
    // 120 frames are 2 s, four times the duration, so an effect still playing then has gone round
    // again.
    burst->loop = true;
    burst->Play();
    t.Step(120);
    EXPECT_TRUE(burst->IsPlaying());
    // Even a looping effect stops when its object is switched off.
    o->SetActive(false);
    EXPECT_FALSE(burst->IsPlaying()) << "a hidden effect stops";
}

}  // namespace
}  // namespace engine
