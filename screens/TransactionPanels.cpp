/*
 * Builds the transaction history: balances, coin and cash tabs and a scrolling list on the given
 * panel, plus three templates kept on the screen for a row, a transaction's detail and a contest's
 * detail. BuildTransactionList is the entry point and the helpers above it fill in one tree each.
 * Every tree is completed before its manager component is added and bound to it, since binding
 * works on the objects already there. The row's component then receives the two detail templates,
 * and the panel's manager receives the row. Variants of a caption or symbol lie on top of each
 * other, to be chosen by visibility when data arrives.
 */
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/ToggleGroup.h"
#include "profile/ContestItemManager.h"
#include "profile/MyTransactionsManager.h"
#include "profile/TransactionElementManager.h"
#include "profile/TransactionItemManager.h"
#include "screens/TransactionPanels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kRowWidth = 960;
// Rows are 960 wide in a list of 1000, which leaves 20 on either side.
constexpr float kRowHeight = 236;
// The position in this array is the slot of a number. The loops below run over exactly six names
// and treat index 5, R1, as the red ball, so a change here has to be carried into them.
constexpr const char* kBallNames[] = {"B1", "B2", "B3", "B4", "B5", "R1"};

// A template hangs from the top centre of whatever it is copied under.
void HangFromTop(GameObject* o, Vec2 size) {
    // With anchors and pivot all at the top centre, a zero position puts the object's top edge on
    // its parent's top edge, and its height extends downwards.
    o->rect.anchorMin = Vec2{0.5f, 1};
    o->rect.anchorMax = Vec2{0.5f, 1};
    o->rect.pivot = Vec2{0.5f, 1};
    o->rect.anchoredPosition = Vec2{0, 0};
    o->rect.sizeDelta = size;
}

// A header: a localised caption that a row or the detail view shows or hides.
void Header(GameObject* parent, const std::string& name, Box box, const std::string& key, float font,
            engine::Color color) {
    // Starting hidden is what lets many headers share one box: nothing overlaps until someone
    // activates a second one.
    KeyLabel(parent, name, box, key, font, color, false)->gameObject->SetActive(false);
}

