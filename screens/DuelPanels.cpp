// The duel area: both players' cards, the system number, the number strip, the overlays that
// carry Go, Next, Result and Play, the stake panel, the end panel's duel parts, the force-update
// panel and the how-to-play pages of both variants.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "api/BalanceLabel.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "numberdraw/ContestDiceShowEffect.h"
#include "screens/DuelPanels.h"
#include "screens/GameRooms.h"
#include "screens/ToggleMark.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The strip: eight numbers in view, one number's width of padding on the left, and a scroll range
// such that the rule floor(n / 8) x 0.13 starts the view at the first of each eight.
constexpr int kStripNumbers = 68;
// The distance between the centres of neighbouring numbers; a toggle of 110 leaves a gap of 15.
constexpr float kCell = 125;
constexpr float kToggleSize = 110;
constexpr float kStripView = 8 * kCell;
// One view is 8 x 125 = 1000, and 0.13 of the range has to equal it, so the range is 1000 / 0.13,
// about 7692. Number n's left edge lies at n x 125 because of the one cell of padding. For number
// 20, floor(20 / 8) = 2 gives 0.26 of the range, a scroll of 2000, which is the left edge of
// number 16: the view then holds 16 to 23.
constexpr float kStripRange = 8 * kCell / 0.13f;
constexpr float kStripContent = kStripRange + kStripView;

constexpr float kCardX = 320;
constexpr float kCardY = 300;
// Measured from the card's centre. The number holders, their poses and the slots in BuildDuelArea
// share it, so they move together.
constexpr float kNumberY = -135;

// Eases its object to the pose of the animator's state whenever the state changes: the
// animator's own poses are instant, and a number that drops in should be seen dropping.
class PoseTween : public engine::Behaviour {
public:
    struct Pose {
        Vec2 position;
        Vec3 scale{1, 1, 1};
        // Empty leaves the body's active flag as it is.
        std::optional<bool> active;
        float seconds = 0.3f;
    };
    engine::Animator* animator = nullptr;
    GameObject* body = nullptr;
    std::map<std::string, Pose> poses;

    void Update() override {
        // Acts on a change of state alone. `shown` starts empty, so the starting state is posed
        // too, while a trigger that leads back to the same state starts no new tween.
        if (animator == nullptr || body == nullptr || animator->State() == shown) return;
        shown = animator->State();
        const auto it = poses.find(shown);
        // A state without a pose is remembered but moves nothing, so the body keeps the pose it
        // had.
        if (it == poses.end()) return;
        const Pose& pose = it->second;
        // Set before the tweens start: a body that comes on is visible for its whole way, and one
        // that goes off is hidden at once, so its way back is not seen.
        if (pose.active) body->SetActive(*pose.active);
        engine::Tweens::AnchorPos(body->rect, pose.position, pose.seconds).SetEase(engine::Ease::InQuad);
        engine::Tweens::Scale(*body, pose.scale, pose.seconds);
    }

private:
    std::string shown;
};

// Keeps only the shown page of a pair active once a flip has ended: the pages lie side by side
// beyond the panel's edges and would otherwise show (and catch presses) beside a panel that
// slides out while its Hindi page is up.
class PageFlip : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;
    // Both pages must be set before the first Update that finds an animator; they are used without
    // a null check.
    GameObject* en = nullptr;
    GameObject* hi = nullptr;
    // Equal to the 0.3 seconds of the poses PagePair gives the pair. If it were shorter, the
    // outgoing page would vanish while still sliding.
    float flipSeconds = 0.3f;

    void Update() override {
        if (animator == nullptr) return;
        // During a flip both pages are partly in view, so both are switched on and the countdown
        // starts. Turning back midway changes the state again and restarts it.
        if (animator->State() != shown) {
            shown = animator->State();
            en->SetActive(true);
            hi->SetActive(true);
            left = flipSeconds;
            return;
        }
        // Below 0 means the flip has been dealt with. The countdown passes below 0 once per flip,
        // so the switching at the end runs once and not on each frame.
        if (left < 0) return;
        left -= engine::Time::deltaTime;
        if (left >= 0) return;
        // Any state other than "HIIdle" counts as English, so exactly one of the two pages stays
        // active.
        en->SetActive(shown != "HIIdle");
        hi->SetActive(shown == "HIIdle");
    }

private:
    std::string shown;
    float left = 0;
};

