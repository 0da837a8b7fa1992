#include <string>

#include "screens/AnimatorStateView.h"
#include "screens/Panels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

void BuildGameCard(GameObject* parent, const std::string& name, float y, const std::string& titleKey,
                   const std::string& subtitleKey, engine::Color accent) {
  engine::Button* card = MakeButton(parent, name, Box{0, y, 960, 270}, "", ButtonStyle::Card);
  GameObject* stripe = Node(card->gameObject, "accent", Box{-460, 0, 40, 270});
  Paint(stripe, accent);
  KeyLabel(card->gameObject, "title", Box{20, 45, 860, 110}, titleKey, theme::kHeadingFont, theme::kText, false);
  KeyLabel(card->gameObject, "subtitle", Box{20, -60, 860, 80}, subtitleKey, theme::kSmallFont, theme::kMuted, false);
}

// A figure with its caption above it: caption key, value label name.
engine::Label* BuildFigure(GameObject* parent, const std::string& captionName, const std::string& captionKey,
                           const std::string& valueName, Box box) {
  KeyLabel(parent, captionName, Box{box.x, box.y + 40, box.w, 60}, captionKey, theme::kSmallFont, theme::kMuted);
  return ValueLabel(parent, valueName, Box{box.x, box.y - 30, box.w, 80}, "", theme::kHeadingFont, theme::kGold);
}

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

void BuildHome(GameObject* canvas, const QuickData& data) {
  GameObject* panel = MakePanel(canvas, "gameTypePanel", data.outPos);
  GameObject* header = Node(panel, "homeHeader", Box{0, 820, 1080, 280});
  Paint(header, theme::kCard);
  MakeButton(header, "prizeButton", Box{-380, 60, 280, 100}, "^prize", ButtonStyle::Secondary, theme::kSmallFont);
  KeyLabel(header, "homeTitle", Box{0, 60, 400, 100}, "^home_title", theme::kHeadingFont, theme::kGold);
  MakeButton(header, "userAccountButton", Box{380, 60, 280, 100}, "^account", ButtonStyle::Secondary, theme::kSmallFont);
  ValueLabel(header, "homePlayerNameText", Box{-300, -70, 420, 80}, "", theme::kBodyFont, theme::kText, false);
  ValueLabel(header, "homeCoinsAmountText", Box{150, -70, 240, 80}, "", theme::kBodyFont, theme::kGold);
  ValueLabel(header, "homePrizeAmountText", Box{400, -70, 240, 80}, "", theme::kBodyFont, theme::kGreen);

  GameObject* games = Node(panel, "gamesTypeButtons", Box{0, 260, 960, 900});
  BuildGameCard(games, "morvaleGameButton", 300, "^game_morvale", "^game_morvale_sub", theme::kGold);
  BuildGameCard(games, "aasPaasGameButton", 0, "^game_aaspaas", "^game_aaspaas_sub", theme::kGreen);
  BuildGameCard(games, "byPaasGameButton", -300, "^game_bypaas", "^game_bypaas_sub", theme::kRed);

  MakeButton(panel, "realGameButton", Box{-240, -330, 460, 130}, "^play_real");
  MakeButton(panel, "freeGameButton", Box{240, -330, 460, 130}, "^play_free", ButtonStyle::Secondary);
  MakeButton(panel, "bonusInfoButton", Box{-250, -500, 440, 110}, "^bonus_info", ButtonStyle::Quiet);
  MakeButton(panel, "advisoryButton", Box{240, -500, 480, 110}, "^advisory", ButtonStyle::Quiet, theme::kSmallFont);

  GameObject* languages = Node(panel, "homeLanguageButtons", Box{0, -720, 880, 110});
  MakeButton(languages, "homeLanguageButtonEn", Box{-222, 0, 420, 110}, "^lang_en", ButtonStyle::Quiet);
  MakeButton(languages, "homeLanguageButtonHi", Box{222, 0, 420, 110}, "^lang_hi", ButtonStyle::Quiet);

  BuildBonusInfo(panel);
}

