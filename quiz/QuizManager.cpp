/*
 * Runs a timed quiz over a row of panels, from loading the questions to reporting the result.
 * Start fetches the questions, and OnQuizDelegate puts them on the panels or falls back to the
 * built-in bank. StartQuiz begins a countdown, which ends in OnOptionClick or EndTimer; both lead
 * to CheckQuizResponse, which opens the next question or decides the quiz. The right answers are
 * counted in the static api::QuizDetails, so the count must be updated before that decision.
 * StoreAttended collects each question and answer there until ReportQuiz sends them.
 */
#include "quiz/QuizManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "api/Calls.h"
#include "api/records/QuizDetails.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "core/SoundManager.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/Time.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Random.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelSlide.h"
#include "i18n/I18N.h"
#include "i18n/LanguageCode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

// Without a language manager there is no language at all. The panels are then not rewritten, and
// StoreAttended, which asks for English, takes the Hindi text.
std::optional<i18n::LanguageCode> CurrentLanguage(const i18n::I18N* manager) {
    return manager != nullptr ? std::optional<i18n::LanguageCode>(manager->gameLang()) : std::nullopt;
}

// "Answer" is left out because OnQuizDelegate shortens it to its last character instead of copying
// it.
const char* const kQuestionKeys[] = {"QuestionId", "QuestionName", "Option1", "Option2", "Option3"};
const char* const kHindiKeys[] = {"QuestionNameHindi", "Option1Hindi", "Option2Hindi", "Option3Hindi"};
const char* const kMathsKey = "IsMaths";
// This text is stored as the answer to a question that ran out of time and goes to the server in
// the report, so a change in spelling changes what the server receives.
constexpr const char* kNotAnswered = "Not Answred";
constexpr std::size_t kOptionsPerQuestion = 3;

// A missing key and a null value both come back as an empty string, so callers cannot tell them
// apart.
std::string RowText(const api::RowMap::mapped_type& row, const std::string& key) {
    auto it = row.find(key);
    return it == row.end() ? std::string{} : it->second.value_or(std::string{});
}

// The option number an "Answer" ends with, or 0 when its last character is not 1..3.
int AnswerDigit(const std::string& answer) {
    // Just the last character counts: "Option2" and "12" both give 2, while "4" and an empty text
    // give 0.
    return !answer.empty() && answer.back() >= '1' && answer.back() <= '3' ? answer.back() - '0' : 0;
}

// Checks without converting. The limit of nine digits means an accepted text, at most 999999999,
// also fits a 32-bit int.
bool ParseDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

engine::Label* OptionLabel(engine::Button* option) {
    return option != nullptr ? option->gameObject->GetComponentInChildren<engine::Label>() : nullptr;
}

engine::Image* OptionImage(engine::Button* option) {
    return option != nullptr ? option->gameObject->GetComponent<engine::Image>() : nullptr;
}

// Rides on the quiz-on sound's copy: the copy removes itself when its clip ends.
class QuizOnSoundWatch : public engine::Behaviour {
public:
    // Points to a shared cell that holds the manager's address, not to the manager itself. The
    // lock fails once the cell is gone, and a cell emptied by QuizManager::OnDestroy reads as
    // null, so a sound that outlasts the manager never touches it.
    std::weak_ptr<QuizManager*> owner;
    void OnDestroy() override {
        // The comparison matters when a later question has already started its own sound: the
        // older copy must not clear the newer pointer.
        if (auto live = owner.lock(); live && *live != nullptr && (*live)->quizOnSoundObject == gameObject) {
            (*live)->quizOnSoundObject = nullptr;
        }
    }
};

}  // namespace

const engine::FieldTable<QuizManager>& QuizManager::Fields() {
    static const engine::FieldTable<QuizManager> table =
        engine::FieldTable<QuizManager>()
            .Field("question", &QuizManager::question)
            .List("quizQuestionsPanel", &QuizManager::quizQuestionsPanel, "quizQuestionsPanel")
            .List("quizTimers", &QuizManager::quizTimers)
            .List("options", &QuizManager::options, "options")
            .Ref("quizPanel", &QuizManager::quizPanel);
    return table;
}