// A highlight that pulses while its animator is switched on.
class HighlightPulse : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;
    float amount = 0.06f;

    void Update() override {
        // The animator's enabled flag is the switch; its state plays no part.
        const bool on = animator != nullptr && animator->Enabled();
        // Going back to 0 while off gives a scale of 1, so the object returns to its own size at
        // once and the next pulse starts from rest.
        phase = on ? phase + engine::Time::deltaTime : 0;
        // Swells from 1 to 1 + amount and back once a second. With amount 0.06, phase 0 gives 1
        // and phase 0.5 gives 1 + 0.06 x 0.5 x 2 = 1.06.
        const float s = 1 + amount * 0.5f * (1 - std::cos(phase * 2 * 3.14159265f));
        gameObject->localScale = Vec3{s, s, 1};
        // Written on each update, so a change made to the glow's active flag elsewhere does not
        // last.
        if (glow != nullptr) glow->SetActive(on);
    }
    // Optional. It must not be the pulse's own object or a parent of it: once hidden, the pulse
    // would get no Update and could not see the animator switched on again.
    GameObject* glow = nullptr;

private:
    float phase = 0;
};

// The strip's moving highlight: it hops from number to number over those in view, to and fro,
// and moves with them as the strip scrolls, so it always sits on a number.
class Sweep : public engine::Behaviour {
public:
    engine::ScrollView* strip = nullptr;
    float cell = 0;
    float firstCentre = 0;  // the content x of number 1's centre
    int numbers = 0;
    float hopSeconds = 0.35f;

    void Update() override {
        if (strip == nullptr || strip->content == nullptr || cell <= 0) return;
        phase += engine::Time::deltaTime;
        // The numbers wholly in view.
        const float left = -strip->content->rect.anchoredPosition.x;
        const float width = strip->gameObject->rect.LocalSize().x;
        // The first number whose left edge is in view, and below it the last whose right edge is.
        // With the strip's sizes and no scroll, first is ceil(-1.01) + 1 = 0, raised to 1, and
        // last is floor(6.01) + 1 = 7. Scrolled by 1000 they are 8 and 15. The 0.01 absorbs
        // rounding error, so a number resting exactly on the edge still counts.
        const int first = std::max(1, static_cast<int>(std::ceil((left - firstCentre + cell / 2) / cell - 0.01f)) + 1);
        const int last =
            std::min(numbers, static_cast<int>(std::floor((left + width - firstCentre - cell / 2) / cell + 0.01f)) + 1);
        // With no number wholly in view, the highlight stays where it was.
        if (last < first) return;
        const int span = last - first;
        // A run there and back takes twice the span. For numbers 8 to 15 the span is 7 and the
        // cycle 14 hops: hop 7 is at 15, hop 8 at 8 + 14 - 8 = 14, hop 13 at 9, and then it is at
        // 8 again. A single number gets a cycle of 1, since 0 would make the remainder below
        // divide by zero.
        const int hops = span > 0 ? 2 * span : 1;
        const int hop = static_cast<int>(phase / hopSeconds) % hops;
        const int at = first + (hop <= span ? hop : hops - hop);
        // The highlight is a sibling of the content, not its child, so the scroll is taken off by
        // hand. Scrolled by 1000, number 8 lands at -1000 + 187.5 + 7 x 125 = 62.5, half a cell
        // from the view's left edge.
        gameObject->rect.anchoredPosition.x = -left + firstCentre + static_cast<float>(at - 1) * cell;
    }

private:
    float phase = 0;
};

// Gives each state a transition from "*", any state, on a trigger of the state's own name: "Far"
// leads to Far from wherever the animator is. `first` should be one of `states`; this is not
// checked.
std::shared_ptr<engine::AnimatorController> Controller(const std::string& first,
                                                       std::initializer_list<const char*> states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->defaultState = first;
    for (const char* name : states) {
        engine::AnimatorController::State state;
        state.name = name;
        controller->states.push_back(state);
        controller->transitions.push_back({"*", name, name});
    }
    return controller;
}

engine::Animator* AddAnimator(GameObject* o, std::shared_ptr<engine::AnimatorController> controller) {
    auto* animator = o->AddComponent<engine::Animator>();
    animator->controller = std::move(controller);
    return animator;
}

// An animator that is only switched on and off, with the pulse that shows it.
engine::Animator* AddHighlight(GameObject* o, GameObject* glow = nullptr, float amount = 0.06f) {
    engine::Animator* animator = AddAnimator(o, Controller("On", {"On"}));
    auto* pulse = o->AddComponent<HighlightPulse>();
    pulse->animator = animator;
    pulse->glow = glow;
    pulse->amount = amount;
    return animator;
}

