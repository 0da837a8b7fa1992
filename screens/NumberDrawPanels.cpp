/*
 * Builds the object trees of a number-drawing game: the top bar and menu, the draw results, the
 * play board, the settings, end, help, update and retry panels, and a die template. The Build
 * functions hang named nodes under the area they are given, using file-local helpers for the
 * pieces that repeat. Texts that the running game supplies start empty or as "-", and alternatives
 * that share one place are stacked, often with one of them switched off. Child order matters
 * throughout, because later siblings are drawn over earlier ones. The core::QuickData argument
 * supplies the resting and off-screen panel positions and the colour of an unchosen option.
 */
#include "screens/NumberDrawPanels.h"
#include "api/BalanceLabel.h"

#include <array>
#include <memory>
#include <string>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "i18n/I18NObjectSwitch.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/HowToPlayManager.h"
#include "screens/ShowWhenText.h"
#include "screens/ToggleMark.h"
#include "screens/Widgets.h"

namespace screens::numberdraw {

using engine::GameObject;

namespace {

// Sizes the black rows of the combinations, the dashboard and the player's numbers. The target and
// tick rows loop to a literal 6, five black and one red, and the x formulas are laid out for five,
// so a change here has to be carried through those too.
constexpr int kBlackBalls = 5;
constexpr float kBallSize = 130;
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};

// A short swell and back, entered by `trigger`: rings, ticks, the won amount and the die.
engine::Animator* Pulse(GameObject* object, const std::string& trigger, float scale = 1.35f) {
    // The trigger string also names the swollen state, so a caller has one word to remember per
    // object. A new controller is made on each call, so two pulsing objects share no state.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->defaultState = "Idle";
    engine::AnimatorController::State idle;
    idle.name = "Idle";
    idle.scale = engine::Vec3{1, 1, 1};
    engine::AnimatorController::State pulse;
    pulse.name = trigger;
    pulse.scale = engine::Vec3{scale, scale, 1};
    // The swell lasts 0.25 and then falls to Idle through `next`, so the object returns to scale 1
    // without a second trigger.
    pulse.length = 0.25f;
    pulse.next = "Idle";
    controller->states = {idle, pulse};
    controller->transitions.push_back({"*", trigger, trigger});
    auto* animator = object->AddComponent<engine::Animator>();
    animator->controller = std::move(controller);
    return animator;
}

// A numbered ball: its picture and its label on one object, so a list of balls binds to labels.
engine::Label* Ball(GameObject* parent, const std::string& name, Box box, const std::string& sprite,
                    engine::Color textColor) {
    // Image and label sit on the same object, so the ball's picture and its number move and hide
    // together. The text is "-" until a number is written.
    GameObject* ball = Node(parent, name, box);
    Paint(ball, theme::kCardRaised, false, sprite);
    auto* label = ball->AddComponent<engine::Label>();
    label->text = "-";
    label->fontSize = theme::kHeadingFont;
    label->color = textColor;
    return label;
}

// Five black balls under one parent and one red ball under another, as the combination lists want.
void BuildCombination(GameObject* parent, const std::string& blackName, const std::string& redName, float y,
                      float size = kBallSize) {
    // Neighbouring black balls are 30 apart, and the two parents are offset so that the whole row
    // is centred. With size 120, step is 150: the black parent sits at -95 with balls from -395 to
    // 205, the red ball sits at 395, and the row spans -455 to 455.
    const float step = size + 30;
    GameObject* black = Node(parent, blackName, Box{-step / 2 - 20, y, 5 * step, size});
    // Balls are created from left to right, so child index, name suffix and position agree:
    // "blackWinningComb0" is the leftmost.
    for (int i = 0; i < kBlackBalls; ++i) {
        Ball(black, blackName + std::to_string(i), Box{-2 * step + step * static_cast<float>(i), 0, size, size},
             "ball_black", theme::kText);
    }
    // The single red ball still gets a parent of its own, so both colours have the same shape, a
    // parent whose children are balls.
    GameObject* red = Node(parent, redName, Box{2.5f * step + 20, y, size, size});
    Ball(red, redName + "0", Box{0, 0, size, size}, "ball_red", theme::kText);
}

// A money sign: the coin and the rupee share a place, the game type shows one of them.
void MoneySigns(GameObject* parent, const std::string& coinName, const std::string& rupeeName, Box box) {
    // The coin starts visible and the rupee hidden. Both use the same box, so a change of currency
    // has to switch both objects or they overlap.
    Paint(Node(parent, coinName, box), theme::kGold, false, "coin");
    GameObject* rupee = Node(parent, rupeeName, box);
    Paint(rupee, theme::kGreen, false, "rupee");
    rupee->SetActive(false);
}

// A gold pointer that shows which control to use next.
void Hand(GameObject* parent, const std::string& name, Box box) {
    // The hint starts hidden. The ring is a square with the box's height as its side, so a 100 by
    // 70 box gives a 70 by 70 ring with the words running wider than it.
    GameObject* hand = Node(parent, name, box);
    Paint(Node(hand, "ring", Box{0, 0, box.h, box.h}), theme::kGold, false, "ring");
    KeyLabel(hand, "label", Box{0, 0, box.w, box.h}, "^tap_here", 24, theme::kGold);
    hand->SetActive(false);
}

// The touchpad's guidance: which colour to pick now, in words, above the grid.
void PickBanner(GameObject* parent, const std::string& name, const std::string& key) {
    // The position is fixed, so banners under one parent lie exactly on top of each other and no
    // more than one should be active. The banner covers y 192 to 264, which also puts it over the
    // board's row of draw buttons.
    GameObject* banner = Node(parent, name, Box{0, 228, 860, 72});
    Paint(banner, theme::kCardRaised, false, "chip_selected");
    KeyLabel(banner, "label", Box{0, 0, 820, 72}, key, theme::kSmallFont, theme::kGold);
    banner->SetActive(false);
}

// The row itself carries the Toggle and is the part that takes presses; the faces are painted with
// raycasts off, so they don't catch a press meant for the row.
engine::Toggle* SoundSwitch(GameObject* parent, const std::string& name, Box box) {
    GameObject* row = Node(parent, name, box);
    Paint(row, theme::kCardRaised, true, "chip");
    auto* toggle = row->AddComponent<engine::Toggle>();
    GameObject* off = Node(row, "off", Box{0, 0, box.h - 20, box.h - 20});
    Paint(off, theme::kMuted, false, "icon_sound_off");
    // The "on" face covers the "off" one while the toggle is on.
    GameObject* on = Node(row, "on", Box{0, 0, box.w, box.h});
    Paint(on, theme::kCardRaised, false, "chip");
    Paint(Node(on, "icon", Box{0, 0, box.h - 20, box.h - 20}), theme::kGold, false, "icon_sound");
    // ToggleMark links the toggle to the "on" face. Both of its fields are filled before the
    // toggle gets its starting value below.
    auto* view = row->AddComponent<ToggleMark>();
    view->toggle = toggle;
    view->mark = on;
    // Starts switched on without telling listeners, so building the screen doesn't count as the
    // player changing the sound.
    toggle->SetIsOnWithoutNotify(true);
    return toggle;
}

// A grid of number buttons named by their numbers, in number order.
void NumberGrid(GameObject* parent, const std::string& name, Box box, int count, int columns, float cell,
                const std::string& sprite, float rowPitch = 0) {
    // Buttons are added in ascending order, so the button of n is child n - 1 and is also named n.
    // Code that finds a button by index or by name relies on this loop order.
    GameObject* grid = Node(parent, name, box);
    // Rounds up so that a partly filled last row is counted: 13 numbers in 12 columns give (13 +
    // 11) / 12 = 2 rows.
    const int rows = (count + columns - 1) / columns;
    // A row pitch of zero or less means square cells, with rows as far apart as columns.
    if (rowPitch <= 0) rowPitch = cell;
    for (int n = 1; n <= count; ++n) {
        // Counting from zero puts a full row's last number where it belongs: with 12 columns, 12
        // lands in row 0, column 11, and 13 in row 1, column 0.
        const int row = (n - 1) / columns;
        const int column = (n - 1) % columns;
        // Centres the columns on the grid. With 12 columns of 82 they run from -5.5 * 82 = -451 to
        // 451. A partly filled last row starts at the left edge and isn't centred.
        const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * cell;
        // y grows upwards, so row 0 gets the highest value. The division is done in float, so an
        // even number of rows centres on the gap between the middle two.
        const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * rowPitch;
        // The button's height comes from the cell, not from the row pitch, so a pitch below cell -
        // 8 makes rows overlap. The black grid's cell of 82 gives buttons 74 high, which leaves 2
        // between rows at its pitch of 76.
        GameObject* button = Node(grid, std::to_string(n), Box{x, y, cell - 8, cell - 8});
        Paint(button, kWhite, true, sprite);
        button->AddComponent<engine::Button>();
        ValueLabel(button, "label", Box{0, 0, cell - 8, cell - 8}, std::to_string(n), theme::kSmallFont, kWhite);
    }
}

}  // namespace

