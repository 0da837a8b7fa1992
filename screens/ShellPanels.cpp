/*
 * Assembles the widget trees of four panels under a canvas: the splash, the mobile sign-in, the
 * OTP entry and the user details form with its state picker. The splash sits at the origin, while
 * the other three are placed at data.outPos. Alternatives that share one box, such as two headers
 * or two consent texts, are built together up front and told apart later by visibility. In the
 * details form the order of calls matters: the picker has to exist before the view that translates
 * the chosen state looks up its rows.
 */
#include <string>

#include "engine/ui/ToggleGroup.h"
#include "screens/ListSnap.h"
#include "screens/Panels.h"
#include "screens/Require.h"
#include "screens/StateList.h"
#include "screens/StateNameView.h"
#include "screens/Widgets.h"
#include "shell/SplashVideoPlayer.h"
#include "shell/StateSelector.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

void BuildSplash(GameObject* canvas) {
    GameObject* splash = MakePanel(canvas, "splashPanel", Vec2{0, 0}, theme::kSplash);
    GameObject* logo = Node(splash, "splashLogo", Box{0, 260, 900, 360});
    Paint(logo, theme::kCard, false, "rounded");
    KeyLabel(logo, "splashTitle", Box{0, 30, 860, 200}, "^app_title", 150, theme::kGold);
    KeyLabel(logo, "splashTagline", Box{0, -110, 860, 90}, "^splash_tagline", theme::kBodyFont, theme::kMuted);
    auto* video = splash->AddComponent<SplashVideoPlayer>();
    // The logo must be built before this line, because the player keeps a pointer to the object
    // and not its name.
    video->logo = logo;
    engine::Button* retry = MakeButton(splash, "retryButton", Box{0, -420, 640, 140}, "^splash_retry");
    retry->gameObject->SetActive(false);
}

void BuildSignIn(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "userPanel", data.outPos);
    KeyLabel(panel, "signInTitle", Box{0, 640, 960, 140}, "^signin_title", theme::kTitleFont, theme::kGold);
    KeyLabel(panel, "signInSubtitle", Box{0, 530, 960, 80}, "^signin_subtitle", theme::kBodyFont, theme::kMuted);

    GameObject* tabs = Node(panel, "signToggles", Box{0, 360, 880, 120});
    auto* group = tabs->AddComponent<engine::ToggleGroup>();
    // The tabs mirror each other about the centre: at 430 wide, the left one spans -437 to -7 and
    // the right one 7 to 437, inside the 880 strip.
    engine::Toggle* signIn = MakeTab(tabs, "signInToggle", Box{-222, 0, 430, 120}, "^signin_toggle");
    engine::Toggle* signUp = MakeTab(tabs, "signUpToggle", Box{222, 0, 430, 120}, "^signup_toggle");
    signIn->group = group;
    signUp->group = group;
    // Both tabs have joined the group by now; sign-in is then switched on silently, so the
    // starting choice runs no change handler.
    signIn->SetIsOnWithoutNotify(true);

    KeyLabel(panel, "mobilePrefix", Box{-370, 170, 140, 130}, "^mobile_prefix", theme::kInputFont, theme::kText);
    // No limit on the field: a number of the wrong length gets its own message.
    MakeInput(panel, "mobileNoInputField", Box{80, 170, 720, 130}, "^mobile_placeholder", 0)->contentType =
        engine::InputField::ContentType::IntegerNumber;
    MakeButton(panel, "requestOtpButton", Box{0, -10, 880, 140}, "^request_otp")->isDefault = true;
    MakeButton(panel, "guestButton", Box{0, -190, 880, 120}, "^guest_play", ButtonStyle::Secondary);

    GameObject* languages = Node(panel, "languageButtons", Box{0, -720, 880, 110});
    MakeButton(languages, "languageButtonEn", Box{-222, 0, 420, 110}, "^lang_en", ButtonStyle::Quiet);
    MakeButton(languages, "languageButtonHi", Box{222, 0, 420, 110}, "^lang_hi", ButtonStyle::Quiet);
}

