#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "i18n/I18NObjectSwitch.h"
#include "screens/GameRooms.h"
#include "screens/ShowWhenText.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr int kBlackBalls = 5;
constexpr float kBallSize = 130;

// A numbered ball: its picture and its label on one object, so a list of balls binds to labels.
engine::Label* Ball(GameObject* parent, const std::string& name, Box box, const std::string& sprite,
                    engine::Color textColor) {
  GameObject* ball = Node(parent, name, box);
  Paint(ball, theme::kCardRaised, false, sprite);
  auto* label = ball->AddComponent<engine::Label>();
  label->text = "-";
  label->fontSize = theme::kHeadingFont;
  label->color = textColor;
  return label;
}

// Five black balls under one parent and one red ball under another, as the combination lists want.
void BuildCombination(GameObject* parent, const std::string& blackName, const std::string& redName, float y) {
  GameObject* black = Node(parent, blackName, Box{-90, y, 800, kBallSize});
  for (int i = 0; i < kBlackBalls; ++i) {
    Ball(black, blackName + std::to_string(i),
         Box{-320.0f + 160.0f * static_cast<float>(i), 0, kBallSize, kBallSize}, "ball_black", theme::kText);
  }
  GameObject* red = Node(parent, redName, Box{400, y, kBallSize, kBallSize});
  Ball(red, redName + "0", Box{0, 0, kBallSize, kBallSize}, "ball_red", theme::kText);
}

// A money sign: the coin and the rupee share a place, the game type shows one of them.
void MoneySigns(GameObject* parent, const std::string& coinName, const std::string& rupeeName, Box box) {
  Paint(Node(parent, coinName, box), theme::kGold, false, "coin");
  GameObject* rupee = Node(parent, rupeeName, box);
  Paint(rupee, theme::kGreen, false, "rupee");
  rupee->SetActive(false);
}

void BuildTopBar(GameObject* area) {
  GameObject* bar = Node(area, "gameTopBar", Box{0, 860, 1080, 200});
  Paint(bar, theme::kCard);
  GameObject* picture = Node(bar, "dpGamePanelImage", Box{-460, 0, 130, 130});
  auto* dp = picture->AddComponent<engine::RawImage>();
  dp->raycastTarget = false;
  dp->round = true;
  ValueLabel(bar, "playerNameText", Box{-190, 45, 400, 70}, "", theme::kBodyFont, theme::kText, false);
  KeyLabel(bar, "coinTextObj", Box{-320, -40, 160, 60}, "^coins", theme::kSmallFont, theme::kMuted, false);
  engine::Label* rupeeText = KeyLabel(bar, "rupeeTextObj", Box{-320, -40, 160, 60}, "^rupees",
                                      theme::kSmallFont, theme::kMuted, false);
  rupeeText->gameObject->SetActive(false);
  ValueLabel(bar, "coinsAmountText", Box{-120, -40, 220, 60}, "", theme::kBodyFont, theme::kGold, false);

  engine::Button* prize = MakeButton(bar, "prizeButton", Box{110, 0, 220, 160}, "", ButtonStyle::Secondary);
  KeyLabel(prize->gameObject, "prizeCaption", Box{0, 40, 200, 50}, "^winnings", theme::kSmallFont,
           theme::kMuted);
  ValueLabel(prize->gameObject, "prizeAmountText", Box{0, -25, 200, 70}, "", theme::kBodyFont, theme::kGreen);
  MakeButton(bar, "winnersButton", Box{305, 0, 150, 160}, "^winners", ButtonStyle::Secondary, 28);
  MakeButton(bar, "userAccountButton", Box{460, 0, 150, 160}, "^account", ButtonStyle::Secondary, 28);
}