// The bar covers y 760 to 960 and the menu row 650 to 750, so the two don't touch. Labels that
// follow the player or the wallet are created empty.
void BuildTopBar(GameObject* area) {
    GameObject* bar = Node(area, "gameTopBar", Box{0, 860, 1080, 200});
    Paint(bar, theme::kCard);
    GameObject* picture = Node(bar, "dpGamePanelImage", Box{-460, 0, 130, 130});
    auto* dp = picture->AddComponent<engine::RawImage>();
    // The picture is decoration inside the bar and doesn't catch presses.
    dp->raycastTarget = false;
    dp->round = true;
    ValueLabel(bar, "playerNameText", Box{-190, 45, 400, 70}, "", theme::kBodyFont, theme::kText, false);
    KeyLabel(bar, "coinTextObj", Box{-320, -40, 160, 60}, "^coins", theme::kSmallFont, theme::kMuted, false);
    // The coin and rupee captions share one box. The coin caption is the one left visible, so a
    // change of wallet has to switch both.
    engine::Label* rupeeText =
        KeyLabel(bar, "rupeeTextObj", Box{-320, -40, 160, 60}, "^rupees", theme::kSmallFont, theme::kMuted, false);
    rupeeText->gameObject->SetActive(false);
    // The wallet follows the game being played (the profile sets it with the coin or rupee words).
    api::BalanceLabel::On(
        *ValueLabel(bar, "coinsAmountText", Box{-120, -40, 220, 60}, "", theme::kBodyFont, theme::kGold, false), 0);

    // The button's own caption is empty because it carries two labels, a fixed caption above and
    // an amount below that can change by itself.
    engine::Button* prize = MakeButton(bar, "prizeButton", Box{110, 0, 220, 160}, "", ButtonStyle::Secondary);
    KeyLabel(prize->gameObject, "prizeCaption", Box{0, 40, 200, 50}, "^winnings", theme::kSmallFont, theme::kMuted);
    ValueLabel(prize->gameObject, "prizeAmountText", Box{0, -25, 200, 70}, "", theme::kBodyFont, theme::kGreen);
    MakeButton(bar, "winnersButton", Box{305, 0, 150, 160}, "^winners", ButtonStyle::Secondary, 28);
    MakeButton(bar, "userAccountButton", Box{460, 0, 150, 160}, "^account", ButtonStyle::Secondary, 28);

    GameObject* menu = Node(area, "gameMenuRow", Box{0, 700, 1080, 100});
    MakeButton(menu, "gameHomeButton", Box{-420, 0, 200, 86}, "^home", ButtonStyle::Secondary, 28);
    MakeButton(menu, "howToPlayButton", Box{-190, 0, 240, 86}, "^how_to_play", ButtonStyle::Secondary, 26);
    // This switch and the one in the settings panel are separate toggles that both start on.
    // Nothing in these builders ties them together, so code that changes one has to bring the
    // other into line.
    SoundSwitch(menu, "soundToggle", Box{0, 0, 110, 86});
    MakeButton(menu, "addCoinsButton", Box{190, 0, 240, 86}, "^add_coins", ButtonStyle::Secondary, 26);
    MakeButton(menu, "advisoryButton", Box{420, 0, 200, 86}, "^advisory", ButtonStyle::Quiet, 26);
}