void BuildGameArea(GameObject* canvas, const QuickData& data) {
  GameObject* panel = MakePanel(canvas, "gameLoadPanel", data.outPos);
  GameObject* header = Node(panel, "gameHeader", Box{0, 820, 1080, 280});
  Paint(header, theme::kCard);
  BuildFigure(header, "coinsTitle", "^coins", "coinsAmountText", Box{-360, 20, 340, 200});
  BuildFigure(header, "winningsTitle", "^winnings", "prizeAmountText", Box{0, 20, 340, 200});
  KeyLabel(header, "topWinnerTitle", Box{360, 60, 340, 60}, "^top_winner", theme::kSmallFont, theme::kMuted);
  ValueLabel(header, "winnerNameText", Box{360, 0, 340, 60}, "", theme::kSmallFont, theme::kText);
  ValueLabel(header, "winnerAmountText", Box{360, -60, 340, 60}, "", theme::kBodyFont, theme::kGold);

  GameObject* games = Node(panel, "gamesPanel", Box{0, -140, 1080, 1640});
  GameObject* numberDraw = FillNode(games, "numberDrawArea");
  KeyLabel(numberDraw, "numberDrawTitle", Box{0, 700, 960, 120}, "^number_draw_area", theme::kTitleFont, theme::kGold);
  KeyLabel(numberDraw, "nextResultTitle", Box{0, 560, 960, 70}, "^next_result", theme::kBodyFont, theme::kMuted);
  ValueLabel(numberDraw, "resultTimeEnText", Box{0, 480, 960, 80}, "", theme::kHeadingFont, theme::kText);
  ValueLabel(numberDraw, "resultTimeHiText", Box{0, 400, 960, 80}, "", theme::kBodyFont, theme::kMuted);
  GameObject* settings = Node(numberDraw, "gameplaySettingPanel", Box{0, -200, 960, 700});
  Paint(settings, theme::kCard, false, "rounded");
  ValueLabel(settings, "remainingTimeText", Box{0, 280, 900, 80}, "", theme::kBodyFont, theme::kText);

  GameObject* duel = FillNode(games, "duelArea");
  KeyLabel(duel, "duelTitle", Box{0, 700, 960, 120}, "^duel_area", theme::kTitleFont, theme::kGold);
  GameObject* contest = Node(duel, "contestImage", Box{0, 300, 600, 400});
  Paint(contest, theme::kCard, false, "aaspaas");
  duel->SetActive(false);

  GameObject* prize = MakePanel(panel, "prizePanel", data.outPos, theme::kPage);
  KeyLabel(prize, "prizeTitle", Box{0, 700, 960, 140}, "^prize", theme::kTitleFont, theme::kGold);
  BuildFigure(prize, "myWinningsTitle", "^my_winnings", "myWinningsText", Box{0, 250, 900, 200});
  BuildFigure(prize, "myLastMonthWinningsTitle", "^last_month_winnings", "myLastMonthWinningsText", Box{0, 0, 900, 200});
  MakeButton(prize, "prizeBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
}

void BuildAccount(GameObject* canvas, const QuickData& data) {
  GameObject* account = MakePanel(canvas, "userAccountPanel", data.outPos);
  KeyLabel(account, "accountTitle", Box{0, 700, 960, 140}, "^account_title", theme::kTitleFont, theme::kGold);
  MakeButton(account, "addCashButton", Box{0, 200, 880, 140}, "^add_cash");
  MakeButton(account, "addCoinsButton", Box{0, 20, 880, 140}, "^add_coins", ButtonStyle::Secondary);
  MakeButton(account, "accountsBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);

  GameObject* payment = MakePanel(canvas, "paymentPanel", data.outPos);
  KeyLabel(payment, "paymentTitle", Box{0, 700, 960, 140}, "^payment_title", theme::kTitleFont, theme::kGold);
  MakeButton(payment, "paymentBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
}

void BuildBonusAndQuit(GameObject* canvas, const QuickData& data) {
  GameObject* card = MakeDialogPanel(canvas, "welcomeBonusPanel", data.outPos, Box{0, 0, 920, 700}, nullptr);
  KeyLabel(card, "welcomeTitle", Box{0, 230, 860, 110}, "^welcome_title", theme::kHeadingFont, theme::kGold);
  KeyLabel(card, "welcomeText", Box{0, 40, 820, 220}, "^welcome_text", theme::kBodyFont, theme::kText);
  MakeButton(card, "welcomeBonusClaimButton", Box{0, -230, 600, 130}, "^claim");

  card = MakeDialogPanel(canvas, "consecutiveLostBonusPanel", data.outPos, Box{0, 0, 920, 700}, nullptr);
  KeyLabel(card, "lostBonusTitle", Box{0, 230, 860, 110}, "^lost_bonus_title", theme::kHeadingFont, theme::kGold);
  KeyLabel(card, "lostBonusText", Box{0, 40, 820, 220}, "^lost_bonus_text", theme::kBodyFont, theme::kText);
  MakeButton(card, "consecutiveLostBonusClaimButton", Box{0, -230, 600, 130}, "^claim");

  card = MakeDialogPanel(canvas, "quitPanel", data.outPos, Box{0, 0, 900, 520}, nullptr);
  KeyLabel(card, "quitText", Box{0, 110, 820, 200}, "^quit_text", theme::kHeadingFont, theme::kText);
  MakeButton(card, "quitNo", Box{-210, -150, 380, 130}, "^no", ButtonStyle::Secondary);
  MakeButton(card, "quitYes", Box{210, -150, 380, 130}, "^yes");
}

}  // namespace screens