bool QuizManager::IsMathsQuestion(const std::string& hindiText) {
    // The operator set, byte for byte: "+" is deliberately not in it.
    static const std::regex maths(R"(([<>\-*\\\/\=|])+)");
    // One operator anywhere is enough. "5 + 3" is not taken for maths, but "5 + 3 = ?" is, because
    // of the equals sign; a hyphen in an ordinary sentence counts as well. Maths questions keep
    // their text unconverted and use the English font.
    return std::regex_search(hindiText, maths);
}

std::string QuizManager::GeneralFormat(float value) {
    // Shortest text that reads back as the same float: 10 shows "10", 7.5 shows "7.5".
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::string{};
}

// Rounds halves away from zero: 9.5 shows "10", 9.4 shows "9" and 0.4 shows "0".
std::string QuizManager::WholeFormat(float value) { return std::to_string(static_cast<long long>(std::round(value))); }

// Reads the question number from the seventh character of the button's name: "option2b" gives 2. A
// single digit is read, so questions 0 to 9 can be named; a shorter name or another character
// gives -1.
int QuizManager::QuestionIndexOf(const std::string& buttonName) {
    return buttonName.size() > 6 && buttonName[6] >= '0' && buttonName[6] <= '9' ? buttonName[6] - '0' : -1;
}

// Answers left from an earlier quiz are dropped first, as the report is built from whatever this
// table holds. The timers show the full length until their countdown begins.
void QuizManager::Start() {
    api::QuizDetails::attendedQuizDict.clear();
    GetQuizQuestionFromServer();
    for (QuizModel& model : quizModels) {
        for (engine::Button* option : model.options) {
            option->onClick += [this, option] { OnOptionClick(*option); };
        }
    }
    const std::string length = GeneralFormat(data != nullptr ? data->quizDuration : 0.0f);
    for (engine::Label* timer : quizTimers) {
        timer->text = length;
    }
}

// Empties the cell shared with the sound watchers, so they see that the manager is gone even while
// the cell still exists.
void QuizManager::OnDestroy() { *self_ = nullptr; }

void QuizManager::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Space)) {
        GetQuizQuestionFromServer();
    }
}

// Also run again when Space is pressed. A good answer replaces the questions on the panels, while
// a failed fetch leaves real ones in place.
void QuizManager::GetQuizQuestionFromServer() { StartTask(FetchQuestions(), "GetQuizQuestions"); }

engine::Task QuizManager::FetchQuestions() {
    auto outcome = co_await api::call::GetQuizQuestions();
    if (!outcome) {
        SetLocalQuizQuestion();
        co_return;
    }
    OnQuizDelegate(api::QuizDetails::questionsDict);
}

// Fills the single question view from a random bank entry, and the panels too when they hold no
// real questions. The bank is a set of parallel lists, so each has to be at least as long as
// questionsList for one index to be valid in all of them.
void QuizManager::SetLocalQuizQuestion() {
    const std::size_t count = questionsList.size();
    if (count == 0 || options0List.size() < count || options1List.size() < count || options2List.size() < count ||
        correctOptionIndexList.size() < count) {
        Services().log->Warning("Built-in quiz bank is empty or uneven; no question shown");
        return;
    }
    // The result indexes the lists directly, so the upper bound has to be exclusive: with 5
    // questions the index must lie between 0 and 4.
    randomQuestionIndex = Services().random->Range(0, static_cast<int>(count));
    const auto at = static_cast<std::size_t>(randomQuestionIndex);
    if (question != nullptr) {
        question->text = questionsList[at];
    }
    const std::string* texts[] = {&options0List[at], &options1List[at], &options2List[at]};
    for (std::size_t i = 0; i < options.size() && i < kOptionsPerQuestion; ++i) {
        options[i]->text = *texts[i];
    }
    // Real questions already on the panels stay: a later failed fetch does not take them away.
    if (quizDict.empty()) {
        ShowBuiltInQuestions(randomQuestionIndex);
    }
}