// Builds the same card for either player, player 1 on the left and player 2 on the right. The
// names differ by prefix alone, as in player1NumberText and player2NumberText, so a part renamed
// here changes for both.
void PlayerCard(GameObject* area, int player) {
    const std::string p = "player" + std::to_string(player);
    const float x = player == 1 ? -kCardX : kCardX;
    GameObject* card = Node(area, p + "DetailsAnim", Box{x, kCardY, 400, 480});
    // Made before the face, so it lies under it; being 20 larger each way, it shows as a rim 10
    // wide.
    GameObject* glow = Node(card, p + "Glow", Box{0, 0, 420, 500});
    Paint(glow, theme::kGold, false, "rounded");
    glow->SetActive(false);
    Paint(Node(card, p + "Face", Box{0, 0, 400, 480}), theme::kCard, false, "card");
    AddHighlight(card, glow, 0.03f);

    GameObject* picture = Node(card, p + "DP", Box{0, 120, 160, 160});
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    // The controller writes "Player 1" or the name in the current language.
    ValueLabel(card, p + "NameText", Box{0, 10, 370, 60}, "", theme::kBodyFont, theme::kText);
    ValueLabel(card, p + "CashText", Box{0, -45, 370, 50}, "000", theme::kSmallFont, theme::kGold);
    Paint(Node(card, p + "StatusImage", Box{150, 190, 70, 70}), theme::kText, false, "ring");

    // The number display: the holder carries its animator; "Far" shrinks the farther number.
    GameObject* holder = Node(card, p + "NumAnim", Box{0, kNumberY, 150, 120});
    Paint(holder, theme::kCardRaised, false, "rounded");
    // Move and Off have no pose below: those triggers change the state and leave the holder where
    // it is.
    engine::Animator* anim = AddAnimator(holder, Controller("Idle", {"Idle", "Far", "Move", "Off"}));
    auto* pose = holder->AddComponent<PoseTween>();
    pose->animator = anim;
    pose->body = holder;
    // Positions are relative to the card, so the same poses serve both sides.
    pose->poses["Idle"] = {Vec2{0, kNumberY}, Vec3{1, 1, 1}, std::nullopt, 0.2f};
    pose->poses["Far"] = {Vec2{0, kNumberY - 10}, Vec3{0.8f, 0.8f, 1}, std::nullopt, 0.35f};
    ValueLabel(holder, p + "NumberText", Box{0, 0, 150, 120}, "?", theme::kTitleFont, theme::kText);
    Paint(Node(card, p + "TickImage", Box{110, kNumberY, 60, 60}), theme::kGreen, false, "ring");

    // The running score, this player's sets first, and a mark for each set played.
    ValueLabel(card, p + "ScoreText", Box{-135, 195, 120, 70}, "0\u20130", theme::kHeadingFont, theme::kText);
    GameObject* marks = Node(card, p + "SetMarks", Box{0, -218, 150, 36});
    for (int set = 0; set < 3; ++set) {
        // Names count from 1: set1 lies at -48, set2 at 0 and set3 at 48.
        Paint(Node(marks, "set" + std::to_string(set + 1), Box{-48.0f + 48.0f * static_cast<float>(set), 0, 34, 34}),
              theme::kMuted, false, "ring");
    }
}

void SystemNumber(GameObject* area) {
    // Its height, 300 - 40 = 260, is repeated in the "Move" pose below; change both together or
    // the number lands beside its place.
    GameObject* place = Node(area, "systemNumberPlace", Box{0, kCardY - 40, 170, 170});
    Paint(place, theme::kCardRaised, false, "circle");
    GameObject* dummy = Node(place, "dummySystemNoObject", Box{0, 0, 170, 170});
    ValueLabel(dummy, "dummySystemNoText", Box{0, 0, 170, 170}, "?", theme::kTitleFont, theme::kMuted);

    // Parked above the cards until "Move" drops it into its place.
    GameObject* system = Node(area, "systemNumAnim", Box{0, kCardY + 500, 170, 170});
    Paint(system, theme::kRed, false, "dice_red");
    // Starting in Off makes the pose tween hide the number on its first update. Idle and Far have
    // no pose here, so entering them leaves the number as it stands.
    engine::Animator* anim = AddAnimator(system, Controller("Off", {"Idle", "Far", "Move", "Off"}));
    // The tween lives on the place, which stays active: on the hidden number it would never run
    // again to see "Move".
    auto* pose = place->AddComponent<PoseTween>();
    pose->animator = anim;
    pose->body = system;
    // The spot the number was created at, so each drop starts from the same height. It takes 0
    // seconds because the body is hidden by then.
    pose->poses["Off"] = {Vec2{0, kCardY + 500}, Vec3{1, 1, 1}, false, 0};
    // The number is switched on first and then falls 540, from 800 to 260.
    pose->poses["Move"] = {Vec2{0, kCardY - 40}, Vec3{1, 1, 1}, true, 0.45f};
    ValueLabel(system, "systemNumberText", Box{0, 0, 170, 170}, "?", theme::kTitleFont, theme::kText);
    KeyLabel(area, "systemNumberCaption", Box{0, kCardY + 90, 200, 50}, "^duel_system", theme::kSmallFont,
             theme::kMuted);
}