// Fills the upper part of the area from top to bottom: last winner, time of the next result,
// today's numbers, jackpots.
void BuildDraw(GameObject* area) {
    GameObject* strip = Node(area, "topWinnerStrip", Box{0, 600, 1000, 90});
    Paint(strip, theme::kCardRaised, false, "rounded");
    KeyLabel(strip, "topWinnerTitle", Box{-340, 0, 300, 90}, "^top_winner", theme::kSmallFont, theme::kMuted);
    engine::Label* topWinner =
        ValueLabel(strip, "winnerNameText", Box{20, 0, 420, 90}, "", theme::kBodyFont, theme::kText);
    // No winner yet: no empty "Top winner" bar.
    ShowWhenText::Add(area, topWinner, strip);
    ValueLabel(strip, "winnerAmountText", Box{370, 0, 240, 90}, "", theme::kBodyFont, theme::kGold);

    KeyLabel(area, "nextResultTitle", Box{-200, 510, 500, 70}, "^next_result", theme::kSmallFont, theme::kMuted);
    // One place, one label per language: the switch shows the current language's.
    GameObject* resultTime = Node(area, "resultTime", Box{220, 510, 440, 70});
    // Both language labels fill the same box, so they would overprint each other if both were
    // shown. The time text has to be written to whichever label can become visible.
    engine::Label* en =
        ValueLabel(resultTime, "resultTimeEnText", Box{0, 0, 440, 70}, "", theme::kBodyFont, theme::kText);
    engine::Label* hi =
        ValueLabel(resultTime, "resultTimeHiText", Box{0, 0, 440, 70}, "", theme::kBodyFont, theme::kText);
    // Maps each language code to the object shown for it. Another language needs its own label
    // here and its own entry in this list.
    auto* byLanguage = resultTime->AddComponent<i18n::I18NObjectSwitch>();
    byLanguage->_objectSets = {{i18n::LanguageCode::EN, en->gameObject}, {i18n::LanguageCode::HI, hi->gameObject}};

    KeyLabel(area, "todaysNumbersTitle", Box{0, 430, 960, 50}, "^todays_numbers", theme::kSmallFont, theme::kMuted);
    BuildCombination(area, "blackWinningComb", "redWinningComb", 340, 120);

    GameObject* jackpots = Node(area, "jackpots", Box{0, 160, 1000, 180});
    Paint(jackpots, theme::kCard, false, "rounded");
    KeyLabel(jackpots, "jackpot100Caption", Box{-250, 50, 440, 56}, "^jackpot_100", theme::kSmallFont, theme::kMuted);
    KeyLabel(jackpots, "jackpot500Caption", Box{250, 50, 440, 56}, "^jackpot_500", theme::kSmallFont, theme::kMuted);
    // One pair of signs stands at the left of the jackpot row and serves both amounts.
    MoneySigns(jackpots, "coinJackpot", "rupeeJackpot", Box{-430, -30, 64, 64});
    // Go by position, not by name: jackpot20AmountText stands under jackpot100Caption, and
    // jackpot100AmountText under jackpot500Caption.
    ValueLabel(jackpots, "jackpot20AmountText", Box{-210, -30, 320, 80}, "", theme::kHeadingFont, theme::kGold);
    ValueLabel(jackpots, "jackpot100AmountText", Box{290, -30, 320, 80}, "", theme::kHeadingFont, theme::kGold);
}

