// The main screen built in this process on the virtual clock (so the sanitizers see the shell):
// the tree binds, the first frame routes, the local checks hold, the state marker selects.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "engage/QuickFirebaseMessaging.h"
#include "engage/QuickPingPong.h"
#include "engine/ui/FontMaterials.h"
#include "engine/ui/Label.h"
#include "numberdraw/GameplayManager.h"
#include "quiz/QuizManager.h"
#include "screens/GameRooms.h"
#include "screens/StateList.h"
#include "screens/tests/MainScreenFixture.h"
#include "server/game/QuestionBank.h"
#include "shell/UIManager.h"
#include "testkit/Until.h"

namespace {

// Drives the main screen inside the test's own process by setting widgets, calling the manager's
// handlers and moving frames or virtual seconds forward through the engine. SetUp prepares the
// base fixture, registers the login answer and then builds the screen, so a test starts from a
// screen that has already been put together. Answers a test adds itself therefore have to be in
// place before the click or call that sends the request. Results are read from the widgets, the
// shared data object and the server's request counts. The derived live fixture changes how
// transfers are waited for, so a test can look at the screen between two answers.
class MainScreenTest : public screens::testing::MainScreenFixture {
protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // Only a successful login answer leads on to the OTP panel, so it is registered for the
        // whole fixture and before Build; tests that expect no request count calls to this same
        // path.
        server.Answer("/admin/api/user/Login", R"({"Status":"OK","Result":{"UserId":7,"Token":"t7"}})");
        Build();
    }
};

TEST_F(MainScreenTest, FirstFramesShowTheSignInFormWithEveryMessage) {
    EXPECT_TRUE(PanelIn(ui->userPanel));
    EXPECT_FALSE(PanelIn(ui->gameTypePanel));
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    // Messages are addressed by number, both when shown and when read back, so the list bound from
    // the tree has to be exactly as long as the constant.
    EXPECT_EQ(ui->errorMessagesList.size(), static_cast<std::size_t>(core::kErrorMessageCount));
    EXPECT_EQ(ui->gamesTypeButtons.size(), 3u);
    EXPECT_EQ(data.gameStage, core::QuickData::Stage::signIn);
    // ShownMessage gives -1 while no notice is up; 0 is a real message, the one for a number of
    // wrong length.
    EXPECT_EQ(ShownMessage(), -1);
}

TEST_F(MainScreenTest, ShortNumberShowsItsMessageAndAsksNothing) {
    ui->mobileNoInputField->SetText("12345");
    ui->requestOtpButton->Click();
    // Two frames are enough because the refusal is decided locally and waits for no answer.
    engine->Step(2);
    EXPECT_EQ(ShownMessage(), 0);
    EXPECT_TRUE(ui->errorPopupAnim->IsInState("PopUpShown"));
    EXPECT_EQ(server.CountOf("/admin/api/user/Login"), 0);
    // A second message while the popup shows only swaps the text.
    ui->ShowErrorPoup(7);
    EXPECT_EQ(ShownMessage(), 7);
    // The one trigger is from the first message. A second one here would mean that the popup
    // animation was started again instead of just taking the new text.
    EXPECT_EQ(ui->errorPopupAnim->firedTriggers.size(), 1u);
    // The notice leaves by itself.
    engine->Advance(3.5);
    EXPECT_TRUE(ui->errorPopupAnim->IsInState("PopUpIdle"));
    EXPECT_EQ(ShownMessage(), -1);
}