void BuildDraw(GameObject* area) {
  GameObject* strip = Node(area, "topWinnerStrip", Box{0, 690, 1000, 110});
  Paint(strip, theme::kCardRaised, false, "rounded");
  KeyLabel(strip, "topWinnerTitle", Box{-340, 0, 300, 100}, "^top_winner", theme::kSmallFont, theme::kMuted);
  engine::Label* topWinner = ValueLabel(strip, "winnerNameText", Box{20, 0, 420, 100}, "", theme::kBodyFont, theme::kText);
  // No winner yet: no empty "Top winner" bar.
  ShowWhenText::Add(area, topWinner, strip);
  ValueLabel(strip, "winnerAmountText", Box{370, 0, 240, 100}, "", theme::kBodyFont, theme::kGold);

  KeyLabel(area, "nextResultTitle", Box{0, 590, 960, 60}, "^next_result", theme::kSmallFont, theme::kMuted);
  // One place, one label per language: the switch shows the current language's.
  GameObject* resultTime = Node(area, "resultTime", Box{0, 520, 960, 70});
  engine::Label* en =
      ValueLabel(resultTime, "resultTimeEnText", Box{0, 0, 960, 70}, "", theme::kBodyFont, theme::kText);
  engine::Label* hi =
      ValueLabel(resultTime, "resultTimeHiText", Box{0, 0, 960, 70}, "", theme::kBodyFont, theme::kText);
  auto* byLanguage = resultTime->AddComponent<i18n::I18NObjectSwitch>();
  byLanguage->_objectSets = {{i18n::LanguageCode::EN, en->gameObject},
                             {i18n::LanguageCode::HI, hi->gameObject}};

  KeyLabel(area, "todaysNumbersTitle", Box{0, 430, 960, 60}, "^todays_numbers", theme::kSmallFont,
           theme::kMuted);
  BuildCombination(area, "blackWinningComb", "redWinningComb", 330);

  GameObject* jackpots = Node(area, "jackpots", Box{0, 110, 1000, 230});
  Paint(jackpots, theme::kCard, false, "rounded");
  KeyLabel(jackpots, "jackpot100Caption", Box{-250, 65, 440, 60}, "^jackpot_100", theme::kSmallFont,
           theme::kMuted);
  KeyLabel(jackpots, "jackpot500Caption", Box{250, 65, 440, 60}, "^jackpot_500", theme::kSmallFont,
           theme::kMuted);
  MoneySigns(jackpots, "coinJackpot", "rupeeJackpot", Box{-420, -30, 70, 70});
  ValueLabel(jackpots, "jackpot20AmountText", Box{-210, -30, 320, 90}, "", theme::kHeadingFont, theme::kGold);
  ValueLabel(jackpots, "jackpot100AmountText", Box{290, -30, 320, 90}, "", theme::kHeadingFont, theme::kGold);

  // The sign above Play says what it stands for: the stakes a game is played for.
  MoneySigns(area, "coinPrice", "rupeePrice", Box{-230, -120, 90, 90});
  KeyLabel(area->Find("coinPrice"), "coinPriceCaption", Box{300, 0, 500, 90}, "^stake_coins", theme::kBodyFont, theme::kText, false);
  KeyLabel(area->Find("rupeePrice"), "rupeePriceCaption", Box{300, 0, 500, 90}, "^stake_rupees", theme::kBodyFont, theme::kText, false);
  MakeButton(area, "mainPlayButton", Box{0, -300, 700, 180}, "^play");
  // Until a game ends there is no other way back to the game choice.
  MakeButton(area, "gameHomeButton", Box{0, -500, 440, 120}, "^go_home", ButtonStyle::Quiet);
}

void BuildSettingsPanel(GameObject* area, const core::QuickData& data) {
  GameObject* panel = MakePanel(area, "gameplaySettingPanel", data.outPos);
  KeyLabel(panel, "settingsTitle", Box{0, 700, 960, 140}, "^game_settings", theme::kTitleFont, theme::kGold);
  KeyLabel(panel, "remainingTimeTitle", Box{0, 560, 960, 60}, "^next_result", theme::kSmallFont,
           theme::kMuted);
  ValueLabel(panel, "remainingTimeText", Box{0, 490, 960, 80}, "", theme::kHeadingFont, theme::kText);
  GameObject* coins = Node(panel, "settingCoinObjects", Box{0, 380, 90, 90});
  Paint(FillNode(coins, "settingCoin"), theme::kGold, false, "coin");
  GameObject* rupees = Node(panel, "settingRupeeObjects", Box{0, 380, 90, 90});
  GameObject* rupee = FillNode(rupees, "settingRupee");
  Paint(rupee, theme::kGreen, false, "rupee");
  rupee->SetActive(false);
}

void BuildQuizPanel(GameObject* area, const core::QuickData& data) {
  GameObject* panel = MakePanel(area, "quizGameplayPanel", data.outPos);
  KeyLabel(panel, "quizTitle", Box{0, 760, 960, 120}, "^quiz_title", theme::kTitleFont, theme::kGold);

  // The view the built-in fallback writes its one question into. The question panels carry the
  // built-in questions too, so it is not drawn: it would only repeat the first of them.
  GameObject* local = Node(panel, "localQuestionView", Box{0, 560, 960, 240});
  local->SetActive(false);
  Paint(local, theme::kCard, false, "rounded");
  ValueLabel(local, "question", Box{0, 60, 920, 90}, "", theme::kBodyFont, theme::kText);
  GameObject* localOptions = Node(local, "options", Box{0, -50, 920, 90});
  for (int i = 0; i < 3; ++i) {
    ValueLabel(localOptions, "localOption" + std::to_string(i),
               Box{-300.0f + 300.0f * static_cast<float>(i), 0, 280, 90}, "", theme::kSmallFont,
               theme::kMuted);
  }

  GameObject* questions = Node(panel, "quizQuestionsPanel", Box{0, -100, 1080, 1200});
  // The texts come with the built-in bank when the controller is added.
  for (int q = 0; q < 3; ++q) {
    GameObject* page = FillNode(questions, "quizQuestion" + std::to_string(q));
    // The first question waits in place; the others slide in when their turn comes.
    page->rect.anchoredPosition = q == 0 ? data.inPos : data.outPos;
    Paint(page, theme::kPage, true);
    ValueLabel(page, "quizTimer" + std::to_string(q), Box{0, 480, 200, 120}, "", theme::kTitleFont,
               theme::kGold);
    ValueLabel(page, "Question" + std::to_string(q), Box{0, 260, 960, 260}, "",
               theme::kHeadingFont, theme::kText);
    for (int o = 0; o < 3; ++o) {
      // The question's index stands at position 6 of an option's name: "Option" + q + o.
      engine::Button* option =
          MakeButton(page, "Option" + std::to_string(q) + std::to_string(o),
                     Box{0, 20.0f - 180.0f * static_cast<float>(o), 860, 150}, "", ButtonStyle::Card);
      ValueLabel(option->gameObject, "label", Box{0, 0, 820, 150}, "", theme::kBodyFont, theme::kText);
    }
  }
}