// The children are stacked in a deliberate order: mode row, dashboard, draw buttons, touchpad,
// dice targets, pick banners, play overlay, and last the input blocker. Moving a block in this
// function changes what covers what.
void BuildBoard(GameObject* area) {
    GameObject* board = Node(area, "playBoard", Box{0, -470, 1080, 980});

    // The mode and price of the game under way.
    GameObject* mode = Node(board, "modeRow", Box{0, 440, 1000, 70});
    // The two mode words share one box and neither is hidden here, so the code that sets the mode
    // has to leave one of them active.
    KeyLabel(mode, "seenTextObj", Box{-360, 0, 240, 70}, "^seen", theme::kBodyFont, theme::kGold);
    KeyLabel(mode, "blindTextObj", Box{-360, 0, 240, 70}, "^blind", theme::kBodyFont, theme::kGold);
    GameObject* toggleBox = Node(mode, "seenBlindToggle", Box{-130, 0, 150, 56});
    Paint(toggleBox, theme::kCardRaised, false, "switch_off");
    auto* modeToggle = toggleBox->AddComponent<engine::Toggle>();
    // The toggle only displays the mode of the game under way; the player can't flip it here.
    // ToggleMark shows its "on" picture from the toggle's value.
    modeToggle->interactable = false;
    GameObject* blindMark = Node(toggleBox, "on", Box{0, 0, 150, 56});
    Paint(blindMark, kWhite, false, "switch_on");
    auto* modeView = toggleBox->AddComponent<ToggleMark>();
    modeView->toggle = modeToggle;
    modeView->mark = blindMark;
    MoneySigns(mode, "coinPrice", "rupeePrice", Box{200, 0, 60, 60});
    ValueLabel(mode, "playCoinText", Box{320, 0, 160, 70}, "", theme::kHeadingFont, theme::kGold);
    GameObject* x2 = Node(mode, "multiplier2X", Box{440, 0, 90, 60});
    Paint(x2, theme::kRed, false, "chip");
    ValueLabel(x2, "label", Box{0, 0, 90, 60}, "x2", theme::kSmallFont, kWhite);
    // Hidden until a doubled game needs it.
    x2->SetActive(false);

    // The dashboard: five black slots and a red one, lit as the numbers come in.
    GameObject* dashboard = Node(board, "dashboard", Box{0, 330, 1000, 130});
    Paint(dashboard, theme::kCard, false, "rounded");
    GameObject* blackSlots = Node(dashboard, "blackDrawnList", Box{-90, 0, 700, 110});
    // The slots run from -280 to 280 inside a list placed at -90, so on the dashboard they stand
    // at -370, -230, -90, 50 and 190. The dice targets further down repeat these positions and
    // must be moved along with them.
    for (int i = 0; i < kBlackBalls; ++i) {
        GameObject* slot = Node(blackSlots, "blackSlot" + std::to_string(i),
                                Box{-280.0f + 140.0f * static_cast<float>(i), 0, 100, 100});
        Paint(slot, kWhite, false, "ball_black");
    }
    GameObject* redSlots = Node(dashboard, "redDrawnList", Box{400, 0, 110, 110});
    Paint(Node(redSlots, "redSlot0", Box{0, 0, 100, 100}), kWhite, false, "ball_red");
    GameObject* blackRing = Node(dashboard, "blackRingAnimator", Box{-90, 0, 740, 126});
    // The highlight is drawn after the slots and covers them, so its alpha is cut to 0.15 to let
    // the balls show through.
    Paint(blackRing, theme::kGold, false, "rounded")->color.a = 0.15f;
    // A wide shape needs a small swell. At 1.05 the 740 wide highlight grows to 777 and its right
    // edge reaches 298.5; at the default 1.35 it would reach 409.5, over the red slot centred at
    // 400.
    Pulse(blackRing, "Go", 1.05f);
    GameObject* redRing = Node(dashboard, "redRingAnimator", Box{400, 0, 126, 126});
    Paint(redRing, theme::kGold, false, "ring");
    Pulse(redRing, "Go");

    // The single-click and multi-click buttons occupy the same two boxes, and none of the four is
    // hidden here. The code that applies the turn type has to leave the fitting pair active, since
    // the multi-click pair is drawn on top.
    GameObject* controls = Node(board, "dashboardButtons", Box{0, 215, 1000, 100});
    MakeButton(controls, "singleClickBlackButton", Box{-240, 0, 380, 96}, "^draw_black", ButtonStyle::Secondary, 30);
    MakeButton(controls, "singleClickRedButton", Box{240, 0, 380, 96}, "^draw_red", ButtonStyle::Secondary, 30);
    MakeButton(controls, "multiClickBlackButton", Box{-240, 0, 380, 96}, "^draw_all_black", ButtonStyle::Secondary, 30);
    MakeButton(controls, "multiClickRedButton", Box{240, 0, 380, 96}, "^draw_all_red", ButtonStyle::Secondary, 30);
    Hand(controls, "dashboardBlackHand", Box{-475, 0, 100, 70});
    Hand(controls, "dashboardRedHand", Box{475, 0, 100, 70});
    // Go spans x -150 to 150 and would overlap the inner ends of the draw buttons, which start at
    // 50 from the centre, so it begins hidden.
    engine::Button* go = MakeButton(controls, "numGoButton", Box{0, 0, 300, 96}, "^go");
    go->gameObject->SetActive(false);

    // The touchpad: a button for every number the server can hand out, the button of n at n - 1.
    // Six rows closer together and lower, so that the Draw buttons and Go above them (down to
    // y 167) never cover the top row.
    NumberGrid(board, "blackNumberButtons", Box{0, -62, 1040, 456}, kBlackNumbers, 12, 82, "ball_black", 76);
    // No row pitch is given, so rows are 78 apart and the buttons are 70 square. The 13 columns
    // run from -468 to 468.
    NumberGrid(board, "redNumberButtons", Box{0, -380, 1040, 160}, kRedNumbers, 13, 78, "ball_red");
    // The dice land on these, over the dashboard slots: children 0 to 4 black, 5 red. Drawn after
    // the touchpad, so that a die flies over the buttons.
    GameObject* targets = Node(board, "targetNos", Box{0, 330, 1000, 130});
    // Index 4 gives -370 + 560 = 190, the last black slot, and index 5 takes the fixed 400 of the
    // red slot. The labels start empty, so the slots below show until a number is written.
    for (int i = 0; i < 6; ++i) {
        const float x = i < kBlackBalls ? -370.0f + 140.0f * static_cast<float>(i) : 400.0f;
        GameObject* slot = Node(targets, "targetNo" + std::to_string(i), Box{x, 0, 100, 100});
        ValueLabel(slot, "label", Box{0, 0, 100, 100}, "", theme::kHeadingFont, theme::kText);
    }
    // Both banners are hidden and share one place above the grid, so showing one means hiding the
    // other.
    PickBanner(board, "touchpadBlackHand", "^pick_black");
    PickBanner(board, "touchpadRedHand", "^pick_red");

    // Covers the board until a game starts, with the Play button on it.
    GameObject* overlay = FillNode(board, "playOverlay");
    // Painted to take input, so presses don't reach the board controls lying underneath.
    Paint(overlay, theme::kPage, true);
    KeyLabel(overlay, "playHint", Box{0, 250, 900, 200}, "^play_hint", theme::kBodyFont, theme::kMuted);
    MakeButton(overlay, "mainPlayButton", Box{0, 0, 700, 180}, "^play");
    MakeButton(overlay, "tryRealButton", Box{0, -200, 600, 100}, "^try_real", ButtonStyle::Quiet, 30);
    // Kept for the quiz's hand-over; never pressed by the player.
    engine::Button* next = MakeButton(overlay, "continueButton", Box{0, -300, 10, 10}, "", ButtonStyle::Quiet);
    next->gameObject->SetActive(false);

    // Once picking has ended, and while the stake is being paid, nothing on the board takes input.
    GameObject* blocker = FillNode(board, "blocker");
    // Fully transparent but still a raycast target, which is how it stops input without being
    // seen. As the last child it also lies over playOverlay, so it has to be inactive before the
    // Play button can be reached.
    Paint(blocker, theme::kTransparent, true);
}

