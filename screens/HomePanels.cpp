/*
 * Lays out the shell's home page, game area, account and payment pages, and the bonus and quit
 * dialogs. Each builder hangs its panels under the canvas and fills them with named children,
 * placed by boxes measured from the parent's centre with y upwards. No click handler is attached
 * here: the main screen looks objects up by name once the tree is built, so renaming a node can
 * break that wiring. Texts starting with ^ are language keys, while labels made with an empty text
 * get theirs at run time. Later siblings draw over earlier ones.
 */
#include <string>

#include "api/BalanceLabel.h"
#include "screens/AnimatorStateView.h"
#include "screens/Panels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

// The button's own caption is empty because the two texts are separate labels. The card is 960
// wide, so the stripe, 40 wide around -460, runs from the left edge at -480 to -440. The texts,
// 860 wide around 20, start at -410 and stay clear of it.
void BuildGameCard(GameObject* parent, const std::string& name, float y, const std::string& titleKey,
                   const std::string& subtitleKey, engine::Color accent) {
    engine::Button* card = MakeButton(parent, name, Box{0, y, 960, 270}, "", ButtonStyle::Card);
    GameObject* stripe = Node(card->gameObject, "accent", Box{-460, 0, 40, 270});
    Paint(stripe, accent);
    KeyLabel(card->gameObject, "title", Box{20, 45, 860, 110}, titleKey, theme::kHeadingFont, theme::kText, false);
    KeyLabel(card->gameObject, "subtitle", Box{20, -60, 860, 80}, subtitleKey, theme::kSmallFont, theme::kMuted, false);
}

// x is the card's centre: at 470 wide, cards at -245 and 245 leave a gap of 20. Inside, the sign
// ends at -120 and the texts start at -115, so widening either makes them overlap.
void BuildWayIn(GameObject* panel, const std::string& name, float x, const std::string& titleKey,
                const std::string& subtitleKey, const std::string& sign, engine::Color accent) {
    engine::Button* way = MakeButton(panel, name, Box{x, -395, 470, 190}, "", ButtonStyle::Card);
    Paint(Node(way->gameObject, "sign", Box{-165, 0, 90, 90}), accent, false, sign);
    // The title keeps to the upper part and the subtitle to the lower, with room between them on
    // a small phone, where the smallest readable type makes every text wider.
    KeyLabel(way->gameObject, "label", Box{55, 35, 340, 80}, titleKey, theme::kButtonFont, theme::kText, false);
    KeyLabel(way->gameObject, "subtitle", Box{55, -50, 340, 56}, subtitleKey, theme::kSmallFont, theme::kMuted, false);
}

// Uses two nested nodes: the outer one carries the state view and is left active, the inner one
// holds all that is visible and starts hidden. Put new content under the body, or it will show
// while the popup is closed.
void BuildBonusInfo(GameObject* panel) {
    GameObject* info = FillNode(panel, "bonusInfo");
    AnimatorStateView* view = AnimatorStateView::AddTo(info, "BonusInfoIdle", "BonusInfoShown");
    GameObject* body = FillNode(info, "bonusInfoBody");
    view->body = body;
    Paint(body, theme::kDim, true);
    GameObject* card = Node(body, "card", Box{0, 0, 920, 760});
    Paint(card, theme::kCard, true, "rounded");
    KeyLabel(card, "bonusInfoTitle", Box{0, 280, 860, 100}, "^bonus_info_title", theme::kHeadingFont, theme::kGold);
    KeyLabel(card, "bonusInfoText", Box{0, 60, 820, 300}, "^bonus_info_text", theme::kBodyFont, theme::kText);
    MakeButton(card, "bonusInfoSkipButton", Box{-220, -200, 380, 120}, "^bonus_skip", ButtonStyle::Secondary);
    MakeButton(card, "bonusInfoAvailButton", Box{220, -200, 380, 120}, "^bonus_avail");
    MakeButton(card, "bonusInfoCloseButton", Box{380, 320, 110, 90}, "^close", ButtonStyle::Quiet, 28);
    body->SetActive(false);
}

}  // namespace

