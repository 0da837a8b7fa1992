#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/Calls.h"
#include "api/records/RowMap.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "quiz/QuizModel.h"

namespace core {
struct QuickData;
class SoundManager;
}  // namespace core
namespace i18n {
class I18N;
}  // namespace i18n

// The timed quiz in front of number picking: three questions, each with its own countdown; two
// right answers pass. The game above is reached only through the callbacks the screen builder
// connects, so this room never includes the number-draw room.
class QuizManager : public engine::Behaviour {
public:
    using QuestionTable = std::map<int, std::map<std::string, std::string>>;

    core::QuickData* data = nullptr;
    core::SoundManager* soundManager = nullptr;
    i18n::I18N* languageManager = nullptr;
    // Fonts for Latin and Krutidev text.
    std::string enFontAsset;
    std::string hiFontAsset;

    engine::GameObject* quizPanel = nullptr;
    std::vector<engine::GameObject*> quizQuestionsPanel;
    std::vector<engine::Label*> quizTimers;
    // The number-draw settings panel, which a failed quiz jumps out of the way.
    engine::GameObject* settingPanel = nullptr;
    // Button pictures of a wrongly chosen option and of the right one.
    std::string wrongSprite;
    std::string rightSprite;

    // The single-question view the built-in fallback writes into.
    engine::Label* question = nullptr;
    std::vector<engine::Label*> options;

    // The built-in question bank, parallel lists authored with the screen. The identifiers are the
    // same questions' identifiers in the game server's bank, so a quiz played on them can be judged.
    std::vector<std::string> questionsList;
    std::vector<std::string> options0List;
    std::vector<std::string> options1List;
    std::vector<std::string> options2List;
    std::vector<std::int32_t> correctOptionIndexList;
    std::vector<std::string> questionIdsList;
    int randomQuestionIndex = 0;

    std::vector<QuizModel> quizModels;
    bool isQuizSuccess = false;
    QuestionTable quizDict;
    engine::GameObject* quizOnSoundObject = nullptr;
    std::vector<engine::TaskHandle> quizCountdownTasks;

    // The game's side: connected by the screen builder.
    std::function<void()> onContinueGame;
    std::function<void()> onWrongAnswer;
    std::function<void()> onRightAnswer;

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<QuizManager>& Fields();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GetQuizQuestionFromServer();
    void SetLocalQuizQuestion();
    void OnQuizDelegate(const api::RowMap& delegateDict);
    void QuizLanguageConverstion();
    void StartQuiz(int quizIndex, float startDelay);
    void OnOptionClick(engine::Button& btn);
    void EndTimer(int quizIndex);
    void CheckQuizResponse(int quizIndex);
    // Sends this quiz's answers; the task ends when the server has answered, its outcome in
    // `into` (the number-draw game awaits it before it reads how the entry was settled).
    engine::Task ReportQuiz(api::Outcome<api::call::QuizPlayed>& into);
    // The same on its own, the outcome kept in lastReport.
    void SetQuizPlayedToServer();
    api::Outcome<api::call::QuizPlayed> lastReport;
    void RightAnswer();
    void WrongAnswer();
    // Puts built-in questions firstIndex, firstIndex + 1, … on the question panels with their right
    // options; what the layout authors, and what the fallback shows when the server sent none.
    void ShowBuiltInQuestions(int firstIndex);

    // True when the Hindi text holds one of the characters that mark a maths question.
    static bool IsMathsQuestion(const std::string& hindiText);
    // A number as the countdown labels show it.
    static std::string GeneralFormat(float value);
    // A number rounded to a whole one, halves away from zero, as the running countdown shows it.
    static std::string WholeFormat(float value);
    // The question an option button belongs to: the digit at position 6 of its name, or -1.
    static int QuestionIndexOf(const std::string& buttonName);

private:
    engine::Task FetchQuestions();
    engine::Task QuizTimer(int quizIndex, engine::Label* label, float length, float startDelay);
    engine::Task PlayQuizOnSound(float startDelay);
    engine::Task JudgeOnServer(int quizIndex, engine::Button* clicked, std::string answer);
    void MarkAnswer(int quizIndex, engine::Button* clicked, bool right, const std::string& answer);
    void PlaySound(engine::GameObject* soundObject);
    void StoreAttended(int quizIndex, const std::string& answer);
    bool FitsThePanels(const api::RowMap& table) const;
    void Fail();

    // The panels show the built-in bank, not the server's table: attended entries name those.
    bool builtInOnPanels_ = false;
    std::vector<int> builtInOnPanel_;
    // The quiz-on sound removes itself when its clip ends; through this it tells a live controller,
    // so quizOnSoundObject never names a destroyed object.
    std::shared_ptr<QuizManager*> self_ = std::make_shared<QuizManager*>(this);
};