// Lays out every variant of a row at once, coins and cash, games and bonuses, so that one template
// serves all transactions. Whoever fills a copy picks the parts that apply.
void BuildRow(GameObject* row) {
    // A row takes the pointer, so a drag or the wheel over it reaches the list's scroll.
    Paint(row, theme::kCard, true, "rounded");
    Paint(Node(row, "gameTypeImage", Box{-425, 62, 64, 64}), theme::kGold, false, "coin");

    Header(row, "freeGameHeader", Box{-150, 88, 460, 40}, "^txn_coins_game", theme::kSmallFont, theme::kMuted);
    Header(row, "realGameHeader", Box{-150, 88, 460, 40}, "^txn_cash_game", theme::kSmallFont, theme::kMuted);
    // These nine captions all go into the same box, so at most one of them may be visible in a
    // row.
    const std::pair<const char*, const char*> headers[] = {
        {"freeGameSeenHeader", "^txn_seen"},
        {"freeGameBlindHeader", "^txn_blind"},
        {"freeGameJoiningBonusHeader", "^txn_joining_bonus"},
        {"freeGameOtherBonusHeader", "^txn_bonus"},
        {"freeGameCashbackReceivedHeader", "^txn_cashback"},
        {"aasPaasHeader", "^txn_aaspaas"},
        {"byPaasHeader", "^txn_bypaas"},
        {"aasPaasCashTransacHeader", "^txn_aaspaas_cash"},
        {"byPaasCashTransacHeader", "^txn_bypaas_cash"},
    };
    for (const auto& [name, key] : headers) {
        Header(row, name, Box{-150, 38, 460, 56}, key, theme::kBodyFont, theme::kText);
    }

    // Both groups have the row's full size and centre, so boxes inside them use the same
    // coordinates as the row itself. Unlike the headers, they are not switched off here, and their
    // captions coincide.
    GameObject* coins = Node(row, "coinsTransactionDetails", Box{0, 0, kRowWidth, kRowHeight});
    GameObject* cash = Node(row, "cashTransactionDetails", Box{0, 0, kRowWidth, kRowHeight});
    for (GameObject* group : {coins, cash}) {
        // The same two names occur in both groups, so a search of the whole row by caption name
        // alone is ambiguous.
        KeyLabel(group, "idCaption", Box{-330, -58, 220, 44}, "^txn_id", theme::kSmallFont, theme::kMuted, false);
        KeyLabel(group, "refCaption", Box{-330, -98, 220, 44}, "^txn_reference", theme::kSmallFont, theme::kMuted,
                 false);
    }
    // The coin and the rupee also share a spot and both start active.
    Paint(Node(row, "coinTransactionSymbol", Box{215, 62, 52, 52}), theme::kGold, false, "coin");
    Paint(Node(row, "cashTransactionSymbol", Box{215, 62, 52, 52}), theme::kGreen, false, "rupee");
    // Grouped amounts (1,000 or 5,00,000) stay whole on their line.
    ValueLabel(row, "transactionAmountText", Box{320, 62, 150, 60}, "", theme::kHeadingFont, theme::kGold, false)
        ->shrinkToFit = true;
    Paint(Node(row, "transactionTypeImage", Box{430, 62, 56, 56}), theme::kText, false, "credit");

    ValueLabel(row, "dateText", Box{-260, -10, 360, 48}, "", theme::kSmallFont, theme::kText, false);
    ValueLabel(row, "timeText", Box{40, -10, 240, 48}, "", theme::kSmallFont, theme::kText, false);
    // The columns touch without overlapping: the captions span -440 to -220, these values -220 to
    // 100, and the details button starts at 225. A wider value box would soon run under the
    // button.
    ValueLabel(row, "transactionIdText", Box{-60, -58, 320, 44}, "", theme::kSmallFont, theme::kText, false);
    ValueLabel(row, "referanceIdText", Box{-60, -98, 320, 44}, "", theme::kSmallFont, theme::kText, false);
    MakeButton(row, "moreDetailsButton", Box{340, -70, 230, 80}, "^txn_details", ButtonStyle::Secondary,
               theme::kSmallFont);
}

// Six numbers in a line, B1 … R1, as balls with the number on them.
GameObject* BallLine(GameObject* parent, const std::string& name, float y) {
    GameObject* line = Node(parent, name, Box{0, y, 900, 120});
    for (int i = 0; i < 6; ++i) {
        // Six slots of 150 fill the 900 wide line symmetrically, with centres at -375, -225, -75,
        // 75, 225 and 375. A ball of 110 leaves a gap of 40 to the next.
        GameObject* ball = Node(line, kBallNames[i], Box{-375.0f + 150.0f * static_cast<float>(i), 0, 110, 110});
        Paint(ball, theme::kText, false, i == 5 ? "ball_red" : "ball_black");
        // The label goes on the ball object itself, so the name B1 leads to both the image and its
        // number. The dash stands there until a number is written.
        auto* label = ball->AddComponent<engine::Label>();
        label->text = "-";
        label->fontSize = theme::kHeadingFont;
        label->color = theme::kText;
    }
    return line;
}

