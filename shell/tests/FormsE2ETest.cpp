// The forms played from the keyboard as a desktop player would: Tab order and Return on each
// panel, Escape as the way back, digits-only fields that still get the length message, the e-mail
// check, the state list chosen by a tap and by the arrows (in Hindi too), and a page that no
// browser can open.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testkit/PlayFixture.h"

namespace testkit {
namespace {

// Plays the sign-in, code and details forms through a running client and checks focus, kept text
// and the panel shown after each action. The fixture opens the number form before each test, and
// SignUpToDetails carries a new account on to the details form, fetching its code from the server.
// Inputs are commands to the client; Step, Advance or Settle then lets it act on them before the
// outcome is read. Tests build on the focus and text left by their own earlier lines, so the order
// of statements matters.
const char* const kNumber = "9123456781";

// Each test begins with the number form in place. A failed assertion in SetUp keeps the test body
// from running, so the tests need not check that start themselves.
class ShellForms : public PlayFixture {
protected:
    void SetUp() override {
        StartPlay();
        ASSERT_TRUE(client->OnScreen("UIManager.userPanel"));
    }

    // Two frames pass after the key so that its effect can be read at once. Panel moves and server
    // replies take longer, and callers add Settle for those.
    void Press(const std::string& key) {
        ASSERT_TRUE(client->Key(key, "press").Ok()) << client->LastError();
        client->Step(2);
    }
    bool Focused(const std::string& target) { return client->Get(target).Flag("focused"); }
    // Presses Tab once per target and checks that the focus lands on each in turn.
    void ExpectTabOrder(const std::vector<std::string>& order) {
        // The walk starts from whatever has the focus now, so the list begins with the control
        // after it. A wrong stop is reported and the walk goes on.
        for (const std::string& target : order) {
            Press("tab");
            EXPECT_TRUE(Focused(target)) << "Tab should reach " << target;
        }
    }
    // A new account's number, up to the details form, from the keyboard.
    void SignUpToDetails() {
        // Expects the number form and ends on the details form. The assertions leave only this
        // helper when they fail, so a caller's next lines still run, though the test is already
        // marked as failed.
        ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok()) << client->LastError();
        ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok()) << client->LastError();
        Press("return");
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel")) << client->ShownError();
        // The code exists only once the server has handled the request, so it is fetched after the
        // Settle and the panel check above. It is looked up by the same number that was typed.
        ASSERT_TRUE(client->Type("UIManager.otpInputField", server->LastOtpFor(kNumber)).Ok()) << client->LastError();
        Press("return");
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.userdetailsPanel")) << client->ShownError();
    }
};

TEST_F(ShellForms, NumberFieldsTakeDigitsAndKeepTheLengthMessage) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"98765 4321", "987654321"},         // nine digits
        {"+91-9876543210", "919876543210"},  // eleven and more
        {"abc", ""},
    };
    for (const Case& c : cases) {
        // The answer to Type already carries the filtered text. Each case expects only its own
        // digits, so typing replaces what the field held: the second gives 919876543210, not the
        // first case's digits followed by these.
        EXPECT_EQ(client->Type("UIManager.mobileNoInputField", c.typed).Text("text"), c.kept);
        ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
        client->Settle();
        // Message 0 is expected for 9, 12 and 0 digits alike. The surplus digits are kept and
        // refused, not cut down to a number that would pass.
        EXPECT_EQ(client->ShownError(), 0) << c.typed;
        EXPECT_TRUE(client->OnScreen("UIManager.userPanel")) << "no OTP is asked for " << c.typed;
    }
    ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok());
    // The counterpart to the loop: exactly ten digits get through to the code panel.
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok());
    ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok());
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel"));
    // The code field filters in the same way: the letter and the hyphen go, and 12456 remains.
    EXPECT_EQ(client->Type("UIManager.otpInputField", "12a4-56").Text("text"), "12456");
}

TEST_F(ShellForms, SignInFormFromTheKeyboard) {
    // Seven controls and then the first one again, which shows that Tab wraps. The focus is back
    // on signInToggle at the end, and the Shift+Tab below relies on that.
    ExpectTabOrder({"UIManager.signInToggle", "UIManager.signUpToggle", "UIManager.mobileNoInputField",
                    "UIManager.requestOtpButton", "UIManager.guestButton", "UIManager.languageButtons[0]",
                    "UIManager.languageButtons[1]", "UIManager.signInToggle"});
    Press("shift+tab");
    EXPECT_TRUE(Focused("UIManager.languageButtons[1]")) << "Shift+Tab goes back round";

    // Return on the sign-in tabs' form presses Get OTP: the number is checked first.
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", "98765").Ok());
    Press("return");
    client->Settle();
    EXPECT_EQ(client->ShownError(), 0);

    // Switching tabs keeps the number; Return asks for the OTP; Escape comes back with it kept.
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok());
    ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok());
    EXPECT_EQ(client->TextOf("UIManager.mobileNoInputField"), kNumber);
    Press("return");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel")) << client->ShownError();
    // The code's field has the keyboard as the panel opens; Tab goes on from there and wraps.
    EXPECT_TRUE(Focused("UIManager.otpInputField"));
    // With the focus already in the code field, the first Tab lands on the submit button and the
    // third returns to the field.
    ExpectTabOrder({"UIManager.submitOTP", "UIManager.otpPanelBackButton", "UIManager.otpInputField"});
    Press("escape");
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.quitPanel")) << "Escape took the panel's Back, not the quit prompt";
    EXPECT_EQ(client->TextOf("UIManager.mobileNoInputField"), kNumber);
    // The same key now has another meaning: the first Escape left the code panel, while this one
    // is pressed on the number form, where there is no panel to go back to.
    Press("escape");
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.quitPanel")) << "with no Back shown, Escape still asks before quitting";
}