void BuildOtp(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "OTPPanel", data.outPos);
    MakeButton(panel, "otpPanelBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "signInHeader", Box{0, 640, 960, 140}, "^otp_header_signin", theme::kTitleFont, theme::kGold);
    engine::Label* newUser =
        KeyLabel(panel, "newUserHeader", Box{0, 640, 960, 140}, "^otp_header_new", theme::kTitleFont, theme::kGold);
    // Both headers occupy the same box, so whatever shows this one has to hide signInHeader, or
    // the two texts overlap.
    newUser->gameObject->SetActive(false);
    KeyLabel(panel, "otpSentTo", Box{0, 500, 960, 80}, "^otp_sent_to", theme::kBodyFont, theme::kMuted);
    ValueLabel(panel, "userMobNoLabel", Box{0, 410, 960, 90}, "", theme::kHeadingFont, theme::kText);
    // Unlike the mobile number field, this one is capped, at kOtpLength.
    MakeInput(panel, "otpInputField", Box{0, 220, 620, 150}, "^otp_placeholder", kOtpLength)->contentType =
        engine::InputField::ContentType::IntegerNumber;
    ValueLabel(panel, "otpTimer", Box{0, 70, 600, 90}, "", theme::kHeadingFont, theme::kGold);
    MakeButton(panel, "submitOTP", Box{0, -110, 880, 140}, "^otp_submit")->isDefault = true;
    engine::Button* resend =
        MakeButton(panel, "resendOTPButton", Box{0, -290, 620, 110}, "^otp_resend", ButtonStyle::Quiet);
    // The caption's red and the button's disabled state are set separately; a button without a
    // label just skips the colour.
    if (auto* label = resend->gameObject->GetComponentInChildren<engine::Label>(true))
        label->color = data.disabledRedColor;
    resend->interactable = false;
}