void QuizManager::ShowBuiltInQuestions(int firstIndex) {
    const std::size_t count = std::min({questionsList.size(), options0List.size(), options1List.size(),
                                        options2List.size(), correctOptionIndexList.size()});
    if (count == 0 || firstIndex < 0) {
        return;
    }
    // Consecutive bank entries, so the fallback's single view shows the first panel's question.
    builtInOnPanel_.clear();
    for (std::size_t q = 0; q < quizModels.size(); ++q) {
        // Wraps around at the end of the bank: with 5 entries, a first index of 4 and three
        // panels, the panels get entries 4, 0 and 1. With fewer entries than panels, questions
        // repeat.
        const std::size_t at = (static_cast<std::size_t>(firstIndex) + q) % count;
        // Remembers which bank entry each panel shows, so StoreAttended can report that question
        // and its identifier.
        builtInOnPanel_.push_back(static_cast<int>(at));
        QuizModel& model = quizModels[q];
        if (model.question != nullptr) {
            model.question->font = enFontAsset;
            model.question->text = questionsList[at];
        }
        const std::string* texts[] = {&options0List[at], &options1List[at], &options2List[at]};
        for (std::size_t o = 0; o < model.options.size() && o < kOptionsPerQuestion; ++o) {
            if (engine::Label* label = OptionLabel(model.options[o])) {
                label->font = enFontAsset;
                label->text = *texts[o];
            }
        }
        const int correct = correctOptionIndexList[at];
        // An index outside the options becomes -1, which matches no button: nothing is revealed as
        // right and any choice counts as wrong.
        model.correctOptionIndex = correct >= 0 && correct < static_cast<int>(kOptionsPerQuestion) ? correct : -1;
        model.judgedByServer = false;
    }
    builtInOnPanels_ = true;
}

// Accepts a table whole or not at all, because the panels and the countdowns go by index. It needs
// exactly one row per panel, under the keys 0 to n - 1.
bool QuizManager::FitsThePanels(const api::RowMap& table) const {
    if (table.size() != quizModels.size()) {
        Services().log->Warning("Quiz questions refused: " + std::to_string(table.size()) + " questions for " +
                                std::to_string(quizModels.size()) + " panels; the built-in questions are used");
        return false;
    }
    // No answer in any row: the server keeps the key and judges each answer by the question's
    // identifier. A table with the key for some questions only is refused.
    std::size_t keyless = 0;
    for (const auto& [index, row] : table) keyless += RowText(row, "Answer").empty() ? 1 : 0;
    // With three questions, three empty answers mean the server judges, and each row then needs a
    // numeric QuestionId. One empty answer out of three keeps this false, and that row fails the
    // check for an option number.
    const bool judgedByServer = keyless == table.size();
    for (std::size_t i = 0; i < quizModels.size(); ++i) {
        auto row = table.find(static_cast<int>(i));
        const bool usable = row != table.end() && (judgedByServer ? ParseDigits(RowText(row->second, "QuestionId"))
                                                                  : AnswerDigit(RowText(row->second, "Answer")) != 0);
        if (!usable) {
            Services().log->Warning("Quiz questions refused: question " + std::to_string(i) +
                                    " is missing or names no option 1 to 3; the built-in questions are used");
            return false;
        }
    }
    return true;
}

void QuizManager::OnQuizDelegate(const api::RowMap& delegateDict) {
    if (!FitsThePanels(delegateDict)) {
        // Emptied before the fallback, since SetLocalQuizQuestion leaves the panels alone while
        // this table has entries.
        quizDict.clear();
        SetLocalQuizQuestion();
        return;
    }
    quizDict.clear();
    for (int i = 0; i < static_cast<int>(delegateDict.size()); ++i) {
        // Cannot throw: FitsThePanels has already found a row under each index from 0 up.
        const auto& row = delegateDict.at(i);
        std::map<std::string, std::string> entry;
        // Decided once, from the Hindi question, and applied to its options too, so a question and
        // its options share one font.
        const bool maths = IsMathsQuestion(RowText(row, "QuestionNameHindi"));
        for (const char* key : kQuestionKeys) {
            entry[key] = RowText(row, key);
        }
        const std::string answer = RowText(row, "Answer");
        entry["Answer"] = answer.empty() ? std::string{} : answer.substr(answer.size() - 1);
        for (const char* key : kHindiKeys) {
            const std::string text = RowText(row, key);
            // Kruti Dev fonts draw Hindi letters at plain character codes, so converted text is
            // readable in the Hindi font alone. Maths text stays as it came, since its operators
            // would turn into other signs.
            entry[key] = maths ? text : i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(text);
        }
        entry[kMathsKey] = maths ? "True" : "False";
        quizDict[i] = std::move(entry);
    }
    builtInOnPanels_ = false;
    QuizLanguageConverstion();
}