void Strip(GameObject* area) {
    GameObject* frame = Node(area, "numberStripFrame", Box{0, -330, kStripView + 40, 190});
    Paint(frame, theme::kCard, false, "rounded");

    GameObject* view = Node(area, "numberStrip", Box{0, -330, kStripView, 170});
    // The gaps between the numbers take the wheel and a drag too.
    Paint(view, theme::kTransparent, true);
    auto* scroll = view->AddComponent<engine::ScrollView>();
    scroll->horizontal = true;
    scroll->vertical = false;
    // A flick carries on and every stop rests on whole numbers.
    scroll->inertia = true;
    scroll->snapStep = kCell;
    // Drawn under the numbers (the content holds nothing but them).
    GameObject* sweep = view->CreateChild("movingEffect");
    // Begins over number 1. It is 24 larger than a toggle, so a rim of 12 shows around the number,
    // within the gap of 15.
    sweep->rect.Place(Vec2{0, 0.5f}, Vec2{kCell * 1.5f, 0}, Vec2{kToggleSize + 24, kToggleSize + 24});
    Paint(sweep, theme::kGold, false, "rounded")->color.a = 0.55f;
    GameObject* content = view->CreateChild("numberStripContent");
    // Stretched to the view's height and pinned to its left edge: the x position is 0 at the start
    // and negative once scrolled, which is why Sweep negates it.
    content->rect.anchorMin = {0, 0};
    content->rect.anchorMax = {0, 1};
    content->rect.pivot = {0, 0.5f};
    // Wider than the numbers need: number 68 ends at 69 x 125 = 8625, and the content is about
    // 8692, because its width follows from the scroll range.
    content->rect.sizeDelta = {kStripContent, 0};
    scroll->content = content;
    auto* hop = sweep->AddComponent<Sweep>();
    hop->strip = scroll;
    hop->cell = kCell;
    // One cell of padding and half a cell, 187.5. It has to agree with the placing of n = 1 in the
    // loop below, or the highlight sits between numbers.
    hop->firstCentre = kCell * 1.5f;
    hop->numbers = kStripNumbers;
    // One pick at a time: a new one switches the last one off.
    auto* picks = view->AddComponent<engine::ToggleGroup>();
    // Permits a strip with no number picked, so a pick can also be taken back.
    picks->allowSwitchOff = true;
    for (int n = 1; n <= kStripNumbers; ++n) {
        // Named by the number alone, "1" to "68"; number n is the content's child n - 1.
        GameObject* cell = content->CreateChild(std::to_string(n));
        // Number 1 is centred at 187.5 and number 68 at 125 + 67.5 x 125 = 8562.5.
        cell->rect.Place(Vec2{0, 0.5f}, Vec2{kCell + (static_cast<float>(n) - 0.5f) * kCell, 0},
                         Vec2{kToggleSize, kToggleSize});
        Paint(cell, theme::kCardRaised, true, "chip");
        auto* toggle = cell->AddComponent<engine::Toggle>();
        toggle->group = picks;
        // The chosen number turns gold under its dark figure.
        GameObject* mark = Node(cell, "selected", Box{0, 0, kToggleSize, kToggleSize});
        // Not a press target, so a tap on the chosen number still reaches the toggle beneath.
        Paint(mark, theme::kGold, false, "chip");
        mark->SetActive(false);
        auto* markView = cell->AddComponent<ToggleMark>();
        markView->toggle = toggle;
        markView->mark = mark;
        ValueLabel(cell, "label", Box{0, 0, kToggleSize, kToggleSize}, std::to_string(n), theme::kHeadingFont,
                   theme::kText);
    }
}

// Go, Next and Result: whichever is shown is what Enter presses.
GameObject* Overlay(GameObject* area, const std::string& name, const std::string& button, const std::string& key) {
    // The three overlays share this one spot and each has a default button, so showing two at once
    // would stack them and leave Enter ambiguous. BuildDuelArea starts them hidden.
    GameObject* overlay = Node(area, name, Box{0, -600, 1080, 200});
    MakeButton(overlay, button, Box{0, 0, 520, 150}, key)->isDefault = true;
    return overlay;
}