// The panel is created at data.outPos and comes into view when it is moved. Its header, time and
// wallet lines stay put while the sub-panels below change.
void BuildSettingsPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = MakePanel(area, "gameplaySettingPanel", data.outPos);
    MakeButton(panel, "settingBackButton", Box{-400, 860, 220, 100}, "^back", ButtonStyle::Quiet);
    SoundSwitch(panel, "menuPanelSoundToggle", Box{430, 860, 110, 86});
    KeyLabel(panel, "settingsTitle", Box{0, 740, 960, 120}, "^game_settings", theme::kTitleFont, theme::kGold);
    KeyLabel(panel, "remainingTimeTitle", Box{-200, 620, 500, 60}, "^next_result", theme::kSmallFont, theme::kMuted);
    ValueLabel(panel, "remainingTimeText", Box{220, 620, 440, 70}, "", theme::kHeadingFont, theme::kText);
    // The wallet the stake is taken from, beside its mark.
    GameObject* coins = Node(panel, "settingCoinObjects", Box{-300, 520, 80, 80});
    // The coin picture and its wallet text are separate children, and so are the rupee ones below.
    // Both groups lie in the same place.
    Paint(FillNode(coins, "settingCoin"), theme::kGold, false, "coin");
    KeyLabel(coins, "settingCoinWallet", Box{340, 0, 560, 80}, "^stakes_coins", theme::kSmallFont, theme::kText);
    GameObject* rupees = Node(panel, "settingRupeeObjects", Box{-300, 520, 80, 80});
    GameObject* rupee = FillNode(rupees, "settingRupee");
    Paint(rupee, theme::kGreen, false, "rupee");
    engine::Label* rupeeWallet =
        KeyLabel(rupees, "settingRupeeWallet", Box{340, 0, 560, 80}, "^stakes_rupees", theme::kSmallFont, theme::kText);
    // The rupee picture and text are hidden one by one while their parent settingRupeeObjects
    // stays active. Showing the rupee wallet therefore means switching these two children;
    // activating the parent changes nothing.
    rupee->SetActive(false);
    rupeeWallet->gameObject->SetActive(false);

    // Three sub-panels in one place: price stays, type and turn slide over it in turn.
    GameObject* subPanels = Node(panel, "settingSubPanels", Box{0, -320, 1080, 1280});
    // Each sub-panel fills the shared area and is then shifted by its position, so data.inPos and
    // data.outPos work as offsets from that place. The background takes input, so a sub-panel that
    // has slid in shields the one beneath it.
    const auto subPanel = [&](const std::string& name, const std::string& titleKey, engine::Vec2 position) {
        GameObject* sub = FillNode(subPanels, name);
        sub->rect.anchoredPosition = position;
        Paint(sub, theme::kPage, true);
        KeyLabel(sub, "title", Box{0, 560, 960, 80}, titleKey, theme::kHeadingFont, theme::kText);
        return sub;
    };
    GameObject* price = subPanel("priceSubPanel", "^choose_price", data.inPos);
    GameObject* priceButtons = Node(price, "priceButtons", Box{0, 200, 1000, 560});
    // The order is tied to the button index: 0 and 1 are the 100 game once and doubled, 2 and 3
    // the 500 game. Reordering the texts would change what a priceButton's number stands for.
    const std::array<const char*, 4> prices{"100", "100 x2", "500", "500 x2"};
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and i < 2 the row, so index 2 lands bottom left and index
        // 3 bottom right. The doubled prices form the right column.
        const float x = i % 2 == 0 ? -245.0f : 245.0f;
        const float y = i < 2 ? 140.0f : -140.0f;
        engine::Button* button =
            MakeButton(priceButtons, "priceButton" + std::to_string(i), Box{x, y, 440, 240}, "", ButtonStyle::Card);
        // The button's own caption is left empty and a child named "label" carries the text. It
        // starts in the unchecked colour because no option is chosen yet.
        ValueLabel(button->gameObject, "label", Box{0, 0, 420, 200}, prices[static_cast<std::size_t>(i)],
                   theme::kTitleFont, data.uncheckColor);
    }
    KeyLabel(price, "priceHint", Box{0, -220, 940, 200}, "^price_hint", theme::kSmallFont, theme::kMuted);

    GameObject* type = subPanel("typeSubPanel", "^choose_type", data.outPos);
    GameObject* typeButtons = Node(type, "typeButtons", Box{0, 200, 1000, 560});
    // The type cards hold two texts each. Only "label" starts in data.uncheckColor; the hint below
    // it has a fixed muted colour.
    engine::Button* seen = MakeButton(typeButtons, "typeSeen", Box{0, 140, 900, 240}, "", ButtonStyle::Card);
    KeyLabel(seen->gameObject, "label", Box{0, 40, 860, 90}, "^seen", theme::kTitleFont, data.uncheckColor);
    KeyLabel(seen->gameObject, "hint", Box{0, -60, 860, 90}, "^seen_hint", theme::kSmallFont, theme::kMuted);
    engine::Button* blind = MakeButton(typeButtons, "typeBlind", Box{0, -140, 900, 240}, "", ButtonStyle::Card);
    KeyLabel(blind->gameObject, "label", Box{0, 40, 860, 90}, "^blind", theme::kTitleFont, data.uncheckColor);
    KeyLabel(blind->gameObject, "hint", Box{0, -60, 860, 90}, "^blind_hint", theme::kSmallFont, theme::kMuted);
    ValueLabel(type, "prizeTableText", Box{0, -330, 940, 560}, "", theme::kSmallFont, theme::kText);

    GameObject* turn = subPanel("turnSubPanel", "^choose_turn", data.outPos);
    GameObject* turnButtons = Node(turn, "turnButtons", Box{0, 180, 1000, 640});
    // The index in the button's name follows this order: 0 draws all at once, 1 draws one per
    // press, 2 is the touchpad. They are placed from top to bottom at y 210, 0 and -210.
    const std::array<const char*, 3> turns{"^multi_click", "^single_click", "^touchpad"};
    for (int i = 0; i < 3; ++i) {
        engine::Button* button =
            MakeButton(turnButtons, "turnButton" + std::to_string(i),
                       Box{0, 210.0f - 210.0f * static_cast<float>(i), 900, 180}, "", ButtonStyle::Card);
        KeyLabel(button->gameObject, "label", Box{0, 0, 860, 160}, turns[static_cast<std::size_t>(i)],
                 theme::kHeadingFont, data.uncheckColor);
    }
    MakeButton(turn, "enterQuizButton", Box{0, -300, 700, 160}, "^start_quiz");
    ValueLabel(turn, "prizeSummaryText", Box{0, -490, 940, 180}, "", theme::kSmallFont, theme::kMuted);
}

