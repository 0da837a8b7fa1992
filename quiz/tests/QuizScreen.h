/*
 * Builds the object tree a QuizManager works on, and gives tests short ways to read it back. Build
 * scripts the server's answer, writes a language file and sets the timings before Start runs Lay
 * on the new screen; Settle then lets the answer arrive. Lay creates the objects first, binds the
 * manager's fields to them, then hands over pointers and the built-in lists, and shows a built-in
 * question. The manager's two callbacks append to one event list. The read helpers go through
 * pointers that Lay fills in, so a test calls Build before any of them.
 */
#pragma once

// A quiz laid out as the main screen lays it out (three question panels with their countdowns and
// option buttons, the fallback's single view, the sounds, the settings panel and the overlay),
// on the virtual clock, against the scripted server.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/records/QuizDetails.h"
#include "core/QuickData.h"
#include "core/SoundManager.h"
#include "engine/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"
#include "quiz/QuizManager.h"
#include "testkit/ScreenFixture.h"

constexpr const char* kQuestionsPath = "/admin/api/Question/GetQuestion";
constexpr const char* kSubmitPath = "/admin/api/UserNumber/SubmitQuiz";
// भारत, and a maths question's Hindi text that keeps its "=".
const std::string kHindi = "\xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB0\xE0\xA4\xA4";
// The same characters as question 12's English name, so this text alone does not tell which
// language is on show.
const std::string kMathsHindi = "7 + 8 = ?";
// A plus sign alone makes no maths question.
const std::string kPlusHindi = kHindi + " + 2";

// Three questions; the right options are 2, 3 and 1.
inline std::string ThreeQuestions(const std::string& firstName = "Capital?") {
    // The raw string is closed and reopened around each inserted value, and nothing is escaped: a
    // quote or backslash in firstName would break the JSON. "Answer" counts options from 1 while
    // the panels count from 0, so "Option2" is index 1, the text "B".
    return R"({"Status":"OK","Results":[
    {"QuestionId":11,"QuestionName":")" +
           firstName + R"(","Option1":"A","Option2":"B","Option3":"C","Answer":"Option2",
     "QuestionNameHindi":")" +
           kHindi + R"(","Option1Hindi":")" + kHindi + R"(","Option2Hindi":"b","Option3Hindi":"c"},
    {"QuestionId":12,"QuestionName":"7 + 8 = ?","Option1":"14","Option2":"16","Option3":"15","Answer":"Option3",
     "QuestionNameHindi":")" +
           kMathsHindi + R"(","Option1Hindi":"14","Option2Hindi":"16","Option3Hindi":"15"},
    {"QuestionId":13,"QuestionName":"Sky?","Option1":"Blue","Option2":"Red","Option3":"Green","Answer":"Option1",
     "QuestionNameHindi":")" +
           kPlusHindi + R"(","Option1Hindi":"neela","Option2Hindi":"laal","Option3Hindi":"hara"}]})";
}

class QuizScreenTest : public testkit::ScreenFixture {
protected:
    // The answers of ThreeQuestions as panel indices: Option2, Option3 and Option1 less one. It
    // does not follow other questions passed to Build.
    static constexpr int kRight[3] = {1, 2, 0};

    // Builds the quiz with `questions` as the server's answer and runs until it has arrived.
    void Build(const std::string& questions = ThreeQuestions(), int status = 200) {
        server.Answer(kQuestionsPath, questions, status);
        languageFile = dataDir / "strings.tsv";
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before Lay passes its path on.
        std::ofstream(languageFile) << "KEY\tEN\tHI\n^ok\tOK\tOK\n";
        data.quizDuration = 10;
        data.delayBetweenQuiz = 1;
        data.duration = 0.5f;
        // A page at inPos is on show and one at outPos is parked; PanelAt is compared with these
        // two.
        data.inPos = {0, 0};
        data.outPos = {3000, 0};
        Start([this](engine::Screen& screen) { Lay(screen); });
        Settle();
    }