void StakePanel(GameObject* area, const core::QuickData& data) {
    // Parked at outPos rather than hidden, as the end panel and the rules are too.
    GameObject* panel = MakePanel(area, "aasPaasGameSettingsPanel", data.outPos);
    MakeButton(panel, "duelSettingsBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "duelSettingsTitle", Box{0, 650, 960, 140}, "^duel_choose_stake", theme::kTitleFont, theme::kGold);
    api::BalanceLabel::On(
        *ValueLabel(panel, "duelCoinsAmountText", Box{110, 480, 260, 80}, "", theme::kHeadingFont, theme::kGold), 0);

    // Each amount is both the text on the button and the end of three object names, such as
    // duelPrice500, duelCoin500 and duelRupee500. Changing an amount here renames those objects.
    static constexpr const char* kStakes[] = {"100", "500", "1000"};
    GameObject* buttons = Node(panel, "duelPriceButtons", Box{0, 150, 1000, 260});
    GameObject* coins = FillNode(panel, "duelCoinObjects");
    GameObject* rupees = FillNode(panel, "duelRupeeObjects");
    for (int i = 0; i < 3; ++i) {
        const float x = -320.0f + 320.0f * static_cast<float>(i);
        GameObject* button = Node(buttons, std::string("duelPrice") + kStakes[i], Box{x, 0, 280, 240});
        Paint(button, theme::kCard, true, "chip");
        button->AddComponent<engine::Button>();
        ValueLabel(button, "label", Box{0, -50, 260, 90}, kStakes[i], theme::kTitleFont, theme::kText);
        // Placed from the panel's centre, unlike the figure, which is placed from its button. The
        // icon's 210 is 60 above the buttons' centre at 150, and the figure lies at 150 - 50 =
        // 100.
        Paint(Node(coins, std::string("duelCoin") + kStakes[i], Box{x, 210, 90, 90}), theme::kGold, false, "coin");
        Paint(Node(rupees, std::string("duelRupee") + kStakes[i], Box{x, 210, 90, 90}), theme::kGreen, false, "rupee");
    }
    // The coin and rupee versions occupy the same places, so a switch of wallet shows one set and
    // hides the other.
    Paint(Node(coins, "duelBalanceCoin", Box{-330, 480, 70, 70}), theme::kGold, false, "coin");
    Paint(Node(rupees, "duelBalanceRupee", Box{-330, 480, 70, 70}), theme::kGreen, false, "rupee");
    // The wallet the stake is taken from names the balance beside it.
    KeyLabel(coins, "duelBalanceCaption", Box{-120, 480, 300, 70}, "^coins", theme::kBodyFont, theme::kMuted);
    KeyLabel(rupees, "duelCashCaption", Box{-120, 480, 300, 70}, "^cash", theme::kBodyFont, theme::kMuted);
    KeyLabel(coins, "duelCoinWallet", Box{0, 380, 900, 70}, "^stakes_coins", theme::kSmallFont, theme::kText);
    KeyLabel(rupees, "duelRupeeWallet", Box{0, 380, 900, 70}, "^stakes_rupees", theme::kSmallFont, theme::kText);
    rupees->SetActive(true);
    // The holder stays active and its children are hidden one by one, so showing the rupee set
    // means activating the children. This has to follow the last rupee part: one added below it
    // would start visible over its coin twin.
    for (std::size_t i = 0; i < rupees->ChildCount(); ++i) rupees->GetChild(i)->SetActive(false);
    KeyLabel(panel, "duelStakeHint", Box{0, -120, 900, 160}, "^duel_stake_hint", theme::kBodyFont, theme::kMuted);
    ValueLabel(panel, "duelPrizeText", Box{0, -240, 900, 90}, "", theme::kBodyFont, theme::kGold);
    MakeButton(panel, "duelContinueButton", Box{0, -400, 640, 160}, "^duel_continue");
}

void EndPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = MakePanel(area, "aasPaasEndGamePanel", data.outPos);
    // The number-draw game's result parts, which the duel keeps hidden.
    for (const char* name : {"duelWinResultPanel", "duelLostResultPanel", "duelBlindOverPanel"}) {
        FillNode(panel, name)->SetActive(false);
    }

    GameObject* win = FillNode(panel, "aasPaasWinResultPanel");
    KeyLabel(win, "duelWonTitle", Box{0, 700, 960, 140}, "^duel_you_won", theme::kTitleFont, theme::kGold);
    Paint(Node(win, "contestPlayedImage", Box{0, 430, 640, 300}), theme::kCard, false, "aaspaas");
    Paint(Node(win, "duelWonCoin", Box{-200, 130, 120, 120}), theme::kGold, false, "coin");
    engine::Label* won =
        ValueLabel(win, "wonCoinsAmount", Box{60, 130, 400, 160}, "0", theme::kTitleFont * 1.6f, theme::kGold);
    AddAnimator(won->gameObject, Controller("Idle", {"Idle", "CoinHit"}));
    KeyLabel(win, "duelStakeCaption", Box{-120, -50, 400, 70}, "^duel_stake", theme::kBodyFont, theme::kMuted);
    ValueLabel(win, "contestAmount", Box{160, -50, 300, 70}, "", theme::kBodyFont, theme::kText);
    MakeButton(win, "playAgainOnWinButton", Box{0, -320, 640, 160}, "^duel_play_again");
    MakeButton(win, "homeOnWinButton", Box{0, -500, 440, 120}, "^go_home", ButtonStyle::Quiet);

    GameObject* lost = FillNode(panel, "aasPaasByPaasLostPanel");
    KeyLabel(lost, "duelLostTitle", Box{0, 700, 960, 140}, "^duel_better_luck", theme::kTitleFont, theme::kText);
    GameObject* picture = Node(lost, "duelWinnerPicture", Box{0, 420, 220, 220});
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    ValueLabel(lost, "duelWinnerNameText", Box{0, 220, 900, 100}, "", theme::kHeadingFont, theme::kGold);
    MakeButton(lost, "playAgainOnLostButton", Box{0, -320, 640, 160}, "^duel_play_again");
    MakeButton(lost, "homeOnLostButton", Box{0, -500, 440, 120}, "^go_home", ButtonStyle::Quiet);
    // The win part stays active, so the panel starts out as a win. Both parts fill the same panel,
    // and showing one calls for hiding the other.
    lost->SetActive(false);
}

