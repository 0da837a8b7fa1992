/*
 * Builds the page where a player sets deposit and loss limits, reminders and breaks, and three
 * dialogs: break confirmation, age declaration and session reminder. The dialogs are created on
 * the same canvas after the page, so they draw over it. Labels made without a language key start
 * empty and wait for their text. The PlayLimitsManager goes onto the page last, once the nodes
 * exist, and is returned to the caller.
 */
#include <string>

#include "profile/PlayLimitsManager.h"
#include "screens/GameRooms.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;

namespace {

// A row of choices under a caption, each a button of its own; the list field reads the row's children.
void BuildChoices(GameObject* panel, const std::string& name, float y, const std::string& captionKey,
                  std::initializer_list<const char*> keys, const std::string& stateName) {
    // The card takes the suffixed name and the row of buttons keeps the plain one, so the plain
    // name leads straight to the choices.
    GameObject* card = Node(panel, name + "Card", Box{0, y, 1000, 200});
    Paint(card, theme::kCard, false, "rounded");
    KeyLabel(card, name + "Caption", Box{-240, 60, 480, 60}, captionKey, theme::kSmallFont, theme::kMuted, false);
    // An empty state name means the row has no state text, as with the exclusion choices.
    if (!stateName.empty())
        ValueLabel(card, stateName, Box{230, 60, 500, 60}, "", theme::kSmallFont, theme::kText, false);
    // Only the buttons go into this row. A caption or state text added here would become a child
    // too and shift the positions of the choices.
    GameObject* row = Node(card, name, Box{0, -35, 960, 100});
    // The row's 940 units are shared equally. Four keys give 235 each, with the first centre at
    // -470 + 117.5 = -352.5; each button is 16 narrower than its share, which makes the gap.
    const float width = 940.0f / static_cast<float>(keys.size());
    float x = -470 + width / 2;
    int i = 0;
    for (const char* key : keys) {
        // The number in the name follows the order of the keys, from 0: reminderButtons0 is the
        // off choice and reminderButtons3 the 60 minutes. Reordering the keys changes what each
        // index means.
        MakeButton(row, name + std::to_string(i++), Box{x, 0, width - 16, 96}, key, ButtonStyle::Secondary,
                   theme::kSmallFont);
        x += width;
    }
}

}  // namespace

