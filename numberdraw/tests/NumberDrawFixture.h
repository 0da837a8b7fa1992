#pragma once

// The main screen of the shared fixture with the number-draw game's controllers at hand and the
// game's answers scripted.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/API.h"
#include "api/records/GetMyTransactions.h"
#include "core/SoundManager.h"
#include "core/UserDetails.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/services/PreferenceStore.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/HowToPlayManager.h"
#include "quiz/QuizManager.h"
#include "screens/tests/MainScreenFixture.h"
#include "shell/UIManager.h"

namespace numberdraw_test {

inline const std::string kSeen = "/admin/api/WinningNumber/GetSeenWinningNumber";
inline const std::string kJackpot = "/admin/api/jackpot/GetTodayJackpot";
inline const std::string kDraw = "/admin/api/UserNumber/GetUserNumber";
inline const std::string kSaveBlind = "/admin/api/UserNumber/SaveUserNumber";
inline const std::string kCoins = "/admin/api/Transaction/AddCoinTransaction";
inline const std::string kSubmitQuiz = "/admin/api/UserNumber/SubmitQuiz";
inline const std::string kMyCoins = "/admin/api/Transaction/GetMyCoins";

inline std::string Draw(const std::string& b1, const std::string& b2, const std::string& b3, const std::string& b4,
                        const std::string& b5, const std::string& r1) {
    return R"({"Status":"OK","Result":{"UserNumberId":501,"B1":)" + b1 + R"(,"B2":)" + b2 + R"(,"B3":)" + b3 +
           R"(,"B4":)" + b4 + R"(,"B5":)" + b5 + R"(,"R1":)" + r1 + "}}";
}

class NumberDrawScreen : public screens::testing::MainScreenFixture {
protected:
    using Price = core::QuickData::GameplayPrice;
    using Type = core::QuickData::GameplayType;
    using Turn = core::QuickData::GameplayTurn;

    void SetUp() override {
        MainScreenFixture::SetUp();
        server.Answer(kSeen, R"({"Status":"OK","Result":{"B1":8,"B2":15,"B3":22,"B4":50,"B5":61,"R1":9}})");
        server.Answer(
            kJackpot,
            R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"50000"},"Coin500":{"JackpotAmount":"500000"}}})");
        server.Answer(kDraw, Draw("3", "8", "15", "22", "40", "7"));
        server.Answer(kCoins, R"({"Status":"OK","Result":{"TotalAmount":"900","CoinTransactionId":1}})");
        server.Answer(kSaveBlind, R"({"Status":"OK","Result":{"UserNumberId":777}})");
        server.Answer(kSubmitQuiz, R"({"Status":"OK","Result":{"userNumber":{"AmountWon":350,"GameCategory":1}}})");
    }

    // Builds the screen as player 42 of the number-draw game, signed in; `before` runs on the
    // preference store before the first frame.
    void Build(const std::function<void(engine::PreferenceStore&)>& before = {}) {
        reports = 0;
        ASSERT_NO_FATAL_FAILURE(MainScreenFixture::Build([&](engine::PreferenceStore& prefs) {
            prefs.SetString("userId", "42");
            prefs.SetString("token", "session-42");
            prefs.SetInt("GameType", 0);
            if (before) before(prefs);
        }));
        Bind();
        engine->Advance(1);
        api::GetMyTransactions::totalCoin = "1500";
    }

    // The controllers of the live screen (again after a reload).
    void Bind() {
        ui = UIManager::instance;
        ASSERT_NE(ui, nullptr);
        game = ui->gameplayManager;
        settingsPanel = ui->gameplaySetingManager;
        holder = game->gameplayDataManager;
        quiz = ui->quizManager;
        // The quiz is not played in these tests (they call what it calls), so its report, which
        // sends the answers given, stands in as a bare submission; the tests count the reports.
        game->reportQuiz = [this](GameplayManager::QuizReport& into) { return BareReport(into); };
    }

    engine::Task BareReport(GameplayManager::QuizReport& into) {
        ++reports;
        const api::call::Text id = "1", question = "q", answer = "a";
        into = co_await api::call::SetQuizPlayed(id, question, answer, quiz->isQuizSuccess);
    }

    // The three choices of the settings panel, pressed as a player would.
    void Choose(Price price, Type type, Turn turn) {
        game->OnMainPlayButton();
        const int priceIndex = static_cast<int>(price) - 1;
        settingsPanel->priceButtons[static_cast<std::size_t>(priceIndex)]->Click();
        settingsPanel->typeButtons[type == Type::Seen ? 0 : 1]->Click();
        const std::size_t turnIndex = turn == Turn::MultiClick ? 0 : turn == Turn::SingleClick ? 1 : 2;
        settingsPanel->turnButtons[turnIndex]->Click();
        engine->Advance(0.5);
    }

    // Enter quiz: the draw request and the coin check; the quiz panel slides in when both pass.
    void EnterQuiz() {
        settingsPanel->enterQuizButton->Click();
        Settle();
    }

    // What the quiz does when it is passed.
    void PassQuiz() {
        quiz->isQuizSuccess = true;
        game->OnContinueGame();
        Settle();
    }

    // Each frame waits for the transfers in flight, so a second covers any round trip here.
    void Settle(double seconds = 1.0) { engine->Advance(seconds); }

    // How many copies of the sound template `name` have played so far.
    int Played(const std::string& name) const {
        auto& audio = dynamic_cast<engine::HeadlessAudio&>(engine->Audio());
        int count = 0;
        for (const std::string& sound : audio.Sounds()) count += sound.rfind(name, 0) == 0 ? 1 : 0;
        return count;
    }

    GameplayManager* game = nullptr;
    GameplaySetingManager* settingsPanel = nullptr;
    GameplayDataManager* holder = nullptr;
    QuizManager* quiz = nullptr;
    int reports = 0;
};

}  // namespace numberdraw_test