void BuildHome(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "gameTypePanel", data.outPos);
    GameObject* header = Node(panel, "homeHeader", Box{0, 820, 1080, 280});
    Paint(header, theme::kCard);
    KeyLabel(header, "homeTitle", Box{0, 60, 900, 100}, "^home_title", theme::kHeadingFont, theme::kGold);
    // The account menu (profile, settings, logout) from the game choice too.
    MakeButton(header, "homeAccountButton", Box{440, 60, 180, 90}, "^account", ButtonStyle::Quiet, theme::kSmallFont);
    // Starts empty. The main screen finds this label by name, as it does the coin and prize
    // amounts, and hands all three to the game rooms.
    ValueLabel(header, "homePlayerNameText", Box{-300, -70, 420, 80}, "", theme::kBodyFont, theme::kText, false);
    KeyLabel(header, "homeCoinsCaption", Box{150, -35, 240, 50}, "^coins", theme::kSmallFont, theme::kMuted);
    // The header names the coins: it shows the coin wallet whichever game was played last.
    api::BalanceLabel::On(
        *ValueLabel(header, "homeCoinsAmountText", Box{150, -90, 240, 70}, "", theme::kBodyFont, theme::kGold), 0);
    KeyLabel(header, "homePrizeCaption", Box{400, -35, 240, 50}, "^winnings", theme::kSmallFont, theme::kMuted);
    ValueLabel(header, "homePrizeAmountText", Box{400, -90, 240, 70}, "", theme::kBodyFont, theme::kGreen);

    // The box spans 640 down to -260, which is 40 below the header and 40 above the two ways in.
    // Cards 270 high placed 300 apart leave 30 between them.
    GameObject* games = Node(panel, "gamesTypeButtons", Box{0, 190, 960, 900});
    BuildGameCard(games, "morvaleGameButton", 300, "^game_morvale", "^game_morvale_sub", theme::kGold);
    BuildGameCard(games, "aasPaasGameButton", 0, "^game_aaspaas", "^game_aaspaas_sub", theme::kGreen);
    BuildGameCard(games, "byPaasGameButton", -300, "^game_bypaas", "^game_bypaas_sub", theme::kRed);

    // Two ways in, each a card of its own with what it is played for, not the halves of a switch.
    BuildWayIn(panel, "realGameButton", -245, "^play_real", "^play_real_sub", "rupee", theme::kGreen);
    BuildWayIn(panel, "freeGameButton", 245, "^play_free", "^play_free_sub", "coin", theme::kGold);
    MakeButton(panel, "bonusInfoButton", Box{-250, -550, 440, 110}, "^bonus_info", ButtonStyle::Quiet);
    MakeButton(panel, "advisoryButton", Box{240, -550, 480, 110}, "^advisory", ButtonStyle::Quiet, theme::kSmallFont);

    GameObject* languages = Node(panel, "homeLanguageButtons", Box{0, -720, 880, 110});
    MakeButton(languages, "homeLanguageButtonEn", Box{-222, 0, 420, 110}, "^lang_en", ButtonStyle::Quiet);
    MakeButton(languages, "homeLanguageButtonHi", Box{222, 0, 420, 110}, "^lang_hi", ButtonStyle::Quiet);

    // The how-to video, in the pop-up player over the whole window.
    MakeButton(panel, "howToVideoButton", Box{0, -850, 560, 100}, "^how_to_video", ButtonStyle::Quiet,
               theme::kSmallFont);
    // Starts empty and takes no visible room until set; its box begins at -900, exactly where the
    // video button ends.
    ValueLabel(panel, "howToVideoMessage", Box{0, -925, 960, 50}, "", theme::kSmallFont, theme::kMuted);

    // Comes last so that the popup covers the rest of the page.
    BuildBonusInfo(panel);
}

// Answers the inner games node, not the outer panel, because the main screen fetches the two areas
// from it with GetChild(0) and GetChild(1).
GameObject* BuildGameArea(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = MakePanel(canvas, "gameLoadPanel", data.outPos);
    // Entry 0 holds the number-draw game, entry 1 the duel; the game rooms fill them.
    GameObject* games = FillNode(panel, "gamesPanel");
    // Creation order sets the child index, so nothing may be inserted before or between these two.
    // The number draw starts active and the duel hidden.
    FillNode(games, "numberDrawArea");
    FillNode(games, "duelArea")->SetActive(false);
    return games;
}