TEST_F(ShellForms, DetailsFormFromTheKeyboard) {
    SignUpToDetails();
    // Runs from the back button down to the submit button, without testing the wrap. The two
    // languages of the terms and of the privacy page are separate stops.
    ExpectTabOrder({"UIManager.userDetailsBackButton", "UIManager.userNameInputField", "UIManager.fullNameInputField",
                    "UIManager.emailInputField", "UIManager.referralCodeInputField", "UIManager.stateButton",
                    "UIManager.ageDeclarationCheckBox", "UIManager.tncCheckBox", "UIManager.tncEnButton",
                    "UIManager.tncHiButton", "UIManager.privacyEnButton", "UIManager.privacyHiButton",
                    "UIManager.smsButton", "UIManager.emailButton", "UIManager.submitUserDetails"});

    // Space ticks a box the keyboard reached; Return on a field sends the form, whose checks run.
    ASSERT_TRUE(client->Type("UIManager.userNameInputField", "ravi_k").Ok());
    // The tab and the newline arrive here as typed text, not as key presses, so they neither move
    // the focus nor send the form.
    ASSERT_TRUE(client->Type("UIManager.fullNameInputField", "Ravi\tKumar\n").Ok());
    EXPECT_EQ(client->TextOf("UIManager.fullNameInputField"), "RaviKumar") << "no control characters in a name";
    ASSERT_TRUE(client->Type("UIManager.emailInputField", "ravi@mail").Ok());
    ASSERT_TRUE(client->Click("UIManager.stateButton").Ok());
    client->Step(2);
    // The presses go to the open picker, not to the form. Two Downs reach Arunachal Pradesh and
    // one Up returns to Andhra Pradesh, its neighbour above; a second passes before each reading.
    Press("down");
    Press("down");
    client->Advance(1);
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "Arunachal Pradesh") << "each Down steps one state";
    Press("up");
    client->Advance(1);
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "Andhra Pradesh");
    // While the picker is open, Return closes it and does not send the form. The same key sends
    // the form later, when a text field has the focus.
    Press("return");
    EXPECT_FALSE(client->Visible("UIManager.statesListObject")) << "Return is the picker's Done";
    for (const char* box : {"UIManager.ageDeclarationCheckBox", "UIManager.tncCheckBox"}) {
        ASSERT_TRUE(client->Toggle(box, true).Ok());
    }
    // From a field (the state button, focused by its click, would open the picker again).
    ASSERT_TRUE(client->Type("UIManager.referralCodeInputField", "").Ok());
    Press("return");
    client->Settle();
    EXPECT_EQ(client->ShownError(), 22) << "the e-mail is checked before sending";
    ASSERT_TRUE(client->Type("UIManager.emailInputField", "ravi@mail.in").Ok());
    Press("return");
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << client->ShownError();
}

TEST_F(ShellForms, DetailsBackAndTheStateTappedInHindi) {
    ASSERT_TRUE(client->Click("UIManager.languageButtons[1]").Ok());
    client->Settle();
    // Clears an offer splash that may cover the form after the language change, since the sign-up
    // steps need its controls within reach.
    client->DismissOffer();
    SignUpToDetails();
    ASSERT_TRUE(client->Click("UIManager.stateButton").Ok());
    client->Step(2);
    // Rows are addressed by the English state name even when the labels are in Hindi.
    ASSERT_TRUE(client->Click("UIManager.statesListObject/viewport/content/Assam").Ok()) << client->LastError();
    client->Advance(1);
    // The choice is held in two texts: stateText keeps the English name and stateShown the label
    // for the player. A change to one must leave the other right.
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "Assam") << "the value sent stays the English name";
    EXPECT_EQ(client->TextOf("UIManager.stateButton/stateShown"), "\xE0\xA4\x85\xE0\xA4\xB8\xE0\xA4\xAE")
        << "shown in Hindi";
    EXPECT_EQ(client->TextOf("UIManager.statesListObject/viewport/content/Assam/label"),
              "\xE0\xA4\x85\xE0\xA4\xB8\xE0\xA4\xAE");
    // Here a refused click is the expected result. The row belongs to the list but lies outside
    // the part in view.
    EXPECT_FALSE(client->Click("UIManager.statesListObject/viewport/content/Tripura").Ok())
        << "a row scrolled out of the list cannot be tapped";
    Press("escape");
    EXPECT_FALSE(client->Visible("UIManager.statesListObject")) << "Escape cancels the picker";
    // The tap on Assam had already filled stateText while the picker was open. Escape has to undo
    // that and bring back the empty value from before.
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "");

    ASSERT_TRUE(client->Click("UIManager.userDetailsBackButton").Ok()) << client->LastError();
    client->Settle();
    // Back leads straight to the number form, not to the code panel in between, and the number
    // typed there is still in place.
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel")) << "the details form has a way back";
    EXPECT_EQ(client->TextOf("UIManager.mobileNoInputField"), kNumber);
}

