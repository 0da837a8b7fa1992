// The number-draw game in the real window under a private Xvfb, against the local game server:
// the settings panel, the touchpad mid-pick, the dice in flight and the win, loss and Blind end
// panels, in English and in Hindi, played with real SDL clicks. The server's fixed numbers decide
// each game. With VANDREL_SCREENS_OUT set, the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/QuizKey.h"
#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

// The list shares 8, 15 and 22 with kWinningDraw and nothing with kLosingDraw.
const char* const kSeenNumbers = "8,15,22,50,61,9";
const char* const kWinningDraw = "3,8,15,22,40,7";
const char* const kLosingDraw = "1,2,3,4,5,6";

class NumberDrawScreensE2E : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    NumberDrawScreensE2E() : WindowFixtureOn("screens", false) {}

    void SetUp() override {
        WindowFixtureOn::SetUp();
        language_ = GetParam();
    }

    // A guest on a fresh phone, in the game area, in this run's language.
    void Launch(const char* playerNumbers) {
        client_.reset();
        server_ = std::make_unique<GameServerProcess>(
            FreshFolder("server"),
            std::vector<std::string>{"--seen-numbers", kSeenNumbers, "--player-numbers", playerNumbers});
        client_ =
            std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(), FreshFolder("log") / "vandrel.err");
        client_->Settle();
        if (language_ == "hi") Press("UIManager.languageButtons[1]");
        Press("UIManager.guestButton");
        Advance(3.5);
        client_->Settle();
        if (client_->OnScreen("UIManager.welcomeBonusPanel")) Press("UIManager.welcomeBonusClaimButton");
        client_->Settle();
        ASSERT_TRUE(client_->OnScreen("UIManager.gameLoadPanel"));
    }

    // A real click: SDL events at the target's centre, handled in the frames after.
    void Press(const std::string& target) {
        ASSERT_TRUE(client_->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":)" +
                                WindowClient::Quote(target) + "}]}"))
            << target;
        client_->Step(4);
    }

    // Counts 60 frames to the second and drops any fraction of a frame: 0.25 is 15 frames, 3.5 is
    // 210.
    void Advance(double seconds) { client_->Step(static_cast<int>(seconds * 60)); }

    void Shot(const std::string& name) {
        const auto png = out / (name + "_" + language_ + ".png");
        EXPECT_TRUE(client_->Screenshot(png)) << png;
        EXPECT_GT(std::filesystem::file_size(png), 10000u) << png;
    }

    void Choose(bool seen, int turn, const std::string& priceShot = {}) {
        Press("GameplayManager.mainPlayButton");
        Advance(0.6);
        Press("GameplaySetingManager.priceButtons[0]");
        Advance(0.6);
        if (!priceShot.empty()) Shot(priceShot);
        Press(seen ? "GameplaySetingManager.typeButtons[0]" : "GameplaySetingManager.typeButtons[1]");
        Advance(0.6);
        Press("GameplaySetingManager.turnButtons[" + std::to_string(turn) + "]");
        Advance(0.3);
    }

    // Every question answered right (or every one wrong), from the question table the client received.
    void PassQuiz(bool right = true) {
        Press("GameplaySetingManager.enterQuizButton");
        client_->Settle();
        for (int q = 0; q < 3; ++q) {
            const std::string page = "QuizManager.quizQuestionsPanel[" + std::to_string(q) + "]";
            for (int wait = 0; wait < 60 && !client_->OnScreen(page); ++wait) Advance(0.25);
            rapidjson::Document table = client_->Send(R"({"op":"record","name":"QuizDetails.questionsDict"})");
            // The English question names its row; a Hindi one is shown in Krutidev, so its row is
            // the question's own index.
            const std::string shown = client_->TextOf(page + "/Question" + std::to_string(q));
            const rapidjson::Value* pick = nullptr;
            if (table.HasMember("value") && table["value"].IsObject()) {
                const auto& rows = table["value"];
                for (auto it = rows.MemberBegin(); it != rows.MemberEnd(); ++it) {
                    const auto& row = it->value;
                    if (row.HasMember("QuestionName") && row["QuestionName"].IsString() &&
                        shown == row["QuestionName"].GetString()) {
                        pick = &row;
                    }
                }
                const std::string key = std::to_string(q);
                if (pick == nullptr && rows.HasMember(key.c_str())) pick = &rows[key.c_str()];
            }
            int answer = 0;
            if (pick != nullptr && pick->HasMember("QuestionId") && (*pick)["QuestionId"].IsString()) {
                answer = std::max(0, testkit::RightOption((*pick)["QuestionId"].GetString()));
            }
            if (!right) answer = (answer + 1) % 3;
            Press(page + "/Option" + std::to_string(q) + std::to_string(answer));
            Advance(1.5);
        }
        client_->Settle();
    }

    void AwaitEndPanel() {
        // Gives the panel up to 80 x 0.25 = 20 seconds of frames. Running out is not reported here
        // but by the ASSERT at the end.
        for (int wait = 0; wait < 80 && !client_->OnScreen("GameplayManager.endGamePanel"); ++wait) Advance(0.25);
        client_->Settle();
        Advance(2.5);
        ASSERT_TRUE(client_->OnScreen("GameplayManager.endGamePanel"));
    }

    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
    std::string language_;
};