// The upper half shows the marks, the winning numbers and the player's numbers; the lower half is
// one place shared by the alternative results. Those result panels are built hidden, so the caller
// has to activate the one that fits the outcome.
void BuildEndPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = MakePanel(area, "endGamePanel", data.outPos);
    KeyLabel(panel, "endTitle", Box{0, 840, 960, 110}, "^game_over", theme::kTitleFont, theme::kGold);

    GameObject* marks = Node(panel, "gameMarks", Box{0, 740, 1000, 70});
    // Builds one small tag, hidden until the finished game calls for it.
    const auto mark = [&](const std::string& name, const std::string& text, float x, engine::Color colour) {
        GameObject* chip = Node(marks, name, Box{x, 0, 160, 64});
        Paint(chip, colour, false, "chip");
        ValueLabel(chip, "label", Box{0, 0, 160, 64}, text, theme::kSmallFont, kWhite);
        chip->SetActive(false);
    };
    // Seen and Blind share one box; Seen starts visible and Blind hidden, so a Blind game has to
    // switch both.
    GameObject* seenMark = Node(marks, "seenType", Box{-200, 0, 200, 64});
    Paint(seenMark, theme::kCardRaised, false, "chip");
    KeyLabel(seenMark, "label", Box{0, 0, 200, 64}, "^seen", theme::kSmallFont, theme::kGold);
    GameObject* blindMark = Node(marks, "blindType", Box{-200, 0, 200, 64});
    Paint(blindMark, theme::kCardRaised, false, "chip");
    KeyLabel(blindMark, "label", Box{0, 0, 200, 64}, "^blind", theme::kSmallFont, theme::kGold);
    blindMark->SetActive(false);
    // The names differ from the texts: rs20 reads "100" and rs100 reads "500". The two prices
    // share x 0 and the two x2 tags share x 170, so a doubled 500 game uses rs100 with rs100x2.
    mark("rs20", "100", 0, theme::kCardRaised);
    mark("rs100", "500", 0, theme::kCardRaised);
    mark("rs20x2", "x2", 170, theme::kRed);
    mark("rs100x2", "x2", 170, theme::kRed);

    KeyLabel(panel, "endTodaysTitle", Box{0, 650, 960, 60}, "^todays_numbers", theme::kSmallFont, theme::kMuted);
    BuildCombination(panel, "winBlackNumbers", "winRedNumbers", 560, 110);
    // A Blind game is settled by a later draw, never by today's Seen numbers: its place names that draw.
    KeyLabel(panel, "blindDrawText", Box{0, 590, 960, 150}, "^blind_draw_of", theme::kHeadingFont, theme::kText)
        ->gameObject->SetActive(false);

    // The player's numbers, each with its match mark, and a tick row that animates on a loss.
    KeyLabel(panel, "yourNumbersTitle", Box{0, 460, 960, 60}, "^your_numbers", theme::kSmallFont, theme::kMuted);
    // Builds one number of the player's: the ball, its label and a check mark at the upper right
    // corner. On a 110 ball the mark is centred at (45, 45).
    const auto yourNumber = [&](GameObject* parent, const std::string& name, Box box, const std::string& sprite) {
        GameObject* entry = Node(parent, name, box);
        Paint(entry, kWhite, false, sprite);
        ValueLabel(entry, "label", Box{0, 0, box.w, box.h}, "-", theme::kHeadingFont, theme::kText);
        // The mark stays an active object and is hidden by its alpha alone, so revealing it takes
        // a colour change rather than SetActive.
        GameObject* matched = Node(entry, "match", Box{box.w / 2 - 10, box.h / 2 - 10, 44, 44});
        // Unseen until a match is decided.
        Paint(matched, engine::Color{1, 1, 1, 0}, false, "icon_check");
    };
    GameObject* yourBlack = Node(panel, "yourBlackNumbers", Box{-75, 370, 700, 110});
    for (int i = 0; i < kBlackBalls; ++i) {
        yourNumber(yourBlack, "yourBlack" + std::to_string(i),
                   Box{-280.0f + 140.0f * static_cast<float>(i), 0, 110, 110}, "ball_black");
    }
    GameObject* yourRed = Node(panel, "yourRedNumbers", Box{420, 370, 110, 110});
    yourNumber(yourRed, "yourRed0", Box{0, 0, 110, 110}, "ball_red");
    GameObject* ticks = Node(panel, "tikObject", Box{0, 275, 1000, 60});
    for (int i = 0; i < 6; ++i) {
        // Lines each tick up with the number above it: the black balls stand at -75 - 280 + 140 *
        // i, which is -355 for the first and 205 for the last, and the red one at 420.
        const float x = i < kBlackBalls ? -355.0f + 140.0f * static_cast<float>(i) : 420.0f;
        GameObject* tick = Node(ticks, "tik" + std::to_string(i), Box{x, 0, 56, 56});
        // The picture is a child of the tick, so the pulse scales the picture while the tick
        // object keeps its place and size. Its alpha is zero, so a pulse shows nothing until the
        // colour is changed.
        GameObject* image = Node(tick, "image", Box{0, 0, 56, 56});
        Paint(image, engine::Color{1, 1, 1, 0}, false, "icon_close");
        Pulse(image, "Tik", 1.5f);
    }

    // The box covers y -440 to 180, clear of the ticks above (down to 245) and of the Home button
    // below (up to -495). A taller result has to stay within that gap.
    const Box part{0, -130, 1000, 620};
    GameObject* win = Node(panel, "winResultPanel", part);
    Paint(win, theme::kCard, false, "popup");
    KeyLabel(win, "winTitle", Box{0, 220, 900, 100}, "^you_won", theme::kTitleFont, theme::kGreen);
    Paint(Node(win, "wonCoin", Box{-220, 60, 110, 110}), theme::kGold, false, "coin");
    engine::Label* won = ValueLabel(win, "wonCoinsAmount", Box{60, 60, 440, 140}, "", theme::kTitleFont, theme::kGold);
    // Only the amount swells; the coin beside it stands still.
    Pulse(won->gameObject, "CoinHit", 1.4f);
    MakeButton(win, "winReplayButton", Box{0, -190, 600, 140}, "^replay");
    win->SetActive(false);

    GameObject* lost = Node(panel, "lostResultPanel", part);
    Paint(lost, theme::kCard, false, "popup");
    // The banner behind the message takes one look for a lost draw and another for a failed quiz.
    Paint(Node(lost, "lostPopupImage", Box{0, 190, 960, 200}), kWhite, false, "button_danger");
    GameObject* messages = Node(lost, "lostMessages", Box{0, 190, 900, 180});
    // Both messages fill the same box and neither is hidden, so the code that opens this panel has
    // to choose one.
    KeyLabel(messages, "lostNumbersMessage", Box{0, 0, 900, 180}, "^lost_numbers", theme::kHeadingFont, theme::kText);
    KeyLabel(messages, "lostQuizMessage", Box{0, 0, 900, 180}, "^lost_quiz", theme::kHeadingFont, theme::kText);
    // Title and amount share a parent, so the whole line can be switched off when there is nothing
    // to give back.
    GameObject* cashback = Node(lost, "cashback", Box{0, 40, 900, 100});
    KeyLabel(cashback, "cashbackTitle", Box{-170, 0, 500, 100}, "^cashback", theme::kBodyFont, theme::kMuted);
    ValueLabel(cashback, "cashbackAmountText", Box{250, 0, 300, 100}, "", theme::kHeadingFont, theme::kGold);
    MakeButton(lost, "lostReplayButton", Box{0, -190, 600, 140}, "^replay");
    lost->SetActive(false);

    GameObject* blind = Node(panel, "blindResultPanel", part);
    Paint(blind, theme::kCard, false, "popup");
    // The right-answer page is active inside its hidden parent, so activating blindResultPanel
    // alone shows it. For the other page, blindRightAnswerPanel must be hidden and
    // blindWrongAnswerPanel shown.
    GameObject* right = FillNode(blind, "blindRightAnswerPanel");
    KeyLabel(right, "blindSavedTitle", Box{0, 200, 900, 120}, "^blind_saved", theme::kHeadingFont, theme::kGreen);
    KeyLabel(right, "blindResultIn", Box{-170, 60, 500, 80}, "^next_result", theme::kBodyFont, theme::kMuted);
    ValueLabel(right, "blindResultTimeText", Box{250, 60, 300, 80}, "", theme::kHeadingFont, theme::kText);
    MakeButton(right, "blindRightAnsReplayButton", Box{0, -190, 600, 140}, "^replay");
    GameObject* wrong = FillNode(blind, "blindWrongAnswerPanel");
    MakeButton(wrong, "blindWrongAnsReplayButton", Box{0, -190, 600, 140}, "^replay");
    wrong->SetActive(false);
    blind->SetActive(false);

    GameObject* pending = Node(panel, "pendingResultPanel", part);
    Paint(pending, theme::kCard, false, "popup");
    KeyLabel(pending, "pendingText", Box{0, 120, 900, 260}, "^result_in_transactions", theme::kHeadingFont,
             theme::kText);
    MakeButton(pending, "pendingReplayButton", Box{0, -190, 600, 140}, "^replay");
    pending->SetActive(false);

    // The duel's result parts share this panel; this game keeps them hidden.
    Node(panel, "aasPaasOverPanel", part)->SetActive(false);
    Node(panel, "aasPaasWinPanel", part)->SetActive(false);

    // Belongs to the panel itself and not to a result, so it stays in place whichever result is
    // active.
    MakeButton(panel, "exitPanelHomeButton", Box{0, -560, 600, 130}, "^home", ButtonStyle::Secondary);
}