// One variant's rules: an English and a Hindi page side by side; the flip moves the pair.
void PagePair(GameObject* panel, const std::string& variant, const char* en, const char* hi) {
    GameObject* pair = FillNode(panel, variant + "HowToPlay");
    // Holds two pages of 1080 each. With the pair centred at 540, the English page at -540 inside
    // it comes to 0, the middle, and the Hindi page to 1080, out of view; at -540 the Hindi page
    // is in the middle. The lower-case h is part of the name, as in byPaashowToPlayAnim.
    GameObject* pages = Node(pair, variant + "howToPlayAnim", Box{540, -60, 2160, 1500});
    engine::Animator* anim = AddAnimator(pages, Controller("EnIdle", {"EnIdle", "HIIdle"}));
    auto controller = std::make_shared<engine::AnimatorController>(*anim->controller);
    // Replaces the jumps from any state that Controller made. "Left" now works on the English page
    // alone and "Right" on the Hindi one, so a swipe towards a page that is not there changes
    // nothing.
    controller->transitions = {{"EnIdle", "Left", "HIIdle"}, {"HIIdle", "Right", "EnIdle"}};
    anim->controller = controller;
    auto* pose = pages->AddComponent<PoseTween>();
    pose->animator = anim;
    pose->body = pages;
    // The same x the pair was created at, so the first pose moves nothing.
    pose->poses["EnIdle"] = {Vec2{540, -60}, Vec3{1, 1, 1}, std::nullopt, 0.3f};
    pose->poses["HIIdle"] = {Vec2{-540, -60}, Vec3{1, 1, 1}, std::nullopt, 0.3f};
    const char* texts[] = {en, hi};
    const char* names[] = {"EnScroll", "HiScroll"};
    auto* flip = pages->AddComponent<PageFlip>();
    flip->animator = anim;
    // Index 0 is English and 1 is Hindi, in the texts, the names and the places: -540 and 540.
    for (int i = 0; i < 2; ++i) {
        GameObject* view =
            Node(pages, variant + names[i], Box{-540.0f + 1080.0f * static_cast<float>(i), 0, 960, 1500});
        (i == 0 ? flip->en : flip->hi) = view;
        // A press target, so a drag that starts anywhere on the page can scroll it.
        Paint(view, theme::kCard, true, "rounded");
        auto* scroll = view->AddComponent<engine::ScrollView>();
        GameObject* content = view->CreateChild("content");
        // Hung from the view's top edge. At 2000 high in a view of 1500, it can scroll by 500. The
        // text starts 40 down and is 1900 high, so it ends at 1940; a longer text needs both
        // heights raised.
        content->rect.anchorMin = {0, 1};
        content->rect.anchorMax = {1, 1};
        content->rect.pivot = {0.5f, 1};
        content->rect.sizeDelta = {0, 2000};
        scroll->content = content;
        engine::Label* text =
            ValueLabel(content, "text", Box{0, 0, 880, 1900}, texts[i], theme::kBodyFont, theme::kText, false);
        // The box above centres the label on the content; anchoring it to the top makes the text
        // begin at the start of the page.
        text->gameObject->rect.anchorMin = text->gameObject->rect.anchorMax = {0.5f, 1};
        text->gameObject->rect.pivot = {0.5f, 1};
        text->gameObject->rect.anchoredPosition = {0, -40};
        text->alignment = engine::TextAlignment::TopLeft;
    }
}

// The figures in the four rule texts are typed in: 100, 500 and 1000 repeat kStakes, and 68
// repeats kStripNumbers. A change to either has to be made in all four as well.
constexpr const char* kAasPaasEn =
    "AasPaas: the nearer number wins.\n\n"
    "1. Choose your stake: 100, 500 or 1000 coins.\n"
    "2. You meet an opponent for three sets.\n"
    "3. In each set pick a number from 1 to 68 on the strip and press Go.\n"
    "4. The system draws its number. The player whose number is nearer to it takes the set; "
    "on a tie the set is yours.\n"
    "5. After the third set, Result shows what you won.\n\n"
    "Swipe left for Hindi.";
// The last line asks for a swipe to the right, matching the "Right" transition that leads back to
// the English page.
constexpr const char* kAasPaasHi =
    "आसपास: जिसका नंबर पास हो, वह जीतता है।\n\n"
    "1. अपना दांव चुनें: 100, 500 या 1000 सिक्के।\n"
    "2. आप तीन सेट के लिए एक प्रतिद्वंद्वी से मिलते हैं।\n"
    "3. हर सेट में पट्टी पर 1 से 68 तक एक नंबर चुनें और गो दबाएँ।\n"
    "4. सिस्टम अपना नंबर निकालता है। जिसका नंबर उसके पास हो, वह सेट जीतता है; बराबरी पर सेट आपका है।\n"
    "5. तीसरे सेट के बाद परिणाम आपकी जीत दिखाता है।\n\n"
    "अंग्रेज़ी के लिए दाएँ स्वाइप करें।";