TEST_P(NumberDrawScreensE2E, SeenWonWithTheDiceInFlight) {
    Launch(kWinningDraw);
    Choose(true, 1, "numberdraw_prizes");
    Shot("numberdraw_settings");
    PassQuiz();
    for (int press = 0; press < 5; ++press) Press("GameplayManager.singleClickBlackButton");
    Press("GameplayManager.singleClickRedButton");
    Advance(1.2);
    Shot("numberdraw_dice");
    AwaitEndPanel();
    EXPECT_TRUE(client_->Visible("GameplayManager.winResultPanel"));
    Shot("numberdraw_win");
}

TEST_P(NumberDrawScreensE2E, SeenLost) {
    Launch(kLosingDraw);
    Choose(true, 0);
    PassQuiz();
    Press("GameplayManager.multiClickBlackButton");
    Advance(2.6);
    Press("GameplayManager.multiClickRedButton");
    AwaitEndPanel();
    EXPECT_TRUE(client_->Visible("GameplayManager.lostResultPanel"));
    // The loss says how many of the player's numbers matched and what that pays.
    const std::string said = client_->TextOf("GameplayManager.lostMessages[0]");
    EXPECT_NE(said.find(language_ == "en" ? "of 5 matched: a win needs 3" : "5 में से"), std::string::npos) << said;
    Shot("numberdraw_loss");
}

TEST_P(NumberDrawScreensE2E, QuizFailedSaysSoWithoutACashbackLine) {
    Launch(kLosingDraw);
    Choose(true, 0);
    PassQuiz(false);
    AwaitEndPanel();
    EXPECT_TRUE(client_->Visible("GameplayManager.lostResultPanel"));
    EXPECT_TRUE(client_->Visible("GameplayManager.lostMessages[1]")) << "the failed quiz's own message";
    EXPECT_FALSE(client_->Visible("GameplayManager.lostMessages[0]"));
    EXPECT_FALSE(client_->Visible("GameplayManager.cashbackAmountText"));
    Shot("numberdraw_quiz_failed");
}

TEST_P(NumberDrawScreensE2E, BlindByTouchpad) {
    Launch(kWinningDraw);
    Choose(false, 2);
    PassQuiz();
    for (int n : {5, 17, 33}) Press("GameplayManager.balckDiceButtonsList[" + std::to_string(n - 1) + "]");
    Shot("numberdraw_touchpad");
    for (int n : {48, 68}) Press("GameplayManager.balckDiceButtonsList[" + std::to_string(n - 1) + "]");
    Press("GameplayManager.redDiceButtonsList[11]");
    // Go stands above the touchpad, clear of its top row.
    ASSERT_TRUE(client_->Visible("GameplayManager.numGoButton"));
    Shot("numberdraw_touchpad_go");
    Press("GameplayManager.numGoButton");
    AwaitEndPanel();
    EXPECT_TRUE(client_->Visible("GameplayManager.blindResultPanel"));
    // Today's Seen numbers decide nothing here: the panel names the draw that will.
    EXPECT_FALSE(client_->Visible("GameplayManager.endGamePanel/endTodaysTitle"));
    const std::string draw = client_->TextOf("GameplayManager.endGamePanel/blindDrawText");
    EXPECT_NE(draw.find(language_ == "en" ? "Settled by the Blind draw of " : "के ब्लाइंड ड्रॉ से तय होगा"),
              std::string::npos)
        << draw;
    EXPECT_NE(draw.find_first_of("0123456789"), std::string::npos) << "the draw's date: " << draw;
    EXPECT_EQ(draw.find("Translation missing"), std::string::npos) << draw;
    Shot("numberdraw_blind");
}

// The name function ends each test's name in its language, as in SeenLost/hi, instead of an index.
// GoogleTest needs these endings to be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Languages, NumberDrawScreensE2E, ::testing::Values("en", "hi"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace testkit