    void Lay(engine::Screen& screen) {
        engine::GameObject& root = screen.Root();
        auto* manager = root.CreateChild("I18N")->AddComponent<i18n::I18N>();
        // Build fills this member in; Lay run without it would pass an empty path.
        manager->_languageFile = languageFile.string();
        language = manager;

        sound = root.CreateChild("SoundManager")->AddComponent<core::SoundManager>();
        sound->gameMusicAS =
            core::SoundManager::MakeMusicSource(*root.CreateChild("music"), engine::AudioClip{"gameMusic", 60});
        for (std::string_view name : core::SoundManager::kTemplateNames) {
            // Template(name) gives the address of the manager's own field, which is filled through
            // it at the end of the loop body.
            engine::GameObject* templ = screen.CreateTemplate(std::string(name));
            core::SoundManager::MakeSoundTemplate(*templ, engine::AudioClip{std::string(name), 0.5f});
            *sound->Template(name) = templ;
        }
        settingPanel = root.CreateChild("gameplaySettingPanel");
        settingPanel->rect.anchoredPosition = data.inPos;

        engine::GameObject* panel = root.CreateChild("quizGameplayPanel");
        // A marker: while the label still reads "authored", nothing has written a question to it.
        panel->CreateChild("question")->AddComponent<engine::Label>()->text = "authored";
        engine::GameObject* local = panel->CreateChild("options");
        for (int i = 0; i < 3; ++i) {
            local->CreateChild("localOption" + std::to_string(i))->AddComponent<engine::Label>();
        }
        engine::GameObject* pages = panel->CreateChild("quizQuestionsPanel");
        quiz = panel->AddComponent<QuizManager>();
        for (int q = 0; q < 3; ++q) {
            engine::GameObject* page = pages->CreateChild("quizQuestion" + std::to_string(q));
            // Page 0 starts in view; pages 1 and 2 wait at outPos.
            page->rect.anchoredPosition = q == 0 ? data.inPos : data.outPos;
            QuizModel model;
            model.question = page->CreateChild("Question" + std::to_string(q))->AddComponent<engine::Label>();
            for (int o = 0; o < 3; ++o) {
                // Question first, then option: question 1's option 2 is "Option12".
                engine::GameObject* button = page->CreateChild("Option" + std::to_string(q) + std::to_string(o));
                // "card" is neither of the two verdict sprites set below, so Sprite tells an
                // unjudged option from a judged one.
                button->AddComponent<engine::Image>()->sprite = "card";
                model.options.push_back(button->AddComponent<engine::Button>());
                button->CreateChild("label")->AddComponent<engine::Label>();
            }
            // Timers and models are pushed in page order, so index q means the same page in both.
            quiz->quizTimers.push_back(
                page->CreateChild("quizTimer" + std::to_string(q))->AddComponent<engine::Label>());
            // Pushed by value once its three options are in; a button added to the local model
            // afterwards would not reach the quiz.
            quiz->quizModels.push_back(model);
        }
        // Timers and models are assigned by hand above, but quizQuestionsPanel, which PanelAt
        // reads, is not; the binding runs once the pages exist.
        QuizManager::Fields().Bind(*quiz, *panel, "QuizManager");
        // A pointer to the fixture's member, not a copy, so a value a test changes later is the
        // one read through it.
        quiz->data = &data;
        quiz->quizPanel = panel;
        quiz->soundManager = sound;
        quiz->languageManager = manager;
        quiz->settingPanel = settingPanel;
        quiz->enFontAsset = "Latin";
        quiz->hiFontAsset = "Krutidev";
        quiz->rightSprite = "right";
        quiz->wrongSprite = "wrong";
        // Parallel lists: one index is one question. Index 1 is id 9, "Q1", options a1, b1 and c1,
        // with option 1 (b1) right. The ids differ from the indices on purpose of lookup by
        // position.
        quiz->questionIdsList = {"3", "9", "22", "5"};
        quiz->questionsList = {"Q0", "Q1", "Q2", "Q3"};
        quiz->options0List = {"a0", "a1", "a2", "a3"};
        quiz->options1List = {"b0", "b1", "b2", "b3"};
        quiz->options2List = {"c0", "c1", "c2", "c3"};
        quiz->correctOptionIndexList = {0, 1, 2, 0};
        quiz->ShowBuiltInQuestions(0);
        // Both callbacks write to one list, so it holds their order as well as their number.
        quiz->onContinueGame = [this] { events.push_back("continue"); };
        quiz->onWrongAnswer = [this] { events.push_back("wrong"); };
    }

    // Nothing is checked: q and o must be 0 to 2, and quiz is null until Lay has run.
    engine::Button* Option(int q, int o) {
        return quiz->quizModels[static_cast<std::size_t>(q)].options[static_cast<std::size_t>(o)];
    }
    engine::Label* OptionLabel(int q, int o) {
        return Option(q, o)->gameObject->GetComponentInChildren<engine::Label>();
    }
    std::string Sprite(int q, int o) { return Option(q, o)->gameObject->GetComponent<engine::Image>()->sprite; }
    std::string Timer(int q) { return quiz->quizTimers[static_cast<std::size_t>(q)]->text; }
    engine::Vec2 PanelAt(int q) { return quiz->quizQuestionsPanel[static_cast<std::size_t>(q)]->rect.anchoredPosition; }

    const std::vector<std::string>& Sounds() {
        // The cast to a reference throws std::bad_cast when the engine runs on another audio
        // service, so a wrong setup fails at once.
        return dynamic_cast<engine::HeadlessAudio&>(*engine->services.audio).Sounds();
    }
    int CountOf(const std::string& soundName) {
        int n = 0;
        for (const std::string& s : Sounds()) n += s == soundName ? 1 : 0;
        return n;
    }

    // Virtual seconds, in frames of 1/60 s.
    void Run(double seconds) { engine->Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    core::QuickData data;
    std::filesystem::path languageFile;
    i18n::I18N* language = nullptr;
    core::SoundManager* sound = nullptr;
    engine::GameObject* settingPanel = nullptr;
    QuizManager* quiz = nullptr;
    std::vector<std::string> events;
};