// Writes the stored questions to the panels in the current language. It reads quizDict and leaves
// the texts there as they are, so it can run again after a change of language without another
// fetch. In any language but English and Hindi the panels stay untouched.
void QuizManager::QuizLanguageConverstion() {
    const auto language = CurrentLanguage(languageManager);
    const bool english = language == i18n::LanguageCode::EN;
    const bool hindi = language == i18n::LanguageCode::HI;
    if (!english && !hindi) {
        return;
    }
    for (auto& [index, entry] : quizDict) {
        if (index < 0 || index >= static_cast<int>(quizModels.size())) {
            continue;
        }
        QuizModel& model = quizModels[static_cast<std::size_t>(index)];
        const bool maths = entry[kMathsKey] == "True";
        // Text and font must be chosen together: Hindi that was converted needs the Hindi font,
        // while maths text was not and takes the English one.
        const std::string& font = (english || maths) ? enFontAsset : hiFontAsset;
        const char* questionKey = english ? "QuestionName" : "QuestionNameHindi";
        const char* optionKeys[] = {english ? "Option1" : "Option1Hindi", english ? "Option2" : "Option2Hindi",
                                    english ? "Option3" : "Option3Hindi"};
        if (model.question != nullptr) {
            model.question->font = font;
            model.question->text = entry[questionKey];
        }
        for (std::size_t o = 0; o < model.options.size() && o < kOptionsPerQuestion; ++o) {
            if (engine::Label* label = OptionLabel(model.options[o])) {
                label->font = font;
                label->text = entry[optionKeys[o]];
            }
        }
        // An answer that is not 1..3 would point past the options; it reveals no option instead.
        model.correctOptionIndex = AnswerDigit(entry["Answer"]) - 1;
        // FitsThePanels lets through a table with all answers or with none, so after a fetch all
        // the panels are judged in the same way.
        model.judgedByServer = entry["Answer"].empty();
    }
}

// Starts the countdown and the opening sound of one question, both after the same delay so that
// they begin together. The question needs a timer label as well as a panel; otherwise an error is
// logged and nothing starts.
void QuizManager::StartQuiz(int quizIndex, float startDelay) {
    if (quizIndex < 0 || quizIndex >= static_cast<int>(quizTimers.size()) ||
        quizIndex >= static_cast<int>(quizModels.size())) {
        Services().log->Error("Quiz question " + std::to_string(quizIndex) + " has no panel; not started");
        return;
    }
    if (quizIndex == 0) {
        // A quiz left before its decision must not lend its right answers to this one.
        api::QuizDetails::noOfRightAnswer = 0;
    }
    const float length = data != nullptr ? data->quizDuration : 0.0f;
    engine::Label* label = quizTimers[static_cast<std::size_t>(quizIndex)];
    // Entry i stays question i's countdown even if a question is started twice.
    const auto slot = static_cast<std::size_t>(quizIndex);
    if (quizCountdownTasks.size() <= slot) {
        quizCountdownTasks.resize(slot + 1);
    }
    // Without this, starting a question twice would leave two countdowns writing to one label, and
    // each would end the question.
    quizCountdownTasks[slot].Stop();
    quizCountdownTasks[slot] = StartTask(QuizTimer(quizIndex, label, length, startDelay), "QuizTimer");
    StartTask(PlayQuizOnSound(startDelay), "PlayQuizOnSound");
}

engine::Task QuizManager::PlayQuizOnSound(float startDelay) {
    co_await engine::Wait(startDelay);
    if (soundManager == nullptr) {
        co_return;
    }
    // The game's music is silent during the quiz. CheckQuizResponse starts it again when the quiz
    // is passed.
    if (soundManager->gameMusicAS != nullptr) {
        soundManager->gameMusicAS->Stop();
    }
    if (engine::Screen* screen = GetScreen(); screen != nullptr && soundManager->quizOn != nullptr) {
        engine::GameObject* sound = engine::PlaySoundImmediately(*screen, soundManager->quizOn, Services().sound);
        if (sound != nullptr) {
            sound->AddComponent<QuizOnSoundWatch>()->owner = self_;
        }
        // Kept so that OnOptionClick can cut the sound short; the watcher clears it when the sound
        // ends by itself.
        quizOnSoundObject = sound;
    }
}