// Builds two independent panels that both start at data.outPos: the rules, and the dialog asking
// for an update.
void BuildInfoPanels(GameObject* area, const core::QuickData& data) {
    GameObject* howTo = MakePanel(area, "howToPlayPanel", data.outPos);
    KeyLabel(howTo, "howToPlayTitle", Box{0, 820, 960, 120}, "^how_to_play", theme::kTitleFont, theme::kGold);
    KeyLabel(howTo, "howToPlaySwipeHint", Box{0, 730, 960, 60}, "^swipe_hint", theme::kSmallFont, theme::kMuted);
    GameObject* viewport = Node(howTo, "howToPlayViewport", Box{0, -60, 1080, 1500});
    // Two pages side by side; the flip moves the pair by one page width.
    GameObject* pages = Node(viewport, "howToPlayPages", Box{540, 0, 2160, 1500});
    // The pair is 2160 wide and centred at 540, so the left page at -540 inside it lands on the
    // viewport's centre. Moved one width of 1080 to -540, the right page lands there instead.
    pages->AddComponent<engine::Animator>()->controller = HowToPlayManager::FlipController();
    // The first string names the page's object and the second is its text. The rules quote the
    // prices, the quiz pass mark and the 25% return in both languages, so a change to any of them
    // has to be made in both texts.
    const std::array<std::pair<const char*, const char*>, 2> texts{{
        {"enScroll",
         "1. Press Play and choose the price of your game: 100 or 500, once or doubled.\n\n"
         "2. Choose Seen or Blind. A Seen game is decided at once against today's numbers. "
         "A Blind game takes part in the next draw; its result appears in your transactions.\n\n"
         "3. Choose how to pick: one number per press, all at once, or (Blind only) on the touchpad.\n\n"
         "4. Answer the quiz: two right answers out of three let you play on.\n\n"
         "5. Pick five black numbers and one red number. Three black matches, or the red one, win. "
         "Five black and the red win the jackpot. A lost Seen game gives 25% back."},
        {"hiScroll",
         "1. खेलें दबाएँ और अपने खेल की कीमत चुनें: 100 या 500, एक बार या दोगुना।\n\n"
         "2. सीन या ब्लाइंड चुनें। सीन खेल का फ़ैसला आज के नंबरों से तुरंत होता है। "
         "ब्लाइंड खेल अगले ड्रॉ में शामिल होता है; उसका परिणाम आपके लेन-देन में दिखेगा।\n\n"
         "3. नंबर चुनने का तरीका चुनें: हर दबाव पर एक नंबर, सभी एक साथ, या (केवल ब्लाइंड) टचपैड पर।\n\n"
         "4. क्विज़ का उत्तर दें: तीन में से दो सही उत्तर आपको आगे खेलने देते हैं।\n\n"
         "5. पाँच काले और एक लाल नंबर चुनें। तीन काले मिलान, या लाल, जीतते हैं। "
         "पाँचों काले और लाल जैकपॉट जीतते हैं। हारे हुए सीन खेल पर 25% वापस मिलता है।"},
    }};
    for (int page = 0; page < 2; ++page) {
        GameObject* scrollObject =
            Node(pages, texts[static_cast<std::size_t>(page)].first, Box{page == 0 ? -540.0f : 540.0f, 0, 1000, 1500});
        Paint(scrollObject, theme::kCard, false, "rounded");
        auto* scroll = scrollObject->AddComponent<engine::ScrollView>();
        // The rules fit their page; the view still scrolls a longer text from its top.
        GameObject* content = Node(scrollObject, "content", Box{0, 0, 940, 1440});
        // The scroll view moves this object, so the text has to be a child of it and not of the
        // page.
        scroll->content = content;
        ValueLabel(content, "text", Box{0, 0, 900, 1400}, texts[static_cast<std::size_t>(page)].second,
                   theme::kBodyFont, theme::kText, false)
            ->alignment = engine::TextAlignment::TopLeft;
    }
    MakeButton(howTo, "closeHowToPlayButton", Box{0, -870, 500, 120}, "^close", ButtonStyle::Secondary);

    // The last argument can return the panel around the card; it isn't needed here, so nullptr is
    // passed.
    GameObject* card = MakeDialogPanel(area, "forceUpdaterPanel", data.outPos, Box{0, 0, 900, 600}, nullptr);
    KeyLabel(card, "forceUpdateText", Box{0, 80, 820, 300}, "^force_update_text", theme::kBodyFont, theme::kText);
    MakeButton(card, "forceUpdateButton", Box{0, -190, 520, 130}, "^update");
}