namespace {

// A consent row: [0] the switch, [1] its title, [2] a divider, [3] the allowed text, [4] the
// not-allowed text; the shell shows child 3 or 4 by the switch's state.
void BuildConsentRow(GameObject* parent, const std::string& rowName, const std::string& buttonName, Box box,
                     const std::string& titleKey) {
    // Creation order below is what gives each child its index. A new child has to go after the
    // five, or the shell would switch the wrong objects.
    GameObject* row = Node(parent, rowName, box);
    // Offsets are taken from the row's centre. For a 900 wide row the switch is centred at -390
    // and spans -445 to -335, while the texts, 720 wide at 90, start at -270 and end at the row's
    // edge, 450.
    GameObject* button = Node(row, buttonName, Box{-box.w / 2 + 60, 0, 110, 70});
    Paint(button, theme::kField, true, "toggle_off");
    button->AddComponent<engine::Button>();
    KeyLabel(row, rowName + "Title", Box{90, 20, box.w - 180, 50}, titleKey, theme::kSmallFont, theme::kText, false);
    GameObject* divider = Node(row, rowName + "Divider", Box{90, -box.h / 2 + 2, box.w - 180, 2});
    Paint(divider, theme::kCardRaised);
    // The two texts share one box and both are left active here, so the row reads properly only
    // once one of them has been hidden.
    KeyLabel(row, rowName + "AllowedText", Box{90, -25, box.w - 180, 44}, "^consent_allowed", 28, theme::kGreen, false);
    KeyLabel(row, rowName + "PreventedText", Box{90, -25, box.w - 180, 44}, "^consent_prevented", 28, theme::kMuted,
             false);
}

void BuildStatePicker(GameObject* panel) {
    GameObject* blocker = MakePanel(panel, "stateScrollBlocker", Vec2{0, 0}, theme::kDim);
    // A card of its own under the title, the list and the buttons: the form never shows through.
    Paint(Node(blocker, "statePickerCard", Box{0, -10, 960, 1380}), theme::kCard, false, "popup");
    KeyLabel(blocker, "statePickerTitle", Box{0, 560, 900, 100}, "^state_placeholder", theme::kHeadingFont,
             theme::kGold);
    MakeButton(blocker, "stateSelectCancel", Box{-220, -580, 400, 120}, "^state_cancel", ButtonStyle::Secondary)
        ->isCancel = true;
    MakeButton(blocker, "stateSelectDone", Box{220, -580, 400, 120}, "^state_done")->isDefault = true;

    // The list is a child of the panel and not of the blocker, so the two must be shown and hidden
    // as a pair. The details form also finds the rows by a path that starts with this name.
    GameObject* listObject = Node(panel, "statesListObject", Box{0, 0, kStateViewportWidth, kStateViewportHeight});
    Paint(listObject, theme::kCard, true, "rounded");
    // The marker sits beside the viewport, not inside the content, so it stays put in the middle
    // while the rows move past it. It is exactly one row high.
    GameObject* marker = Node(listObject, "stateSelectorRef", Box{0, 0, kStateViewportWidth, kStateItemHeight});
    Paint(marker, theme::kMarker);

    GameObject* viewport = FillNode(listObject, "viewport");
    GameObject* content = viewport->CreateChild("content");
    // The content is one viewport taller than the distance between the first and last row centres:
    // 36 states give 35 * 100 + 900 = 4400. That leaves 3500 to scroll, 100 for each step from one
    // state to the next.
    const float count = static_cast<float>(kIndianStates.size());
    const float contentHeight = (count - 1) * kStateItemHeight + kStateViewportHeight;
    // Anchored across the parent's top edge with the pivot at the top, the content takes the
    // viewport's width (hence the zero in sizeDelta) and extends downwards from there.
    content->rect.anchorMin = Vec2{0, 1};
    content->rect.anchorMax = Vec2{1, 1};
    content->rect.pivot = Vec2{0.5f, 1};
    content->rect.anchoredPosition = Vec2{0, 0};
    content->rect.sizeDelta = Vec2{0, contentHeight};

    auto* scroll = listObject->AddComponent<engine::ScrollView>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->vertical = true;
    auto* snap = listObject->AddComponent<ListSnap>();
    snap->list = scroll;
    // Must match the number of rows built below, as the content height does; all three are taken
    // from kIndianStates.
    snap->itemCount = static_cast<int>(kIndianStates.size());

    // The index ties a row's name, text key, position and snap step together. Delhi is 8, so its
    // key is ^state_name_08 with the padding zero. Reordering the array therefore means
    // renumbering the translated names too.
    for (std::size_t i = 0; i < kIndianStates.size(); ++i) {
        const std::string name(kIndianStates[i]);
        GameObject* item = content->CreateChild(name);
        item->rect.anchorMin = Vec2{0.5f, 1};
        item->rect.anchorMax = Vec2{0.5f, 1};
        item->rect.pivot = Vec2{0.5f, 0.5f};
        // The first row's centre lies half a viewport below the top, so it can reach the marker
        // without scrolling past the end. Delhi, index 8, is centred at -450 - 800 = -1250;
        // scrolled down by 800 it is 450 below the viewport's top, which is the middle.
        item->rect.anchoredPosition = Vec2{0, -kStateViewportHeight / 2 - static_cast<float>(i) * kStateItemHeight};
        item->rect.sizeDelta = Vec2{kStateViewportWidth - 40, kStateItemHeight};
        // Named in English (the value the server takes), shown in the game's language; the longest
        // names take a smaller size so that they keep to two lines inside their row.
        const std::string key = std::string("^state_name_") + (i < 10 ? "0" : "") + std::to_string(i);
        // The test measures the English name, not the translated text on show. Two entries exceed
        // 24 characters, the Andaman and Dadra ones, and take size 32.
        const float size = name.size() > 24 ? 32.0f : 40.0f;
        KeyLabel(item, "label", Box{0, 0, kStateViewportWidth - 60, kStateItemHeight}, key, size, theme::kText);
        auto* selector = item->AddComponent<StateSelector>();
        selector->stateSelectorRef = marker;
        // A tap on a row brings it to the marker, which chooses it.
        auto* row = item->AddComponent<engine::Button>();
        // The index is captured by value because the loop variable is gone by the time a tap
        // arrives.
        row->onClick += [snap, i] { snap->StepTo(static_cast<int>(i)); };
    }
    // Hidden until the state button opens it, so no item writes a choice before then.
    blocker->SetActive(false);
    // The blocker does not contain the list, so hiding it alone would leave the list on the form.
    listObject->SetActive(false);
}

}  // namespace