// Counts down frame by frame and ends the question when the time is used up. With a length of 0 it
// ends right after the delay, without writing to the label.
engine::Task QuizManager::QuizTimer(int quizIndex, engine::Label* label, float length, float startDelay) {
    co_await engine::Wait(startDelay);
    float remaining = length;
    std::string last = GeneralFormat(length);
    for (;;) {
        if (remaining <= 0) {
            EndTimer(quizIndex);
            co_return;
        }
        remaining -= engine::Time::deltaTime;
        if (remaining > 0) {
            // Shows the seconds within the minute, so 75 left reads "15". The tick sounds when the
            // text changes: from a length of 10, 9.5 left still reads "10" and is silent, and 9.4
            // reads "9" and ticks.
            std::string text = WholeFormat(std::fmod(remaining, 60.0f));
            label->text = text;
            if (text != last) {
                last = std::move(text);
                PlaySound(soundManager != nullptr ? soundManager->wheelTick : nullptr);
            }
        }
        co_await engine::NextFrame();
    }
}

// Accepts a null sound, so callers can pass nullptr when there is no sound manager.
void QuizManager::PlaySound(engine::GameObject* soundObject) {
    engine::Screen* screen = GetScreen();
    if (screen != nullptr && soundObject != nullptr) {
        engine::PlaySoundImmediately(*screen, soundObject, Services().sound);
    }
}

void QuizManager::OnOptionClick(engine::Button& btn) {
    const int q = QuestionIndexOf(btn.gameObject->name);
    if (q < 0 || q >= static_cast<int>(quizModels.size())) {
        Services().log->Error("Quiz option '" + btn.gameObject->name + "' names no question at position 6; ignored");
        return;
    }
    QuizModel& model = quizModels[static_cast<std::size_t>(q)];
    // The button's name gives the question, but its place in the model gives the option number. A
    // button that is not among that question's options is ignored.
    const auto clicked = std::find(model.options.begin(), model.options.end(), &btn);
    // A settled question takes no second answer, and only a started one takes any.
    if (clicked == model.options.end() || !btn.interactable || model.isAnswered ||
        q >= static_cast<int>(quizCountdownTasks.size()) || !quizCountdownTasks[static_cast<std::size_t>(q)]) {
        return;
    }
    if (quizOnSoundObject != nullptr) {
        if (engine::Screen* screen = GetScreen()) {
            screen->Destroy(quizOnSoundObject);
        }
        quizOnSoundObject = nullptr;
    }
    // All options are locked, not just the one clicked, so the answer cannot be changed
    // afterwards.
    for (engine::Button* option : model.options) {
        option->interactable = false;
    }
    // Stops the clock before judging, so EndTimer does not run for a question that has been
    // answered, even if the verdict takes long.
    quizCountdownTasks[static_cast<std::size_t>(q)].Stop();
    const engine::Label* label = OptionLabel(&btn);
    // The answer is the text as shown on the button, not an option number, and the same text is
    // judged by the server and stored for the report.
    const std::string answer = label != nullptr ? label->text : std::string{};
    if (model.judgedByServer) {
        model.isAnswered = true;  // one answer, while the verdict is out too
        StartTask(JudgeOnServer(q, &btn, answer), "JudgeAnswer");
        return;
    }
    // With the key at hand the right option is revealed whichever one was clicked. When the server
    // judges, the key is not known here, and MarkAnswer colours the clicked button alone.
    for (std::size_t o = 0; o < model.options.size(); ++o) {
        if (static_cast<int>(o) == model.correctOptionIndex) {
            if (engine::Image* image = OptionImage(model.options[o])) {
                image->sprite = rightSprite;
            }
        }
    }
    MarkAnswer(q, &btn, clicked - model.options.begin() == model.correctOptionIndex, answer);
}

// The answer is taken by value because this coroutine goes on after OnOptionClick has returned,
// when a reference to its local string would no longer be valid.
engine::Task QuizManager::JudgeOnServer(int quizIndex, engine::Button* clicked, std::string answer) {
    auto row = api::QuizDetails::questionsDict.find(quizIndex);
    api::call::Text questionId;
    if (row != api::QuizDetails::questionsDict.end()) questionId = RowText(row->second, "QuestionId");
    // A lost answer is asked once more: the server keeps the first answer, so a retry cannot change it.
    auto verdict = co_await api::call::JudgeAnswer(questionId, answer);
    if (!verdict.Accepted() && verdict.Failed()) verdict = co_await api::call::JudgeAnswer(questionId, answer);
    // After the second attempt a missing verdict does not hold the quiz up: it is logged and the
    // question is marked as wrong.
    if (!verdict)
        Services().log->Warning("Quiz answer " + std::to_string(quizIndex) + " has no verdict; counted wrong");
    MarkAnswer(quizIndex, clicked, verdict && verdict->correct, answer);
}