TEST_F(ShellForms, GuestSignInShowsTheSpinnerForItsWholeWait) {
    // Taken before the click, while the panel is still parked, so the later check compares two
    // measured positions and needs no fixed coordinate.
    const double outside = client->Get("UIManager.gameLoadPanel").doc["anchored"][0].GetDouble();
    ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
    int frames = 0;
    // Steps one frame at a time to catch the very frame on which the spinner goes. If it is gone
    // after the 200th step, frames is 199; the limit of 1200 keeps a stuck client from hanging the
    // test.
    for (; frames < 1200; ++frames) {
        client->Step(1);
        if (!client->LoadingShown()) break;
    }
    EXPECT_GT(frames, 170) << "the guest notice's three seconds are part of the wait";
    // Read on that same frame, with no Settle in between: the game panel must already have begun
    // to move in, towards smaller x, when the spinner goes.
    EXPECT_LT(client->Get("UIManager.gameLoadPanel").doc["anchored"][0].GetDouble(), outside)
        << "the spinner went only when the game came";
}

TEST_F(ShellForms, ChangedUserNameShowsEverywhereAndIsConfirmed) {
    SignUpToDetails();
    ASSERT_TRUE(client->Type("UIManager.userNameInputField", "asha_r").Ok());
    ASSERT_TRUE(client->Type("UIManager.fullNameInputField", "Asha Rao").Ok());
    ASSERT_TRUE(client->Click("UIManager.stateButton").Ok());
    client->Step(2);
    // Done without moving the selection takes the state the picker opened on. No e-mail or
    // referral code is typed either, yet the form is accepted, so both may stay empty.
    ASSERT_TRUE(client->Click("UIManager.stateSelectDone").Ok());
    client->Step(2);
    ASSERT_TRUE(client->Toggle("UIManager.ageDeclarationCheckBox", true).Ok());
    ASSERT_TRUE(client->Toggle("UIManager.tncCheckBox", true).Ok());
    ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok());
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << client->ShownError();

    // From the game choice itself: the account menu, the profile, a new name.
    ASSERT_TRUE(client->Click("UIManager.homeAccountButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("ProfileManager.profileButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("ProfileManager.changeUserNameButton").Ok()) << client->LastError();
    client->Step(2);
    ASSERT_TRUE(client->Type("ProfileManager.newUserNameField", "asha_rao").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("ProfileManager.setUserNameButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_EQ(client->ShownError(), 24) << "the saved name is confirmed";
    // Three separate labels show the name, on the profile, in the game and in the home header, and
    // each must follow the change. The last is addressed by its path from the root.
    for (const char* label : {"ProfileManager.userName", "GameplayManager.playerNameText",
                              "/Root/gameTypePanel/homeHeader/homePlayerNameText"}) {
        EXPECT_EQ(client->TextOf(label), "asha_rao") << label;
    }
}

TEST_F(ShellForms, PageWithoutABrowserSaysSo) {
    SignUpToDetails();
    ASSERT_TRUE(client->Click("UIManager.tncEnButton").Ok());
    client->Step(2);
    EXPECT_EQ(client->ShownError(), -1);
    // The terms page counts as opened once. This is the baseline for the last check, where the
    // refused privacy page must leave the count at 1.
    EXPECT_EQ(client->Send(R"({"op":"urls"})").doc["urls"].Size(), 1u);
    // The flag in the answer is the client's new state, so false confirms that the browser is now
    // switched off.
    ASSERT_FALSE(client->Send(R"({"op":"browser","available":false})").Flag("available"));
    client->Advance(4);
    ASSERT_TRUE(client->Click("UIManager.privacyEnButton").Ok());
    client->Step(2);
    EXPECT_EQ(client->ShownError(), 23);
    EXPECT_EQ(client->Send(R"({"op":"urls"})").doc["urls"].Size(), 1u) << "nothing counts as opened";
}

}  // namespace
}  // namespace testkit
