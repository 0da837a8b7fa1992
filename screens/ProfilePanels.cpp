/*
 * Builds the account area: a menu, the profile, settings, transactions and identity document
 * pages, and the picture picker and crop view on top. BuildProfilePanels creates one holder and
 * passes it to each page builder in turn, so later pages draw over earlier ones. Pages are given
 * data.outPos as their position, while the small dialogs are children of their page at offset zero
 * and are hidden by deactivating them. Only nodes are made here: values start empty, and no press
 * handlers are attached.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "screens/GameRooms.h"
#include "screens/PicturePanels.h"
#include "screens/TransactionPanels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

// Shared by the pages, so the back button stays in one place when the player moves between them.
constexpr Box kBackBox{-400, 850, 220, 100};

// Builds the menu from a table, then the version line and the logout question. The question is a
// child of the menu's panel, so it moves with it.
void BuildAccountMenu(GameObject* root, const core::QuickData& data) {
    GameObject* panel = MakePanel(root, "accountPanel", data.outPos);
    MakeButton(panel, "accountBackButton", kBackBox, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "accountMenuTitle", Box{0, 740, 960, 120}, "^account", theme::kTitleFont, theme::kGold);

    // Each pair is a node name and a language key, and the order here is the order on the screen.
    const std::vector<std::pair<const char*, const char*>> items{
        {"profileButton", "^profile_title"},
        {"settingsButton", "^settings_title"},
        {"myTransactionButton", "^my_transactions"},
        {"kycButton", "^kyc_title"},
        {"rateUsButton", "^rate_us"},
        {"shareAppButton", "^share_app"},
        {"contactUsButton", "^contact_us"},
        {"refundPolicyButton", "^refund_policy"},
        {"faqButton", "^faq"},
        {"logoutButton", "^logout"},
    };
    // Buttons are 112 high and 126 apart, a gap of 14. The ten items run from 580 down to -554,
    // which leaves y at -680 for the hidden button after the loop.
    float y = 580;
    for (const auto& [name, key] : items) {
        MakeButton(panel, name, Box{0, y, 900, 112}, key, ButtonStyle::Card, theme::kBodyFont);
        y -= 126;
    }
    // No referral earns anything on the server yet: the button is built for its controller, never shown.
    MakeButton(panel, "referEarnButton", Box{0, y, 900, 112}, "^refer_earn", ButtonStyle::Card, theme::kBodyFont)
        ->gameObject->SetActive(false);
    // The line's upper edge is at -850. An eleventh menu item at -680 still fits above it, but a
    // twelfth at -806 would reach down to -862 and overlap.
    ValueLabel(panel, "versionText", Box{0, -880, 900, 60}, "", theme::kSmallFont, theme::kMuted);

    // Logging out deletes what the device holds of the player: it is asked first.
    GameObject* confirmPanel = nullptr;
    // The call returns the card and hands the enclosing panel back through its last argument. That
    // outer panel is the one to deactivate, so that everything belonging to the dialog goes with
    // the card.
    GameObject* confirm = MakeDialogPanel(panel, "logoutConfirmPanel", Vec2{0, 0}, Box{0, 0, 900, 480}, &confirmPanel);
    KeyLabel(confirm, "logoutConfirmText", Box{0, 100, 760, 160}, "^logout_confirm", theme::kHeadingFont, theme::kText);
    MakeButton(confirm, "logoutConfirmNoButton", Box{-210, -130, 380, 130}, "^no", ButtonStyle::Secondary);
    MakeButton(confirm, "logoutConfirmYesButton", Box{210, -130, 380, 130}, "^logout");
    confirmPanel->SetActive(false);
}

// A caption with the value under it.
void Field(GameObject* parent, const std::string& valueName, const std::string& captionKey, float y) {
    // The caption covers y + 15 to y + 65 and the value y - 55 to y + 15, so they touch without
    // overlapping. Fields placed 150 apart, as on the profile page, keep 30 between one value and
    // the next caption.
    KeyLabel(parent, valueName + "Caption", Box{0, y + 40, 900, 50}, captionKey, theme::kSmallFont, theme::kMuted,
             false);
    ValueLabel(parent, valueName, Box{0, y - 20, 900, 70}, "", theme::kBodyFont, theme::kText, false);
}

// Builds the picture with its edit button, the player's details, and two hidden dialogs: the
// picture menu and the name change. The dialogs come last so that they draw over the details.
void BuildProfile(GameObject* root, const core::QuickData& data) {
    GameObject* panel = MakePanel(root, "profilePanel", data.outPos);
    MakeButton(panel, "profileBackButton", kBackBox, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "profileTitle", Box{0, 740, 960, 120}, "^profile_title", theme::kTitleFont, theme::kGold);

    engine::Button* change = MakeButton(panel, "changeDPButton", Box{0, 500, 300, 300}, "", ButtonStyle::Card);
    // Inside the card with a margin, so that the round picture sits in its frame.
    GameObject* picture = Node(change->gameObject, "dpPicture", Box{0, 0, 260, 260});
    auto* dp = picture->AddComponent<engine::RawImage>();
    // The picture lies on top of its button, so it must let presses through for the button to
    // receive them.
    dp->raycastTarget = false;
    dp->round = true;
    // Spans x 75 to 185 and y 335 to 425, over the lower right corner of the picture's card. It
    // has to be built after the card to show on top.
    MakeButton(panel, "dpEditButton", Box{130, 380, 110, 90}, "^edit", ButtonStyle::Primary, 28);
    // The cut-out, in the picture's own place while it is being saved; gone once the save ends.
    GameObject* cropped = Node(panel, "croppedImageHolder", Box{0, 500, 260, 260});
    // Its box matches the 260 square of dpPicture, centred at 500, so it covers that picture
    // exactly. Change the size or place of one and the other has to follow. It hangs on the page
    // and not on the button, and lets presses through.
    auto* preview = cropped->AddComponent<engine::RawImage>();
    preview->raycastTarget = false;
    preview->round = true;
    cropped->SetActive(false);

    Field(panel, "userName", "^username_placeholder", 240);
    // At 220 the button is level with the user name's value, which Field puts 20 below the 240 it
    // is given.
    MakeButton(panel, "changeUserNameButton", Box{340, 220, 260, 90}, "^change", ButtonStyle::Quiet, theme::kSmallFont);
    Field(panel, "fullName", "^fullname_placeholder", 90);
    Field(panel, "mobNo", "^mobile_number", -60);
    Field(panel, "emailId", "^email_address", -210);
    Field(panel, "state", "^state_title", -360);

    // The picture's small menu: new, remove, cancel.
    GameObject* menuPanel = nullptr;
    // The card is set low on the page, from y -770 to -350, and so leaves the picture in view
    // above it.
    GameObject* menu = MakeDialogPanel(panel, "editMenu", Vec2{0, 0}, Box{0, -560, 900, 420}, &menuPanel);
    MakeButton(menu, "newImageButton", Box{0, 120, 800, 110}, "^new_picture", ButtonStyle::Secondary);
    MakeButton(menu, "removeImageButton", Box{0, 0, 800, 110}, "^remove_picture", ButtonStyle::Secondary);
    MakeButton(menu, "cancelButton", Box{0, -130, 800, 110}, "^state_cancel", ButtonStyle::Quiet);
    menuPanel->SetActive(false);

    GameObject* namePanel = nullptr;
    // As with the other dialogs here, the card is filled and the enclosing panel is hidden.
    GameObject* card = MakeDialogPanel(panel, "changeUserNamePanel", Vec2{0, 0}, Box{0, 0, 920, 600}, &namePanel);
    KeyLabel(card, "changeUserNameTitle", Box{0, 200, 860, 100}, "^change_user_name", theme::kHeadingFont,
             theme::kGold);
    MakeInput(card, "newUserNameField", Box{0, 40, 820, 130}, "^username_placeholder", 20);
    MakeButton(card, "cancleChangeUserNameButton", Box{-210, -180, 380, 120}, "^state_cancel", ButtonStyle::Secondary);
    MakeButton(card, "setUserNameButton", Box{210, -180, 380, 120}, "^save");
    namePanel->SetActive(false);
}

// A row with a switch button and its on and off words.
void SwitchRow(GameObject* parent, const std::string& button, const std::string& titleKey, const std::string& onName,
               const std::string& offName, float y) {
    KeyLabel(parent, button + "Title", Box{-180, y, 560, 100}, titleKey, theme::kBodyFont, theme::kText, false);
    engine::Button* toggle = MakeButton(parent, button, Box{300, y, 160, 90}, "", ButtonStyle::Secondary);
    // Every switch is drawn as off until other code sets its real state. The pointer is used
    // unchecked, so this relies on MakeButton putting an Image on the node.
    toggle->gameObject->GetComponent<engine::Image>()->sprite = "switch_off";
    // Both words share one box and both are built active. Code that sets the switch has to show
    // one and hide the other, together with changing the sprite.
    KeyLabel(parent, onName, Box{420, y, 100, 60}, "^on", theme::kSmallFont, theme::kGreen);
    KeyLabel(parent, offName, Box{420, y, 100, 60}, "^off", theme::kSmallFont, theme::kMuted);
}

// Builds six switches, the text size and language choices, and two policy links. No size or
// language is selected here, unlike the play limits page, which turns on a first choice as it is
// built.
void BuildSettings(GameObject* root, const core::QuickData& data) {
    GameObject* panel = MakePanel(root, "settingsPanel", data.outPos);
    MakeButton(panel, "settingsBackButton", kBackBox, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "settingsTitle", Box{0, 740, 960, 120}, "^settings_title", theme::kTitleFont, theme::kGold);
    // Rows are 110 apart, from 570 down to 20, and their titles are 100 high. A seventh would land
    // at -90, where the text size title stands.
    SwitchRow(panel, "notificationsButton", "^notifications", "onNotificationsText", "offNotificationsText", 570);
    SwitchRow(panel, "marketingAlertsButton", "^marketing_alerts", "onMarketingText", "offMarketingText", 460);
    SwitchRow(panel, "soundButton", "^sound", "onSoundText", "offSoundText", 350);
    SwitchRow(panel, "musicButton", "^music", "onMusicText", "offMusicText", 240);
    SwitchRow(panel, "fullscreenButton", "^fullscreen", "onFullscreenText", "offFullscreenText", 130);
    SwitchRow(panel, "highContrastButton", "^high_contrast", "onHighContrastText", "offHighContrastText", 20);

    KeyLabel(panel, "textSizeTitle", Box{0, -90, 900, 70}, "^text_size", theme::kBodyFont, theme::kMuted);
    GameObject* sizes = Node(panel, "textSizeToggles", Box{0, -190, 900, 110});
    auto* sizeGroup = sizes->AddComponent<engine::ToggleGroup>();
    const char* sizeKeys[] = {"^text_normal", "^text_large", "^text_largest"};
    for (int i = 0; i < 3; ++i) {
        // The centres come out at -300, 0 and 300, and a width of 290 leaves 10 between tabs. The
        // index in the name matches the position in sizeKeys, so keep the two in step.
        engine::Toggle* t =
            MakeTab(sizes, "textSize" + std::to_string(i), Box{-300.0f + 300.0f * i, 0, 290, 110}, sizeKeys[i]);
        t->group = sizeGroup;
    }

    KeyLabel(panel, "languageTitle", Box{0, -300, 900, 70}, "^language", theme::kBodyFont, theme::kMuted);
    GameObject* languages = Node(panel, "languageToggles", Box{0, -400, 880, 110});
    // A second group, apart from the sizes: in a shared one, picking a language would clear the
    // chosen text size.
    auto* group = languages->AddComponent<engine::ToggleGroup>();
    engine::Toggle* en = MakeTab(languages, "enLanguageToggle", Box{-222, 0, 430, 110}, "^lang_en");
    engine::Toggle* hi = MakeTab(languages, "hiLanguageToggle", Box{222, 0, 430, 110}, "^lang_hi");
    en->group = group;
    hi->group = group;

    MakeButton(panel, "privacyPolicyButton", Box{0, -550, 900, 112}, "^privacy_policy", ButtonStyle::Card);
    MakeButton(panel, "tncPolicyButton", Box{0, -680, 900, 112}, "^terms_policy", ButtonStyle::Card);
}

// Makes only the page's frame, with its back button and title. The list itself comes from
// BuildTransactionList, which is why the screen is passed through.
void BuildTransactions(engine::Screen& screen, GameObject* root, const core::QuickData& data) {
    GameObject* panel = MakePanel(root, "myTransactionPanel", data.outPos);
    MakeButton(panel, "myTransactionBackButton", kBackBox, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "myTransactionTitle", Box{0, 740, 960, 120}, "^my_transactions", theme::kTitleFont, theme::kGold);
    BuildTransactionList(screen, panel);
}

// The front and back buttons share one line as two halves, -440 to -10 and 10 to 440, under the
// two full-width upload buttons. All four are built visible.
void BuildKyc(GameObject* root, const core::QuickData& data) {
    GameObject* panel = MakePanel(root, "kycPanel", data.outPos);
    MakeButton(panel, "kycBackButton", kBackBox, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "kycTitle", Box{0, 740, 960, 120}, "^kyc_title", theme::kTitleFont, theme::kGold);
    MakeButton(panel, "uploadPanButton", Box{0, 450, 900, 130}, "^upload_pan", ButtonStyle::Card);
    MakeButton(panel, "uploadAadharButton", Box{0, 280, 900, 130}, "^upload_aadhar", ButtonStyle::Card);
    MakeButton(panel, "uploadAadharFrontButton", Box{-225, 120, 430, 120}, "^aadhar_front", ButtonStyle::Secondary);
    MakeButton(panel, "uploadAadharBackButton", Box{225, 120, 430, 120}, "^aadhar_back", ButtonStyle::Secondary);
}

}  // namespace

// Returns the holder, not a page, so a caller has to reach the pages through its children.
GameObject* BuildProfilePanels(engine::Screen& screen, GameObject* canvas, const core::QuickData& data) {
    // A plain holder: it catches no presses, so only its slid-in panels cover the screen.
    GameObject* root = FillNode(canvas, "profilePanels");
    BuildAccountMenu(root, data);
    BuildProfile(root, data);
    BuildSettings(root, data);
    BuildTransactions(screen, root, data);
    BuildKyc(root, data);
    // Comes last so that the picker and crop view draw over the pages. The returned pointers are
    // dropped, so other code has to find the two components in the tree.
    BuildPicturePanels(screen, root);
    return root;
}

}  // namespace screens