void QuizManager::MarkAnswer(int quizIndex, engine::Button* clicked, bool right, const std::string& answer) {
    QuizModel& model = quizModels[static_cast<std::size_t>(quizIndex)];
    if (right) {
        // Counted before CheckQuizResponse is called below, which decides from this number whether
        // the quiz goes on.
        api::QuizDetails::noOfRightAnswer += 1;
        PlaySound(soundManager != nullptr ? soundManager->rightOption : nullptr);
        if (model.judgedByServer) {
            if (engine::Image* image = OptionImage(clicked)) image->sprite = rightSprite;
        }
    } else {
        PlaySound(soundManager != nullptr ? soundManager->wrongOption : nullptr);
        if (engine::Image* image = OptionImage(clicked)) {
            image->sprite = wrongSprite;
        }
    }
    CheckQuizResponse(quizIndex);
    model.isAnswered = true;
    StoreAttended(quizIndex, answer);
}

// Ends a question whose time is up. The count of right answers is not raised, so running out of
// time weighs the same as a wrong answer. An answered question returns early, which keeps it from
// being settled twice.
void QuizManager::EndTimer(int quizIndex) {
    if (quizIndex < 0 || quizIndex >= static_cast<int>(quizModels.size())) {
        return;
    }
    QuizModel& model = quizModels[static_cast<std::size_t>(quizIndex)];
    for (engine::Button* option : model.options) {
        option->interactable = false;
    }
    if (model.isAnswered) {
        return;
    }
    PlaySound(soundManager != nullptr ? soundManager->timesUp : nullptr);
    CheckQuizResponse(quizIndex);
    StoreAttended(quizIndex, kNotAnswered);
}

// Records what was asked and answered under the question's index; a second entry for the same
// index replaces the first.
void QuizManager::StoreAttended(int quizIndex, const std::string& answer) {
    std::map<std::string, std::optional<std::string>> entry;
    if (builtInOnPanels_) {
        const auto at = static_cast<std::size_t>(builtInOnPanel_[static_cast<std::size_t>(quizIndex)]);
        // The list of identifiers may be shorter than the bank; a question beyond its end is
        // reported without one.
        entry["Id"] = at < questionIdsList.size() ? std::optional(questionIdsList[at]) : std::nullopt;
        entry["Question"] = questionsList[at];
    } else {
        const bool english = CurrentLanguage(languageManager) == i18n::LanguageCode::EN;
        auto row = api::QuizDetails::questionsDict.find(quizIndex);
        if (row != api::QuizDetails::questionsDict.end()) {
            entry["Id"] = RowText(row->second, "QuestionId");
            // Read from the server's own table and not from quizDict, so Hindi goes back as it was
            // received and not in the converted font's codes.
            entry["Question"] = RowText(row->second, english ? "QuestionName" : "QuestionNameHindi");
        }
    }
    entry["Answer"] = answer;
    api::QuizDetails::attendedQuizDict[quizIndex] = std::move(entry);
}

// Ends the quiz as lost: closes the settings panel, notes the failure and tells the listener. The
// panel needs the layout from data to slide, so it stays as it is when data is missing.
void QuizManager::Fail() {
    if (settingPanel != nullptr && data != nullptr) {
        engine::ActivePanelImmediately(*settingPanel, false, core::QuickUtil::Positions(*data));
    }
    isQuizSuccess = false;
    if (onWrongAnswer) {
        onWrongAnswer();
    }
}