// The client's own check of the draw on `card` at `y`, and how the numbers follow from the day's
// seed over the whole `view`. Names take `prefix` (a duel's detail has its own).
void BuildDrawCheck(GameObject* card, GameObject* view, const std::string& prefix, float y, float height) {
    // Keeps the names in camel case: with the prefix "contest", "drawCheckText" becomes
    // "contestDrawCheckText", and with an empty prefix it stays as it is. The arithmetic needs a
    // name that begins with a lowercase ASCII letter.
    auto name = [&prefix](const char* n) {
        std::string s = n;
        if (!prefix.empty()) s = prefix + static_cast<char>(s[0] - 'a' + 'A') + s.substr(1);
        return s;
    };
    ValueLabel(card, name("drawCheckText"), Box{0, y, 940, height}, "", theme::kSmallFont, theme::kMuted);
    // The button hangs from the text's lower edge, whatever the height. For the contest card, y
    // -440 and height 160 put the text's bottom at -520 and the button's centre at -560; being 76
    // high, it starts at -522, 2 below the text.
    engine::Button* details = MakeButton(card, name("drawDetailsButton"), Box{0, y - height / 2 - 40, 520, 76},
                                         "^draw_details", ButtonStyle::Quiet, theme::kSmallFont);
    details->gameObject->SetActive(false);
    // A child of the view and not of the card, so that it covers the whole detail page, including
    // the view's own back button, which has the same box as the close button here.
    GameObject* proof = FillNode(view, name("drawProofView"));
    // Taking the pointer keeps taps on the proof from reaching the detail beneath it.
    Paint(proof, theme::kPage, true);
    MakeButton(proof, name("drawProofCloseButton"), Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(proof, name("drawProofTitle"), Box{0, 740, 960, 120}, "^draw_proof_title", theme::kHeadingFont,
             theme::kGold);
    GameObject* proofCard = Node(proof, name("drawProofCard"), Box{0, -40, 1000, 1400});
    Paint(proofCard, theme::kCard, false, "rounded");
    ValueLabel(proofCard, name("drawProofText"), Box{0, 0, 940, 1360}, "", theme::kSmallFont, theme::kText, false);
    // Both the proof and the button that leads to it start hidden, so a detail view opens without
    // them.
    proof->SetActive(false);
}

void BuildDetail(GameObject* view) {
    // The opaque page takes the pointer, so what lies behind an open detail gets no taps.
    Paint(view, theme::kPage, true);
    MakeButton(view, "backButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(view, "detailTitle", Box{0, 740, 960, 120}, "^txn_detail_title", theme::kTitleFont, theme::kGold);

    GameObject* card = Node(view, "detailCard", Box{0, -20, 1000, 1260});
    Paint(card, theme::kCard, false, "rounded");
    // Three titles in one box, all hidden; the code that fills the view must activate the one that
    // fits.
    Header(card, "freeGameBlindHeader", Box{0, 590, 900, 70}, "^txn_blind", theme::kHeadingFont, theme::kText);
    Header(card, "freeGameSeenHeader", Box{0, 590, 900, 70}, "^txn_seen", theme::kHeadingFont, theme::kText);
    Header(card, "freeGameJoiningBonusHeader", Box{0, 590, 900, 70}, "^txn_joining_bonus", theme::kHeadingFont,
           theme::kText);
    ValueLabel(card, "dateText", Box{-200, 520, 420, 56}, "", theme::kBodyFont, theme::kMuted);
    ValueLabel(card, "timeText", Box{220, 520, 300, 56}, "", theme::kBodyFont, theme::kMuted);

    Header(card, "freeTransac", Box{0, 440, 900, 50}, "^txn_coins_game", theme::kSmallFont, theme::kMuted);
    Header(card, "realTransac", Box{0, 440, 900, 50}, "^txn_cash_game", theme::kSmallFont, theme::kMuted);
    KeyLabel(card, "stakeCaption", Box{-220, 370, 420, 56}, "^txn_stake", theme::kBodyFont, theme::kMuted, false);
    // Coin and rupee share this spot. In contrast to the symbols in a row, both start hidden here,
    // so one has to be switched on along with the amount.
    GameObject* coin = Node(card, "coinSymbolAtAmount", Box{110, 370, 56, 56});
    Paint(coin, theme::kGold, false, "coin");
    coin->SetActive(false);
    GameObject* rupee = Node(card, "rupeeSymbolAtAmount", Box{110, 370, 56, 56});
    Paint(rupee, theme::kGreen, false, "rupee");
    rupee->SetActive(false);
    ValueLabel(card, "amountText", Box{290, 370, 280, 64}, "", theme::kHeadingFont, theme::kGold, false);

    KeyLabel(card, "coinPlayedCaption", Box{-220, 290, 420, 56}, "^txn_coins_played", theme::kBodyFont, theme::kMuted,
             false);
    ValueLabel(card, "coinPlayedText", Box{230, 290, 400, 56}, "", theme::kBodyFont, theme::kText, false);
    KeyLabel(card, "amountWonCaption", Box{-220, 220, 420, 56}, "^txn_amount_won", theme::kBodyFont, theme::kMuted,
             false);
    ValueLabel(card, "amountWonText", Box{230, 220, 400, 56}, "", theme::kBodyFont, theme::kText, false);
    KeyLabel(card, "refCaption", Box{-220, 150, 420, 56}, "^txn_reference", theme::kBodyFont, theme::kMuted, false);
    ValueLabel(card, "refNo", Box{230, 150, 400, 56}, "", theme::kBodyFont, theme::kText, false);

    // The two quiz results are alternatives in one box, and neither shows by default.
    Header(card, "rightAnswerText", Box{0, 60, 900, 64}, "^txn_quiz_passed", theme::kBodyFont, theme::kGreen);
    Header(card, "wrongAnswerText", Box{0, 60, 900, 64}, "^txn_quiz_failed", theme::kBodyFont, theme::kRed);

    KeyLabel(card, "userNoCaption", Box{0, -30, 900, 50}, "^txn_your_numbers", theme::kSmallFont, theme::kMuted);
    BallLine(card, "userNoList", -110);
    KeyLabel(card, "winningNoCaption", Box{0, -220, 900, 50}, "^txn_winning_numbers", theme::kSmallFont, theme::kMuted);
    BallLine(card, "winningNoList", -300);
    // The rings repeat the names and the x formula of the two ball lines, so ring B3 at -75 stands
    // directly below ball B3 of both. Changing the spacing in BallLine means changing it here as
    // well.
    GameObject* marks = Node(card, "matchImageList", Box{0, -420, 900, 80});
    for (int i = 0; i < 6; ++i) {
        Paint(Node(marks, kBallNames[i], Box{-375.0f + 150.0f * static_cast<float>(i), 0, 64, 64}), theme::kGold, false,
              "ring");
    }

    // The empty prefix leaves the draw check's names as written.
    BuildDrawCheck(card, view, "", -515, 100);
}

// Follows the layout of the transaction detail, with a name prefix of its own on the objects.
// Stake, opponent, sets and outcome are plain text labels that start empty.
void BuildContestDetail(GameObject* view) {
    Paint(view, theme::kPage, true);
    MakeButton(view, "contestBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
    KeyLabel(view, "contestDetailTitle", Box{0, 740, 960, 120}, "^contest_detail_title", theme::kTitleFont,
             theme::kGold);
    GameObject* card = Node(view, "contestCard", Box{0, -20, 1000, 1260});
    Paint(card, theme::kCard, false, "rounded");
    Header(card, "contestAasPaasTitle", Box{0, 560, 900, 80}, "^aaspaas_title", theme::kHeadingFont, theme::kText);
    Header(card, "contestByPaasTitle", Box{0, 560, 900, 80}, "^bypaas_title", theme::kHeadingFont, theme::kText);
    ValueLabel(card, "contestDateText", Box{0, 480, 900, 56}, "", theme::kBodyFont, theme::kMuted);
    ValueLabel(card, "contestStakeText", Box{0, 380, 900, 70}, "", theme::kHeadingFont, theme::kGold);
    ValueLabel(card, "contestOpponentText", Box{0, 290, 900, 60}, "", theme::kBodyFont, theme::kText);
    // At 320 high, this box spans 220 down to -100, which leaves room for several lines between
    // the opponent and the outcome.
    ValueLabel(card, "contestSetsText", Box{0, 60, 900, 320}, "", theme::kBodyFont, theme::kText);
    ValueLabel(card, "contestOutcomeText", Box{0, -180, 900, 90}, "", theme::kTitleFont, theme::kGreen);
    KeyLabel(card, "contestRefCaption", Box{-220, -300, 420, 56}, "^txn_reference", theme::kBodyFont, theme::kMuted,
             false);
    ValueLabel(card, "contestRefNo", Box{230, -300, 400, 56}, "", theme::kBodyFont, theme::kText, false);
    BuildDrawCheck(card, view, "contest", -440, 160);
}

}  // namespace

// Fills the panel it is given and returns that same pointer; the templates belong to the screen,
// outside the panel.
GameObject* BuildTransactionList(engine::Screen& screen, GameObject* panel) {
    KeyLabel(panel, "coinBalanceTitle", Box{-250, 640, 420, 50}, "^txn_coin_balance", theme::kSmallFont, theme::kMuted);
    // Under the Cash tab the balance is the rupee wallet's.
    KeyLabel(panel, "cashBalanceTitle", Box{-250, 640, 420, 50}, "^txn_cash_balance", theme::kSmallFont, theme::kMuted)
        ->gameObject->SetActive(false);
    ValueLabel(panel, "coinBalance", Box{-250, 580, 420, 80}, "", theme::kTitleFont, theme::kGold);
    KeyLabel(panel, "winningBalanceTitle", Box{250, 640, 420, 50}, "^txn_winnings", theme::kSmallFont, theme::kMuted);
    ValueLabel(panel, "winningBalance", Box{250, 580, 420, 80}, "0", theme::kTitleFont, theme::kGreen);

    GameObject* tabs = Node(panel, "transactionTabs", Box{0, 460, 900, 110});
    auto* group = tabs->AddComponent<engine::ToggleGroup>();
    engine::Toggle* coins = MakeTab(tabs, "coinsToggle", Box{-225, 0, 440, 110}, "^txn_tab_coins");
    engine::Toggle* cash = MakeTab(tabs, "cashToggle", Box{225, 0, 440, 110}, "^txn_tab_cash");
    coins->group = group;
    cash->group = group;
    // Switched on without notification, since the manager that looks after the list is not added
    // until the end of this function.
    coins->SetIsOnWithoutNotify(true);

    // Four levels above a row (content, scroll, list, panel): where a detail view opens.
    GameObject* list = Node(panel, "transactionList", Box{0, -140, 1000, 1080});
    // The nesting of list, scroll and content is relied on by level, so wrapping a row or the list
    // in another object would change where a detail opens.
    GameObject* scrollObject = FillNode(list, "transactionScroll");
    // The viewport takes the pointer between and below the rows too.
    Paint(scrollObject, theme::kTransparent, true);
    auto* scroll = scrollObject->AddComponent<engine::ScrollView>();
    GameObject* content = scrollObject->CreateChild("transactionContent");
    // HangFromTop sets both anchors, so the override must come after it. The wider anchors then
    // make the zero width mean the full width of the scroll area. The height stays zero while
    // there are no rows.
    HangFromTop(content, Vec2{0, 0});
    content->rect.anchorMin = Vec2{0, 1};
    content->rect.anchorMax = Vec2{1, 1};
    scroll->content = content;
    // Placed on the list and not in the content, so it neither scrolls nor counts as a row.
    KeyLabel(list, "noRecordFoundObject", Box{0, 300, 900, 120}, "^txn_no_record", theme::kBodyFont, theme::kMuted)
        ->gameObject->SetActive(false);

    GameObject* row = screen.CreateTemplate("transactionTemplate");
    HangFromTop(row, Vec2{kRowWidth, kRowHeight});
    BuildRow(row);
    auto* element = row->AddComponent<TransactionElementManager>();
    TransactionElementManager::Fields().Bind(*element, *row, "TransactionElementManager(transactionTemplate)");

    GameObject* detail = screen.CreateTemplate("transactionItem");
    // Stretched, so a copy fills whatever parent it is opened under, unlike the row with its fixed
    // size.
    detail->rect.Stretch();
    BuildDetail(detail);
    auto* item = detail->AddComponent<TransactionItemManager>();
    TransactionItemManager::Fields().Bind(*item, *detail, "TransactionItemManager(transactionItem)");
    // The row was built first, so its links to the two detail templates can only be filled in here
    // and after the contest view is made.
    element->transactionItem = detail;

    GameObject* contest = screen.CreateTemplate("contestItem");
    contest->rect.Stretch();
    BuildContestDetail(contest);
    auto* contestView = contest->AddComponent<ContestItemManager>();
    ContestItemManager::Fields().Bind(*contestView, *contest, "ContestItemManager(contestItem)");
    element->contestItem = contest;

    // Comes last because Bind is handed the panel, which by now holds its balances, tabs and list.
    // The row template lies outside the panel and is therefore assigned by hand.
    auto* manager = panel->AddComponent<MyTransactionsManager>();
    MyTransactionsManager::Fields().Bind(*manager, *panel, "MyTransactionsManager");
    manager->transactionTemplate = row;
    return panel;
}

}  // namespace screens