void BuildEndPanel(GameObject* area, const core::QuickData& data) {
  GameObject* panel = MakePanel(area, "endGamePanel", data.outPos);
  KeyLabel(panel, "endTitle", Box{0, 700, 960, 140}, "^todays_numbers", theme::kHeadingFont, theme::kGold);
  BuildCombination(panel, "winBlackNumbers", "winRedNumbers", 500);
}

void BuildInfoPanels(GameObject* area, const core::QuickData& data) {
  GameObject* howTo = MakePanel(area, "howToPlayPanel", data.outPos);
  KeyLabel(howTo, "howToPlayTitle", Box{0, 700, 960, 140}, "^how_to_play", theme::kTitleFont, theme::kGold);
  KeyLabel(howTo, "howToPlayText", Box{0, 200, 900, 700}, "^how_to_play_text", theme::kBodyFont,
           theme::kText);

  GameObject* card = MakeDialogPanel(area, "forceUpdaterPanel", data.outPos, Box{0, 0, 900, 600}, nullptr);
  KeyLabel(card, "forceUpdateText", Box{0, 80, 820, 300}, "^force_update_text", theme::kBodyFont,
           theme::kText);
}

}  // namespace

GameObject* BuildNumberDrawArea(GameObject* parent, const core::QuickData& data) {
  GameObject* area = FillNode(parent, "gameplayPanel");
  Paint(area, theme::kPage, true);
  BuildTopBar(area);
  BuildDraw(area);
  BuildSettingsPanel(area, data);
  BuildQuizPanel(area, data);
  BuildEndPanel(area, data);
  BuildInfoPanels(area, data);
  return area;
}

GameObject* BuildDuelArea(GameObject* parent, const core::QuickData&) {
  GameObject* area = FillNode(parent, "aasPaasGameplayPanel");
  Paint(area, theme::kPage, true);
  KeyLabel(area, "duelTitle", Box{0, 700, 960, 120}, "^duel_area", theme::kTitleFont, theme::kGold);
  GameObject* contest = Node(area, "contestImage", Box{0, 300, 600, 400});
  Paint(contest, theme::kCard, false, "aaspaas");
  MakeButton(area, "duelHomeButton", Box{0, -500, 440, 120}, "^go_home", ButtonStyle::Quiet);
  return area;
}

GameObject* BuildPrizePanel(GameObject* canvas, const core::QuickData& data) {
  GameObject* panel = MakePanel(canvas, "prizePanel", data.outPos);
  MakeButton(panel, "prizeBackButton", Box{-400, 850, 220, 100}, "^back", ButtonStyle::Quiet);
  KeyLabel(panel, "prizeTitle", Box{0, 700, 960, 140}, "^prize", theme::kTitleFont, theme::kGold);

  GameObject* jackpots = Node(panel, "prizeJackpots", Box{0, 380, 960, 300});
  Paint(jackpots, theme::kCard, false, "rounded");
  KeyLabel(jackpots, "prizeJackpot100Caption", Box{-240, 70, 440, 60}, "^jackpot_100", theme::kSmallFont,
           theme::kMuted);
  KeyLabel(jackpots, "prizeJackpot500Caption", Box{240, 70, 440, 60}, "^jackpot_500", theme::kSmallFont,
           theme::kMuted);
  ValueLabel(jackpots, "jackpot20Text", Box{-240, -30, 440, 100}, "", theme::kHeadingFont, theme::kGold);
  ValueLabel(jackpots, "jackpot100Text", Box{240, -30, 440, 100}, "", theme::kHeadingFont, theme::kGold);

  KeyLabel(panel, "myWinningsTitle", Box{0, 90, 900, 60}, "^my_winnings", theme::kSmallFont, theme::kMuted);
  ValueLabel(panel, "myWinningsText", Box{0, 10, 900, 100}, "", theme::kTitleFont, theme::kGreen);
  KeyLabel(panel, "myLastMonthWinningsTitle", Box{0, -160, 900, 60}, "^last_month_winnings",
           theme::kSmallFont, theme::kMuted);
  ValueLabel(panel, "myLastMonthWinningsText", Box{0, -240, 900, 100}, "", theme::kHeadingFont, theme::kText);
  return panel;
}

}  // namespace screens