TEST_F(MainScreenTest, SignInOpensTheOtpPanelWithItsCountdown) {
    ui->mobileNoInputField->SetText("9876543210");
    ui->requestOtpButton->Click();
    EXPECT_TRUE(ui->loadingPanel->ActiveSelf());
    // Stepping one frame at a time catches the first text the countdown shows. The limit of 20
    // frames ends the loop when the login answer does not arrive, and the comparison below then
    // fails on an empty text.
    for (int frame = 0; frame < 20 && ui->otpTimer->text.empty(); ++frame) engine->Step(1);
    // The first figure is 89 seconds. The one second for the panel and the 90 further down add up
    // to 91, which carries the countdown past its end.
    EXPECT_EQ(ui->otpTimer->text, "01:29");
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    EXPECT_EQ(ui->userMobNoLabel->text, "9876543210");
    engine->Advance(1);
    EXPECT_TRUE(PanelIn(ui->OTPPanel));
    EXPECT_FALSE(ui->resendOTPButton->interactable);
    engine->Advance(90);
    EXPECT_TRUE(ui->resendOTPButton->interactable);
    // Written as "not above zero" so that a timer which stops at zero and one which overshoots a
    // little below it both pass.
    EXPECT_FALSE(ui->otpExpireTimer > 0);
}

TEST_F(MainScreenTest, EachStateIsSelectedWhenScrolledOntoTheMarker) {
    ui->OnStateButton();
    engine->Step(1);
    // The first, a middle and the last state: the two ends are where a wrong step between items
    // would show, and taking the last index from the size keeps it valid when the list changes.
    for (std::size_t i : {std::size_t{0}, std::size_t{13}, screens::kIndianStates.size() - 1}) {
        ui->statesListObject->SetNormalizedPosition(engine::Vec2{0, screens::StateScrollPosition(i)});
        engine->Step(1);
        EXPECT_EQ(ui->stateText->text, screens::kIndianStates[i]);
    }
    // A drag that ends between two items settles on the nearer one.
    ui->statesListObject->SetNormalizedPosition(
        engine::Vec2{0, 0.7f * screens::StateScrollPosition(3) + 0.3f * screens::StateScrollPosition(4)});
    engine->Advance(1);
    EXPECT_EQ(ui->stateText->text, screens::kIndianStates[3]);
    // The list itself has to move onto the item. Checking the text alone would also pass if the
    // list stayed 30 percent of the way towards item 4.
    EXPECT_FLOAT_EQ(ui->statesListObject->NormalizedPosition().y, screens::StateScrollPosition(3));
    ui->OnStateSelectResponse(true);
    EXPECT_FALSE(ui->statesListObject->gameObject->ActiveSelf());
    EXPECT_TRUE(ui->stateText->gameObject->ActiveSelf());
}

class MainScreenLiveTest : public MainScreenTest {
protected:
    // With transfers not waited for, frames go on while an answer is still on its way, which is
    // the moment the test below has to observe.
    bool WaitForTransfers() const override { return false; }

    // Steps single frames until the condition holds and hands back whether it was reached. Callers
    // assert the result, so a wait that gives up fails the test there instead of at a later, less
    // clear check.
    bool StepUntil(const std::function<bool()>& done) {
        return testkit::StepUntil(done, [this] { engine->Step(1); });
    }
};

TEST_F(MainScreenLiveTest, HomeIsCoveredUntilEveryCheckOfTheArrivalHasAnswered) {
    server.AnswerPrefix("/admin/api/Transaction/GetMyCoinTransactions/",
                        R"({"Status":"OK","Result":{"TotalAmount":"1500"}})");
    server.Answer(
        "/admin/api/Transaction/GetMyCoins",
        R"({"Status":"OK","Result":{"TotalCoin":"1500","Winning":"200","LastMonthWinning":"0","CoinList":[]}})");
    // The 700 ms delay keeps the winners behind the other answers and so opens the gap in which
    // the overlay is examined.
    server.AnswerInTurn("/admin/api/Transaction/GetWinner",
                        {{200, R"({"Status":"OK","Results":[{"UserName":"ravi","Amount":"900"}]})", "application/json",
                          std::chrono::milliseconds(700)}});
    // The stored sign-in has to be there before PlayNow, which takes the route for a signed-in
    // player from it.
    Prefs().SetInt("IsLoggedIn", 1);
    Prefs().SetString("userId", "7");
    ui->PlayNow();

    // The joining-bonus check has answered; the winners check is still on its way.
    ASSERT_TRUE(StepUntil([&] { return ui->gameplayManager->prizeAmountText->text == "200"; }));
    // Guards the next check: had the winners arrived already, a lowered overlay would be correct
    // and the test would prove nothing.
    EXPECT_NE(ui->gameplayManager->winnerNameText->text, "ravi");
    EXPECT_TRUE(ui->loadingPanel->ActiveSelf()) << "home was uncovered while the winners were still asked";
    ASSERT_TRUE(StepUntil([&] { return ui->gameplayManager->winnerNameText->text == "ravi"; }));
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
}

}  // namespace