// Decides what follows a settled question; passing takes two right answers. With three questions,
// right, wrong, right gives 2 and passes, and right, wrong, wrong gives 1 and fails. Two misses at
// the start end it at index 1, as the third question could bring the count to 1 at most.
void QuizManager::CheckQuizResponse(int quizIndex) {
    const core::QuickData none{};
    const core::QuickData& d = data != nullptr ? *data : none;
    if (quizIndex == 1 && api::QuizDetails::noOfRightAnswer == 0) {
        Services().log->Info("You Made Two Wrong Answer, ! you losses!!!");
        Fail();  // the third question never starts
        return;
    }
    const int last = static_cast<int>(quizQuestionsPanel.size()) - 1;
    if (quizIndex < last) {
        engine::GameObject* next = quizQuestionsPanel[static_cast<std::size_t>(quizIndex + 1)];
        StartTask(engine::ActivePanelAfterWait(*next, true, d.delayBetweenQuiz, core::QuickUtil::Positions(d)),
                  "ActivePanelAfterWait");
        // The countdown has to wait for the panel's own delay plus the duration of its slide: with
        // a delay of 2 and a duration of 0.5 it starts after 2.5.
        StartQuiz(quizIndex + 1, d.duration + d.delayBetweenQuiz);
        return;
    }
    if (api::QuizDetails::noOfRightAnswer < 2) {
        Fail();
    } else {
        if (quizPanel != nullptr) {
            StartTask(
                engine::ActivePanelAfterWait(*quizPanel, false, d.delayBetweenQuiz, core::QuickUtil::Positions(d)),
                "ActivePanelAfterWait");
        }
        if (onContinueGame) {
            onContinueGame();
        }
        isQuizSuccess = true;
        if (soundManager != nullptr && soundManager->gameMusicAS != nullptr) {
            soundManager->gameMusicAS->Play();
        }
    }
    api::QuizDetails::noOfRightAnswer = 0;
}

// The outcome is written to lastReport when the task finishes, not when this call returns.
void QuizManager::SetQuizPlayedToServer() { StartTask(ReportQuiz(lastReport), "SetQuizPlayedEnumerator"); }

// Turns the stored answers into two comma-separated lists and sends them with the result. Position
// i in one list belongs to position i in the other: "Q1,Q2" goes with "A1,A2". An index without an
// entry leaves an empty place in both, so the rest stay in step.
engine::Task QuizManager::ReportQuiz(api::Outcome<api::call::QuizPlayed>& into) {
    // This quiz's entries alone: a failed earlier submission leaves nothing to glue onto.
    auto& attended = api::QuizDetails::attendedQuizDict;
    auto text = [](const api::RowMap::mapped_type& row, const char* key) { return RowText(row, key); };
    std::string questions;
    std::string answers;
    api::QuizDetails::quesId.reset();
    // One identifier goes with the whole report, that of question 0. It is reset first, so an
    // identifier from an earlier quiz is not sent when this one has none.
    if (auto first = attended.find(0); first != attended.end()) {
        if (auto id = first->second.find("Id"); id != first->second.end()) {
            api::QuizDetails::quesId = id->second;
        }
    }
    const int count = static_cast<int>(attended.size());
    for (int i = 0; i < count; ++i) {
        auto row = attended.find(i);
        const bool hasRow = row != attended.end();
        questions += hasRow ? text(row->second, "Question") : std::string{};
        answers += hasRow ? text(row->second, "Answer") : std::string{};
        if (i + 1 < count) {
            questions += ",";
            answers += ",";
        }
    }
    api::QuizDetails::attendedQuestions = questions;
    api::QuizDetails::givenAnswers = answers;
    // Emptied before the request goes out, as the lists above already hold all that is sent.
    attended.clear();

    auto busy = core::LoadingOverlay::Hold();
    api::call::Text questionId = api::QuizDetails::quesId;
    api::call::Text sent = api::QuizDetails::attendedQuestions;
    api::call::Text given = api::QuizDetails::givenAnswers;
    into = co_await api::call::SetQuizPlayed(questionId, sent, given, isQuizSuccess);
    if (!into) {
        co_return;  // nothing shown, nothing retried, the loss counter as it was
    }
    busy.Release();
    engine::PreferenceStore& prefs = *Services().prefs;
    // Counts losses in a row for game category 1. With 2 stored, winning nothing there makes it 3;
    // a win, or any result in another category, sets it back to 0.
    const bool lostSeenGame = into->amountWon == 0 && into->gameCategory == 1;
    prefs.SetInt(core::PrefKeys::ConsecutiveLostCount,
                 lostSeenGame ? prefs.GetInt(core::PrefKeys::ConsecutiveLostCount) + 1 : 0);
    // Emptied after a successful report; after a failed one both texts keep their content until
    // the next report overwrites them.
    api::QuizDetails::attendedQuestions = std::string{};
    api::QuizDetails::givenAnswers = std::string{};
}

void QuizManager::RightAnswer() {
    // The listener is optional, and calling an empty std::function would throw.
    if (onRightAnswer) {
        onRightAnswer();
    }
}

void QuizManager::WrongAnswer() {
    if (onWrongAnswer) {
        onWrongAnswer();
    }
}