// Differs from the AasPaas text in its opening line and in rule 4, where the farther number takes
// the set. A tie goes to the player in both.
constexpr const char* kByPaasEn =
    "ByPaas: the farther number wins.\n\n"
    "1. Choose your stake: 100, 500 or 1000 coins.\n"
    "2. You meet an opponent for three sets.\n"
    "3. In each set pick a number from 1 to 68 on the strip and press Go.\n"
    "4. The system draws its number. The player whose number is farther from it takes the set; "
    "on a tie the set is yours.\n"
    "5. After the third set, Result shows what you won.\n\n"
    "Swipe left for Hindi.";
constexpr const char* kByPaasHi =
    "बायपास: जिसका नंबर दूर हो, वह जीतता है।\n\n"
    "1. अपना दांव चुनें: 100, 500 या 1000 सिक्के।\n"
    "2. आप तीन सेट के लिए एक प्रतिद्वंद्वी से मिलते हैं।\n"
    "3. हर सेट में पट्टी पर 1 से 68 तक एक नंबर चुनें और गो दबाएँ।\n"
    "4. सिस्टम अपना नंबर निकालता है। जिसका नंबर उससे दूर हो, वह सेट जीतता है; बराबरी पर सेट आपका है।\n"
    "5. तीसरे सेट के बाद परिणाम आपकी जीत दिखाता है।\n\n"
    "अंग्रेज़ी के लिए दाएँ स्वाइप करें।";

void HowToPlayPanel(GameObject* area, const core::QuickData& data) {
    GameObject* panel = MakePanel(area, "aasPaasHowToPlayPanel", data.outPos);
    MakeButton(panel, "duelHowToPlayBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(panel, "duelHowToPlayTitle", Box{0, 780, 600, 120}, "^how_to_play", theme::kTitleFont, theme::kGold);
    // Both variants' pairs fill the same panel and start active, so opening the rules for one
    // takes hiding the other.
    PagePair(panel, "aasPaas", kAasPaasEn, kAasPaasHi);
    PagePair(panel, "byPaas", kByPaasEn, kByPaasHi);
}

}  // namespace