// Builds two separate panels under the canvas, the account first and the payment page after it, so
// the payment page draws on top if both are shown.
void BuildAccount(GameObject* canvas, const core::QuickData& data) {
    GameObject* account = MakePanel(canvas, "userAccountPanel", data.outPos);
    KeyLabel(account, "accountTitle", Box{0, 700, 960, 140}, "^account_title", theme::kTitleFont, theme::kGold);
    MakeButton(account, "addCashButton", Box{0, 200, 880, 140}, "^add_cash");
    MakeButton(account, "addCoinsButton", Box{0, 20, 880, 140}, "^add_coins", ButtonStyle::Secondary);
    // The games that stake rupees: the number draw and the two duels.
    KeyLabel(account, "cashGamesTitle", Box{0, -140, 900, 70}, "^cash_games", theme::kBodyFont, theme::kMuted);
    // Buttons 140 high at steps of 160 leave 20 between them and fill -230 to 230 of a box that
    // ends at 240, so a fourth needs a taller box.
    GameObject* cashGames = Node(account, "cashGameButtons", Box{0, -420, 1000, 480});
    MakeButton(cashGames, "cashMorvaleButton", Box{0, 160, 880, 140}, "^game_morvale", ButtonStyle::Secondary);
    MakeButton(cashGames, "cashAasPaasButton", Box{0, 0, 880, 140}, "^game_aaspaas", ButtonStyle::Secondary);
    MakeButton(cashGames, "cashByPaasButton", Box{0, -160, 880, 140}, "^game_bypaas", ButtonStyle::Secondary);
    MakeButton(account, "accountsBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);

    GameObject* payment = MakePanel(canvas, "paymentPanel", data.outPos);
    KeyLabel(payment, "paymentTitle", Box{0, 700, 960, 140}, "^payment_title", theme::kTitleFont, theme::kGold);
    MakeButton(payment, "paymentBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    ValueLabel(payment, "paymentCashBalanceText", Box{0, 580, 900, 80}, "", theme::kBodyFont, theme::kGold);
    KeyLabel(payment, "paymentAmountCaption", Box{-300, 460, 320, 100}, "^payment_amount", theme::kBodyFont,
             theme::kText, false);
    // Whole rupees: letters never reach the field.
    MakeInput(payment, "paymentAmountInputField", Box{40, 460, 360, 110}, "^payment_amount_placeholder", 6)
        ->contentType = engine::InputField::ContentType::IntegerNumber;
    MakeButton(payment, "payButton", Box{340, 460, 260, 110}, "^payment_pay");
    ValueLabel(payment, "paymentAmountHint", Box{0, 350, 900, 90}, "", theme::kSmallFont, theme::kMuted);
    // The page is shown over this area, by the web view that follows it.
    GameObject* web = Node(payment, "paymentWebRect", Box{0, -260, 940, 1080});
    Paint(web, theme::kCard, false, "rounded");
    // Lies beneath the web page, so it can be read only while no page covers the area.
    KeyLabel(web, "paymentWebRectHint", Box{0, 0, 820, 300}, "^payment_area_hint", theme::kBodyFont, theme::kMuted);
}

// Builds three dialogs in turn, each with its own panel under the canvas. The card variable is
// reused, so a child must be added before the next MakeDialogPanel call or it lands in the wrong
// dialog.
void BuildBonusAndQuit(GameObject* canvas, const core::QuickData& data) {
    GameObject* card = MakeDialogPanel(canvas, "welcomeBonusPanel", data.outPos, Box{0, 0, 920, 700}, nullptr);
    KeyLabel(card, "welcomeTitle", Box{0, 230, 860, 110}, "^welcome_title", theme::kHeadingFont, theme::kGold);
    KeyLabel(card, "welcomeText", Box{0, 40, 820, 220}, "^welcome_text", theme::kBodyFont, theme::kText);
    MakeButton(card, "welcomeBonusClaimButton", Box{0, -230, 600, 130}, "^claim");

    card = MakeDialogPanel(canvas, "consecutiveLostBonusPanel", data.outPos, Box{0, 0, 920, 700}, nullptr);
    KeyLabel(card, "lostBonusTitle", Box{0, 230, 860, 110}, "^lost_bonus_title", theme::kHeadingFont, theme::kGold);
    // A value label, unlike the fixed welcome text above: its wording is set at run time.
    ValueLabel(card, "lostBonusText", Box{0, 40, 820, 220}, "", theme::kBodyFont, theme::kText);
    MakeButton(card, "consecutiveLostBonusClaimButton", Box{0, -230, 600, 130}, "^claim");

    card = MakeDialogPanel(canvas, "quitPanel", data.outPos, Box{0, 0, 900, 520}, nullptr);
    KeyLabel(card, "quitText", Box{0, 110, 820, 200}, "^quit_text", theme::kHeadingFont, theme::kText);
    MakeButton(card, "quitNo", Box{-210, -150, 380, 130}, "^no", ButtonStyle::Secondary);
    MakeButton(card, "quitYes", Box{210, -150, 380, 130}, "^yes");
}

}  // namespace screens