// The quiz's built-in questions are questions of the game server's own bank, with the same right
// options, so a quiz played on them without the server's questions is judged like any other.
TEST_F(MainScreenTest, TheBuiltInQuizIsQuestionsOfTheGameServersBank) {
    ASSERT_NE(ui->quizManager, nullptr);
    const QuizManager& quiz = *ui->quizManager;
    {
        // Three quiz panels are checked further down, so fewer than three built-in questions could
        // not fill them with different ones.
        ASSERT_GE(quiz.questionsList.size(), 3u);
        // The lists run in parallel: index i names the same question in the texts, the ids, the
        // options and the right answers.
        ASSERT_EQ(quiz.questionIdsList.size(), quiz.questionsList.size());
        for (std::size_t i = 0; i < quiz.questionsList.size(); ++i) {
            const vserver::Question* found = nullptr;
            for (const vserver::Question& q : vserver::QuestionBank::All()) {
                // The bank holds numeric ids and the quiz holds them as text, so the bank's id is
                // converted for the comparison.
                if (std::to_string(q.id) == quiz.questionIdsList[i]) found = &q;
            }
            ASSERT_NE(found, nullptr) << quiz.questionIdsList[i];
            EXPECT_EQ(found->name, quiz.questionsList[i]);
            EXPECT_EQ(found->options[0], quiz.options0List[i]);
            EXPECT_EQ(found->options[1], quiz.options1List[i]);
            EXPECT_EQ(found->options[2], quiz.options2List[i]);
            // The bank counts its right answer from 1 and the quiz from 0, so a bank answer of 3
            // matches index 2 here.
            EXPECT_EQ(found->answer - 1, quiz.correctOptionIndexList[i]);
        }
        // This server has no questions: each panel holds a bank question with its right option.
        for (std::size_t q = 0; q < 3; ++q) {
            const auto at =
                std::find(quiz.questionsList.begin(), quiz.questionsList.end(), quiz.quizModels[q].question->text);
            ASSERT_NE(at, quiz.questionsList.end()) << quiz.quizModels[q].question->text;
            // A panel may hold any of the built-in questions, so the question is found by its text
            // and its offset in that list picks the expected right option.
            EXPECT_EQ(quiz.quizModels[q].correctOptionIndex,
                      quiz.correctOptionIndexList[static_cast<std::size_t>(at - quiz.questionsList.begin())]);
        }
    }
}

TEST_F(MainScreenTest, HighlightPulsesSitOnTheirObjectsAndThePushQuestionIsBound) {
    engine::GameObject& root = engine->MainScreen().Root();
    for (const std::string& name : screens::PulsingObjects()) {
        engine::GameObject* o = root.FindDescendant(name);
        // Asserted before the component is asked for, since a name missing from the tree would
        // otherwise be a null dereference. The name is printed because the loop covers many
        // objects.
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->GetComponent<QuickPingPong>(), nullptr) << name;
    }
    const auto glow = engine::FontMaterials::Shared(screens::kJackpotFontAsset);
    for (const std::string& name : screens::GlowingLabels()) {
        engine::GameObject* o = root.FindDescendant(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->GetComponent<engine::Label>()->material, glow) << name;
    }
    auto* push = root.GetComponentInChildren<QuickFirebaseMessaging>(true);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->topic, "TestTopic");
    EXPECT_NE(push->permissionAllowButton, nullptr);
    EXPECT_NE(push->permissionLaterButton, nullptr);
}