void BuildUserDetails(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "userdetailsPanel", data.outPos);
    MakeButton(panel, "userDetailsBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "detailsTitle", Box{0, 790, 600, 120}, "^details_title", theme::kHeadingFont, theme::kGold);
    // The last argument is the length limit, where 0 would mean none.
    MakeInput(panel, "userNameInputField", Box{0, 660, 900, 120}, "^username_placeholder", 20);
    MakeInput(panel, "fullNameInputField", Box{0, 520, 900, 120}, "^fullname_placeholder", 40);
    MakeInput(panel, "emailInputField", Box{0, 380, 900, 120}, "^email_placeholder", 60)->contentType =
        engine::InputField::ContentType::EmailAddress;
    MakeInput(panel, "referralCodeInputField", Box{0, 240, 900, 120}, "^referral_placeholder", 12);

    engine::Button* state = MakeButton(panel, "stateButton", Box{0, 100, 900, 120}, "", ButtonStyle::Card);
    // Placeholder, English name and translated name are three labels stacked in one box on the
    // button. Only the placeholder starts visible.
    KeyLabel(state->gameObject, "stateLabel", Box{0, 0, 840, 120}, "^state_placeholder", theme::kInputFont,
             theme::kMuted, false);
    engine::Label* chosen =
        ValueLabel(state->gameObject, "stateText", Box{0, 0, 840, 120}, "", theme::kInputFont, theme::kText, false);
    // Hidden twice over: if the object is activated later, the disabled label still keeps the
    // English text from being drawn over the translated one.
    chosen->gameObject->SetActive(false);
    chosen->SetEnabled(false);  // holds the English name; stateShown draws it
    engine::Label* shown =
        ValueLabel(state->gameObject, "stateShown", Box{0, 0, 840, 120}, "", theme::kInputFont, theme::kText, false);
    shown->gameObject->SetActive(false);

    MakeCheckRow(panel, "ageDeclarationCheckBox", Box{0, -30, 900, 100}, "^age_declaration");
    MakeCheckRow(panel, "tncCheckBox", Box{0, -140, 900, 100}, "^tnc_declaration");
    GameObject* links = Node(panel, "legalLinks", Box{0, -230, 900, 70});
    MakeButton(links, "tncEnButton", Box{-330, 0, 200, 70}, "^terms_en", ButtonStyle::Quiet, theme::kSmallFont);
    MakeButton(links, "tncHiButton", Box{-110, 0, 200, 70}, "^terms_hi", ButtonStyle::Quiet, theme::kSmallFont);
    MakeButton(links, "privacyEnButton", Box{110, 0, 200, 70}, "^privacy_en", ButtonStyle::Quiet, theme::kSmallFont);
    MakeButton(links, "privacyHiButton", Box{330, 0, 200, 70}, "^privacy_hi", ButtonStyle::Quiet, theme::kSmallFont);

    BuildConsentRow(panel, "smsConsent", "smsButton", Box{0, -360, 900, 120}, "^sms_title");
    BuildConsentRow(panel, "emailConsent", "emailButton", Box{0, -490, 900, 120}, "^email_title");
    MakeButton(panel, "submitUserDetails", Box{0, -720, 900, 140}, "^details_submit")->isDefault = true;

    // Built after the form's own fields, and before the lookup of its rows below.
    BuildStatePicker(panel);
    auto* view = state->gameObject->AddComponent<StateNameView>();
    view->value = chosen;
    view->shown = shown;
    // This path repeats the names given in BuildStatePicker. Renaming an object there without
    // changing it here makes Require throw while the screen is being built.
    view->rows = &Require(panel, "statesListObject/viewport/content", "StateNameView.rows");
}

}  // namespace screens
