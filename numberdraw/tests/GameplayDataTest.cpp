/*
 * Runs the gameplay screen's data path against a scripted server: the day's winning combination,
 * the generated number lists, the appended draw and the jackpot amounts. Each test scripts its
 * answers first, then builds the screen, and settles it when the replies matter. GameplayManager
 * and GameplayDataManager point at each other and share one QuickData, so a reply kept by one can
 * be read through the other. The loading overlay is followed through a callback into a plain
 * object whose active state the tests read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "api/GetTodayJackpot.h"
#include "core/LoadingOverlay.h"
#include "core/QuickData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "testkit/RoomFixture.h"

namespace {

constexpr const char* kSeenPath = "/admin/api/WinningNumber/GetSeenWinningNumber";
constexpr const char* kJackpotPath = "/admin/api/jackpot/GetTodayJackpot";

class GameplayDataTest : public RoomFixture {
 protected:
  // Assembles by hand the objects the two managers work with. Answers must be scripted before
  // this, because creating the screen already sends requests.
  void Build() {
    Start([this](engine::Screen& screen) {
      engine::GameObject* area = screen.Root().CreateChild("gameplayPanel");
      // The labels are named after their list plus an index, such as blackWinningComb0 to
      // blackWinningComb4. They start as a dash, so a test can tell an untouched label from a
      // filled one.
      for (const char* list : {"blackWinningComb", "winBlackNumbers"}) {
        engine::GameObject* parent = area->CreateChild(list);
        for (int i = 0; i < 5; ++i) {
          parent->CreateChild(std::string(list) + std::to_string(i))->AddComponent<engine::Label>()->text =
              "-";
        }
      }
      for (const char* list : {"redWinningComb", "winRedNumbers"}) {
        area->CreateChild(list)->CreateChild(std::string(list) + "0")->AddComponent<engine::Label>()->text =
            "-";
      }
      for (const char* name : {"mainPlayButton", "userAccountButton", "prizeButton", "winnersButton"}) {
        area->CreateChild(name)->AddComponent<engine::Button>();
      }
      for (const char* name :
           {"playerNameText", "coinsAmountText", "prizeAmountText", "winnerNameText", "winnerAmountText",
            "resultTimeEnText", "resultTimeHiText", "jackpot20AmountText", "jackpot100AmountText"}) {
        area->CreateChild(name)->AddComponent<engine::Label>();
      }
      for (const char* name : {"gameplaySettingPanel", "quizGameplayPanel", "endGamePanel", "howToPlayPanel",
                               "forceUpdaterPanel", "rupeePrice", "coinPrice", "rupeeJackpot", "coinJackpot",
                               "rupeeTextObj", "coinTextObj"}) {
        area->CreateChild(name);
      }
      game = area->AddComponent<GameplayManager>();
      // Binding comes after the children above are created, since it connects the manager's fields
      // to objects under this area.
      GameplayManager::Fields().Bind(*game, *area, "GameplayManager");
      // These panels hang from the root and not from the gameplay area, so they are assigned by
      // hand instead of being left to the binding.
      for (const char* name : {"accountPanel", "prizePanel", "winnersListPanel"}) {
        engine::GameObject* panel = screen.Root().CreateChild(name);
        if (std::string(name) == "prizePanel")
          game->prizePanel = panel;
        if (std::string(name) == "accountPanel")
          game->accountPanel = panel;
        if (std::string(name) == "winnersListPanel")
          game->winnersListPanel = panel;
      }
      game->prizeBackButton = screen.Root().CreateChild("prizeBackButton")->AddComponent<engine::Button>();
      game->winnersListBackButton =
          screen.Root().CreateChild("winnersListBackButton")->AddComponent<engine::Button>();
      overlay = screen.Root().CreateChild("loadingPanel");
      // Mirrors the shared overlay state onto a local object, so that ActiveSelf tells whether the
      // overlay is up.
      overlayConnection = core::LoadingOverlay::Connect([this](bool shown) { overlay->SetActive(shown); });
      game->data = &data;
      holder = area->AddComponent<GameplayDataManager>();
      // The link goes both ways: the holder hands a combination to the game, and the game reads
      // the draw from the holder.
      holder->gameplayManager = game;
      holder->data = &data;
      game->gameplayDataManager = holder;
    });
  }

  // Each text is followed by a space, the last one too, which is why the expected strings end in a
  // space.
  std::string Shown(const std::vector<engine::Label*>& labels) {
    std::string text;
    for (auto* label : labels)
      text += label->text + " ";
    return text;
  }

  core::QuickData data;
  engine::GameObject* overlay = nullptr;
  core::LoadingOverlay::Connection overlayConnection;
  GameplayManager* game = nullptr;
  GameplayDataManager* holder = nullptr;
};

TEST_F(GameplayDataTest, TheDaysCombinationIsKeptInServerOrderAndShownOnBothPanels) {
  // B2 arrives as the string "12" and the others as plain numbers; both forms must end up as
  // integers.
  server.Answer(kSeenPath, R"({"Status":"OK","Result":{"B1":7,"B2":"12","B3":33,"B4":41,"B5":60,"R1":5}})");
  Build();
  Settle();
  EXPECT_EQ(game->winningBlackNumbers, (std::vector<std::int32_t>{7, 12, 33, 41, 60}));
  EXPECT_EQ(game->winningRedNumbers, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(Shown(game->blackWinningComb), "7 12 33 41 60 ");
  EXPECT_EQ(Shown(game->winBlackNumbers), "7 12 33 41 60 ");
  EXPECT_EQ(Shown(game->redWinningComb), "5 ");
  EXPECT_EQ(Shown(game->winRedNumbers), "5 ");
}

TEST_F(GameplayDataTest, ACombinationThatIsNotAllNumbersIsNotTaken) {
  server.Answer(kSeenPath,
                R"({"Status":"OK","Result":{"B1":7,"B2":"twelve","B3":33,"B4":41,"B5":60,"R1":5}})");
  Build();
  Settle();
  // One bad value rejects the whole combination: the 7 before it is not kept either, and the
  // labels stay at their dashes.
  EXPECT_TRUE(holder->seenWinningBlackNumbers.empty());
  EXPECT_TRUE(game->winningBlackNumbers.empty());
  EXPECT_EQ(Shown(game->blackWinningComb), "- - - - - ");
}

TEST_F(GameplayDataTest, GeneratedListsHaveTheirCountsAndRanges) {
  Build();
  for (const auto* list : {&holder->generatedBlackNumbers, &holder->generatedTodaysWinningBlackNumbers}) {
    ASSERT_EQ(list->size(), 5u);
    // A set drops duplicates, so a size of 5 proves that the five numbers differ.
    EXPECT_EQ(std::set<std::int32_t>(list->begin(), list->end()).size(), 5u) << "black numbers never repeat";
    for (std::int32_t n : *list) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 68);
    }
  }
  for (const auto* list : {&holder->generatedRedNumbers, &holder->generatedTodaysWinningRedNumbers}) {
    ASSERT_EQ(list->size(), 1u);
    EXPECT_GE(list->front(), 1);
    EXPECT_LE(list->front(), 25);
  }
}

TEST_F(GameplayDataTest, DrawnNumbersAppendTheServersDrawInOrder) {
  Build();
  // Numbers of an earlier draw stay: the draw is appended, not swapped in.
  game->drawnBlackNumbers = {8, 60};
  game->drawnRedNumbers = {11};
  holder->drawBlackNumbers = {3, 1, 4, 15, 9};
  holder->drawRedNumbers = {2};
  // Only the two draw lists set above are needed, so the test does not settle the screen or script
  // a draw.
  game->GetDrawnNumbers();
  EXPECT_EQ(game->drawnBlackNumbers, (std::vector<std::int32_t>{8, 60, 3, 1, 4, 15, 9}));
  EXPECT_EQ(game->drawnRedNumbers, (std::vector<std::int32_t>{11, 2}));
}

// One scripted jackpot reply and the amount it should leave behind; "(absent)" stands for no
// amount at all, as distinct from an empty one.
struct JackpotCase {
  const char* name;
  int status;
  const char* body;
  const char* jackpot100;
};

class JackpotTest : public GameplayDataTest, public ::testing::WithParamInterface<JackpotCase> {};

// The overlay must come down after a refusal or a server error as well, or the player would be
// left behind it.
TEST_P(JackpotTest, TheOverlayComesDownWhateverTheAnswer) {
  const JackpotCase& c = GetParam();
  server.Answer(kJackpotPath, c.body, c.status);
  Build();
  Settle();
  EXPECT_EQ(server.CountOf(kJackpotPath), 1) << "the screen asks once when it is created";
  EXPECT_FALSE(overlay->ActiveSelf());
  EXPECT_TRUE(Log().Contains("GOT JACKPOT"));
  EXPECT_EQ(api::GetTodayJackpot::jackpot100Amount.value_or("(absent)"), c.jackpot100);
  // An absent amount shows as an empty label, so the "(absent)" marker is mapped to an empty
  // string before the comparison.
  EXPECT_EQ(game->jackpot20AmountText->text, std::string(c.jackpot100) == "(absent)" ? "" : c.jackpot100)
      << "the 100-price jackpot shows on the label named 20";
}

// Covers a good reply, a refusal that still comes with HTTP status 200, and a server error with no
// body; the last two must both leave the amount unset.
INSTANTIATE_TEST_SUITE_P(
    Answers, JackpotTest,
    ::testing::Values(
        JackpotCase{
            "ok", 200,
            R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"25000"},"Coin500":{"JackpotAmount":"90000"}}})",
            "25000"},
        JackpotCase{"refused", 200, R"({"Status":"Error"})", "(absent)"},
        JackpotCase{"serverError", 500, "", "(absent)"}),
    [](const ::testing::TestParamInfo<JackpotCase>& param) { return std::string(param.param.name); });

TEST_F(GameplayDataTest, TheJackpotAnswerLeavesAnotherCallsOverlayUp) {
  // As after a guest sign-in: the guest chain still holds the overlay when the jackpots arrive.
  server.Answer(kJackpotPath, R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"1"},"Coin500":{"JackpotAmount":"5"}}})");
  Build();
  // A second holder beside the jackpot request: the overlay goes down only when the last hold is
  // released.
  auto chain = core::LoadingOverlay::Hold();
  game->GetJackpotAmount();
  Settle();
  // One request comes from building the screen and one from the explicit call above.
  EXPECT_EQ(server.CountOf(kJackpotPath), 2);
  EXPECT_TRUE(overlay->ActiveSelf());
  // The jackpot reply has already let go of its hold, so this is the last one and the overlay
  // drops at once.
  chain.Release();
  EXPECT_FALSE(overlay->ActiveSelf());
}

}  // namespace