// Builds the whole area under `parent` and returns its root. Later siblings lie over earlier ones,
// so the order of the calls is the stacking order: cards and strip, then the blocker, the
// overlays, the connecting notice, the sliding panels and last the dialogs. Moving a call changes
// what covers what, and what catches a press.
GameObject* BuildDuelArea(GameObject* parent, const core::QuickData& data) {
    GameObject* area = FillNode(parent, "aasPaasGameplayPanel");
    // A press target over the full area, so taps between the controls do not reach what lies
    // behind it.
    Paint(area, theme::kPage, true);

    MakeButton(area, "duelHomeButton", Box{-420, 860, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(area, "aasPaasTitle", Box{0, 860, 560, 110}, "^aaspaas_title", theme::kTitleFont, theme::kGold);
    // Shares its place with the AasPaas title, which is the one shown at first.
    KeyLabel(area, "byPaasTitle", Box{0, 860, 560, 110}, "^bypaas_title", theme::kTitleFont, theme::kGold)
        ->gameObject->SetActive(false);
    MakeButton(area, "duelHowToPlayButton", Box{420, 860, 200, 100}, "^duel_rules", ButtonStyle::Secondary, 30);
    engine::Button* addCoins =
        MakeButton(area, "duelAddCoinsButton", Box{420, 745, 200, 90}, "^duel_add_coins", ButtonStyle::Secondary, 28);
    // Without a glow the button itself swells, by up to 12 percent.
    AddHighlight(addCoins->gameObject, nullptr, 0.12f);
    Paint(Node(area, "contestImage", Box{0, 680, 520, 230}), theme::kCard, false, "aaspaas");

    PlayerCard(area, 1);
    PlayerCard(area, 2);
    GameObject* targets = Node(area, "playerNumTarget", Box{0, 0, 1080, 1920});
    // The targets node is centred on the area, so its slots use the area's coordinates. This one
    // is at (-320, 300 - 135 = 165), the middle of player 1's number holder at rest.
    Node(targets, "player1Slot", Box{-kCardX, kCardY + kNumberY, 10, 10});
    Node(targets, "player2Slot", Box{kCardX, kCardY + kNumberY, 10, 10});
    SystemNumber(area);

    ValueLabel(area, "setInfoText", Box{0, -40, 600, 90}, "", theme::kHeadingFont, theme::kText);
    // The hint shows, pulsing, only while it asks for a number.
    GameObject* hint = Node(area, "chooseInstructionAnim", Box{0, -140, 900, 70});
    engine::Label* hintText =
        KeyLabel(hint, "chooseInstructionText", Box{0, 0, 900, 70}, "^duel_pick_hint", theme::kBodyFont, theme::kGold);
    // The pulse sits on the hint node and hides the label inside it. The node stays active, so the
    // pulse keeps running and can bring the text back.
    AddHighlight(hint, hintText->gameObject, 0.05f);
    Strip(area);

    // Above the strip and the cards while a set is revealed; the overlays stay above it.
    GameObject* blocker = FillNode(area, "duelBlocker");
    Paint(blocker, theme::kTransparent, true);
    // A tap on it hurries the reveal on.
    blocker->AddComponent<engine::TapArea>();
    blocker->SetActive(false);
    // Made after the blocker, so what is put in it is drawn over the cards, the strip and the
    // blocker.
    FillNode(area, "numberContainer");

    Overlay(area, "goOverley", "goButton", "^duel_go")->SetActive(false);
    Overlay(area, "nextRoundOverley", "nextButton", "^duel_next")->SetActive(false);
    Overlay(area, "resultOverley", "resultButton", "^duel_result")->SetActive(false);
    // Over the strip and Go until the stake is paid: the strip stays locked under it.
    GameObject* play = Node(area, "playButtonOverley", Box{0, -520, 1080, 700});
    // Reaches from -520 - 350 = -870 up to -170, which takes in the strip (-415 to -245) and the
    // Go overlay (-700 to -500). Being a press target, it keeps taps from both.
    Paint(play, engine::Color{0, 0, 0, 0.35f}, true);
    MakeButton(play, "duelPlayButton", Box{0, -80, 640, 170}, "^play");
    KeyLabel(play, "duelPlayHint", Box{0, -250, 900, 80}, "^duel_play_hint", theme::kSmallFont, theme::kText);

    GameObject* connecting = FillNode(area, "connectingOverley");
    // Covers the full area and takes presses, so nothing beneath can be used while the notice is
    // up.
    Paint(connecting, theme::kDim, true);
    GameObject* notice = Node(connecting, "connectingCard", Box{0, -200, 800, 220});
    Paint(notice, theme::kCard, true, "popup");
    KeyLabel(notice, "connectingText", Box{0, 0, 760, 180}, "^duel_connecting", theme::kHeadingFont, theme::kText);
    connecting->SetActive(false);

    StakePanel(area, data);
    EndPanel(area, data);
    HowToPlayPanel(area, data);
    // Leaving a paid contest forfeits its stake: the player is asked first.
    GameObject* leavePanel = nullptr;
    // Returns the card, which gets the text and buttons, and hands back the panel around it
    // through the last argument. The panel is what has to be hidden: with the card alone switched
    // off, the rest of the dialog would remain.
    GameObject* leave = MakeDialogPanel(area, "leavePaidPanel", Vec2{0, 0}, Box{0, 0, 900, 520}, &leavePanel);
    KeyLabel(leave, "leavePaidText", Box{0, 100, 820, 220}, "^duel_leave_paid", theme::kHeadingFont, theme::kText);
    MakeButton(leave, "leavePaidNoButton", Box{-210, -150, 380, 130}, "^duel_stay", ButtonStyle::Secondary);
    MakeButton(leave, "leavePaidYesButton", Box{210, -150, 380, 130}, "^duel_leave");
    leavePanel->SetActive(false);
    // Starts at outPos instead of being hidden, so the outer panel is not needed here and nullptr
    // is passed for it.
    GameObject* card = MakeDialogPanel(area, "aasPaasForceUpdaterPanel", data.outPos, Box{0, 0, 900, 600}, nullptr);
    KeyLabel(card, "duelForceUpdateText", Box{0, 80, 820, 300}, "^force_update_text", theme::kBodyFont, theme::kText);
    MakeButton(card, "duelForceUpdateBackButton", Box{0, -200, 400, 120}, "^back", ButtonStyle::Secondary);
    return area;
}

// Makes the template for a number die, with an empty label to be filled in on use. `hitSound` is
// itself a template and is stored as a plain pointer, so it has to live as long as the die may use
// it.
GameObject* BuildDuelNumberTemplate(engine::Screen& screen, GameObject* hitSound) {
    GameObject* templ = screen.CreateTemplate("duelNumberTemplate");
    // The size of a strip toggle, so a die placed over a number covers it exactly.
    templ->rect.Place(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{kToggleSize, kToggleSize});
    Paint(templ, theme::kGold, false, "dice");
    engine::Label* number =
        ValueLabel(templ, "numberText", Box{0, 0, kToggleSize, kToggleSize}, "", theme::kHeadingFont, theme::kTextDark);
    auto* die = templ->AddComponent<ContestDiceShowEffect>();
    die->numberText = number;
    die->hitSoundTemplate = hitSound;
    return templ;
}

}  // namespace screens