// Unlike the sliding panels, this one already stands at data.inPos and is hidden by being
// inactive, so activating it is enough to show it.
void BuildRetryPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = nullptr;
    GameObject* card = MakeDialogPanel(area, "retryPanel", data.inPos, Box{0, 0, 900, 560}, &panel);
    KeyLabel(card, "retryText", Box{0, 110, 820, 240}, "^retry_text", theme::kBodyFont, theme::kText);
    MakeButton(card, "retryButton", Box{-215, -170, 380, 130}, "^try_again");
    MakeButton(card, "retryHomeButton", Box{215, -170, 380, 130}, "^home", ButtonStyle::Secondary);
    // Hides the outer panel, not just the card, so that nothing of the dialog stays on the screen.
    panel->SetActive(false);
}

// Makes one die as a template owned by the screen and returns it for the caller to hand on.
GameObject* BuildDieTemplate(engine::Screen& screen) {
    GameObject* die = screen.CreateTemplate("numberTemplate");
    die->rect.sizeDelta = {76, 76};
    auto* image = die->AddComponent<engine::Image>();
    image->sprite = "dice";
    // A die flies over the touchpad, so its picture must not catch presses meant for the buttons
    // below.
    image->raycastTarget = false;
    GameObject* text = die->CreateChild("numberText");
    // The text child stretches with the die, so changing the die's size needs no second edit here.
    text->rect.Stretch();
    auto* label = text->AddComponent<engine::Label>();
    label->fontSize = theme::kBodyFont;
    label->color = kBlack;
    auto* effect = die->AddComponent<DiceShowEffect>();
    effect->numberText = label;
    // The animator sits on the die itself, so picture and number swell together. At 1.2 the 76
    // wide die grows to 91.2, still inside a 100 wide target.
    effect->effectAnim = Pulse(die, "Effect", 1.2f);
    return die;
}

}  // namespace screens::numberdraw