// The page and its dialogs are all given data.outPos as their position, and none of them is
// deactivated here.
PlayLimitsManager* BuildPlayPanels(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "playLimitsPanel", data.outPos);
    MakeButton(panel, "playLimitsBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "playLimitsTitle", Box{60, 850, 700, 110}, "^advisory", theme::kTitleFont, theme::kGold);
    KeyLabel(panel, "playLimitsIntro", Box{0, 750, 980, 90}, "^play_limits_intro", theme::kSmallFont, theme::kMuted);

    // Which limit: deposits or losses, and over which period; then its amount.
    GameObject* setter = Node(panel, "limitSetter", Box{0, 530, 1000, 330});
    Paint(setter, theme::kCard, false, "rounded");
    GameObject* kinds = Node(setter, "limitKinds", Box{0, 110, 960, 90});
    // Kind and period each have a group of their own, so picking a period leaves the choice of
    // deposit or loss alone.
    auto* kindGroup = kinds->AddComponent<engine::ToggleGroup>();
    engine::Toggle* deposit = MakeTab(kinds, "depositKindToggle", Box{-240, 0, 470, 90}, "^limit_kind_deposit");
    engine::Toggle* loss = MakeTab(kinds, "lossKindToggle", Box{240, 0, 470, 90}, "^limit_kind_loss");
    deposit->group = kindGroup;
    loss->group = kindGroup;
    // Each group starts with one choice on, set without a notification, so that building the page
    // does not pass for a choice by the player.
    deposit->SetIsOnWithoutNotify(true);
    GameObject* periods = Node(setter, "limitPeriods", Box{0, 10, 960, 90});
    auto* periodGroup = periods->AddComponent<engine::ToggleGroup>();
    engine::Toggle* day = MakeTab(periods, "dayPeriodToggle", Box{-320, 0, 310, 90}, "^period_day");
    engine::Toggle* week = MakeTab(periods, "weekPeriodToggle", Box{0, 0, 310, 90}, "^period_week");
    engine::Toggle* month = MakeTab(periods, "monthPeriodToggle", Box{320, 0, 310, 90}, "^period_month");
    for (engine::Toggle* t : {day, week, month}) t->group = periodGroup;
    day->SetIsOnWithoutNotify(true);
    engine::InputField* amount =
        MakeInput(setter, "limitAmountInputField", Box{-170, -100, 600, 100}, "^limit_amount_placeholder", 7);
    amount->contentType = engine::InputField::ContentType::IntegerNumber;
    MakeButton(setter, "setLimitButton", Box{330, -100, 280, 100}, "^limit_set");

    GameObject* summary = Node(panel, "limitsSummary", Box{0, 170, 1000, 360});
    Paint(summary, theme::kCard, false, "rounded");
    ValueLabel(summary, "limitsSummaryText", Box{0, 0, 940, 330}, "", theme::kSmallFont, theme::kText, false);

    // The three cards are 200 high and 220 apart, which leaves 20 between them. A further card
    // needs the same step, and the status text below has to move down.
    BuildChoices(panel, "reminderButtons", -120, "^reminder_caption",
                 {"^reminder_off_short", "^minutes_15", "^minutes_30", "^minutes_60"}, "reminderStateText");
    BuildChoices(panel, "coolOffButtons", -340, "^cool_off_caption", {"^break_24h", "^break_7d", "^break_6w"},
                 "breakStateText");
    BuildChoices(panel, "exclusionButtons", -560, "^exclusion_caption", {"^break_6m", "^break_1y", "^break_5y"}, "");
    ValueLabel(panel, "playLimitsStatusText", Box{0, -720, 980, 110}, "", theme::kSmallFont, theme::kGreen);
    MakeButton(panel, "advisoryLinkButton", Box{0, -860, 640, 100}, "^advisory_link", ButtonStyle::Quiet,
               theme::kSmallFont);

    // MakeDialogPanel returns the card to fill. The null last argument declines the enclosing
    // panel, which is not needed because nothing is hidden here.
    GameObject* card = MakeDialogPanel(canvas, "breakConfirmPanel", data.outPos, Box{0, 0, 920, 620}, nullptr);
    KeyLabel(card, "breakConfirmTitle", Box{0, 220, 860, 100}, "^break_confirm_title", theme::kHeadingFont,
             theme::kGold);
    ValueLabel(card, "breakConfirmText", Box{0, 30, 840, 260}, "", theme::kBodyFont, theme::kText);
    // The two buttons span -400 to -20 and 20 to 400, a gap of 40 in the middle of the card. The
    // other two dialogs place their pairs the same way.
    MakeButton(card, "breakConfirmNo", Box{-210, -210, 380, 120}, "^no", ButtonStyle::Secondary);
    MakeButton(card, "breakConfirmYes", Box{210, -210, 380, 120}, "^break_confirm_yes");

    // The card variable is reused from here on, so anything meant for the break dialog must be
    // added above this line.
    card = MakeDialogPanel(canvas, "ageDeclarePanel", data.outPos, Box{0, 0, 920, 760}, nullptr);
    KeyLabel(card, "ageDeclareTitle", Box{0, 300, 860, 100}, "^age_needed_title", theme::kHeadingFont, theme::kGold);
    KeyLabel(card, "ageDeclareText", Box{0, 140, 840, 220}, "^age_needed", theme::kBodyFont, theme::kText);
    MakeCheckRow(card, "ageDeclareCheckBox", Box{0, -30, 840, 100}, "^age_declaration");
    ValueLabel(card, "ageDeclareStatusText", Box{0, -140, 840, 100}, "", theme::kSmallFont, theme::kGreen);
    MakeButton(card, "ageDeclareCloseButton", Box{-210, -280, 380, 120}, "^close", ButtonStyle::Secondary);
    MakeButton(card, "ageDeclareButton", Box{210, -280, 380, 120}, "^age_declare");

    card = MakeDialogPanel(canvas, "sessionReminderPanel", data.outPos, Box{0, 0, 920, 640}, nullptr);
    KeyLabel(card, "sessionReminderTitle", Box{0, 230, 860, 100}, "^session_reminder_title", theme::kHeadingFont,
             theme::kGold);
    ValueLabel(card, "sessionReminderText", Box{0, 40, 840, 260}, "", theme::kBodyFont, theme::kText);
    MakeButton(card, "stopPlayingButton", Box{-210, -220, 380, 120}, "^stop_playing", ButtonStyle::Secondary);
    MakeButton(card, "keepPlayingButton", Box{210, -220, 380, 120}, "^keep_playing");

    // The manager sits on the page, while the dialogs are the page's siblings under the canvas. A
    // search among the page's children does not reach them.
    auto* manager = panel->AddComponent<PlayLimitsManager>();
    return manager;
}

}  // namespace screens
