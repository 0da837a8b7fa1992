#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "quiz/QuizManager.h"
#include "testkit/RoomFixture.h"

namespace {

constexpr const char* kQuestionsPath = "/admin/api/Question/GetQuestion";
const std::string kHindi = "\xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB0\xE0\xA4\xA4";  // Bharat

class QuizLanguageTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    languageFile = dataDir / "strings.tsv";
    std::ofstream(languageFile) << "KEY\tEN\tHI\n^ok\tOK\tOK\n";
    server.Answer(kQuestionsPath, R"({"Status":"OK","Results":[
        {"QuestionId":1,"QuestionName":"Capital?","Option1":"A","Option2":"B","Option3":"C","Answer":"Option3",
         "QuestionNameHindi":")" + kHindi + R"(","Option1Hindi":")" + kHindi + R"(","Option2Hindi":"b","Option3Hindi":"c"},
        {"QuestionId":2,"QuestionName":"2+2","Option1":"3","Option2":"4","Option3":"5","Answer":"2",
         "QuestionNameHindi":"2 = ?","Option1Hindi":")" + kHindi + R"(","Option2Hindi":"4","Option3Hindi":"5"}]})");
    Start([this](engine::Screen& screen) {
      auto* manager = screen.Root().CreateChild("I18N")->AddComponent<i18n::I18N>();
      manager->_languageFile = languageFile.string();
      language = manager;
      engine::GameObject* panel = screen.Root().CreateChild("quizGameplayPanel");
      panel->CreateChild("question")->AddComponent<engine::Label>();
      panel->CreateChild("options");
      engine::GameObject* pages = panel->CreateChild("quizQuestionsPanel");
      quiz = panel->AddComponent<QuizManager>();
      for (int q = 0; q < 2; ++q) {
        engine::GameObject* page = pages->CreateChild("quizQuestion" + std::to_string(q));
        QuizModel model;
        model.question = page->CreateChild("Question")->AddComponent<engine::Label>();
        for (int o = 0; o < 3; ++o) {
          engine::GameObject* button = page->CreateChild("Option" + std::to_string(q) + std::to_string(o));
          model.options.push_back(button->AddComponent<engine::Button>());
          button->CreateChild("label")->AddComponent<engine::Label>();
        }
        quiz->quizModels.push_back(model);
      }
      QuizManager::Fields().Bind(*quiz, *panel, "QuizManager");
      quiz->languageManager = manager;
      quiz->enFontAsset = "Latin";
      quiz->hiFontAsset = "Krutidev";
    });
    ASSERT_NE(i18n::I18N::instance(), nullptr);
    Settle();
  }

  engine::Label* OptionLabel(int q, int o) {
    return quiz->quizModels[static_cast<std::size_t>(q)]
        .options[static_cast<std::size_t>(o)]
        ->gameObject->GetComponentInChildren<engine::Label>();
  }

  std::filesystem::path languageFile;
  i18n::I18N* language = nullptr;
  QuizManager* quiz = nullptr;
};

TEST_F(QuizLanguageTest, EnglishShowsTheServersTextsAndTheRightOption) {
  ASSERT_EQ(language->gameLang(), i18n::LanguageCode::EN);
  EXPECT_EQ(quiz->quizModels[0].question->text, "Capital?");
  EXPECT_EQ(quiz->quizModels[0].question->font, "Latin");
  EXPECT_EQ(OptionLabel(0, 2)->text, "C");
  EXPECT_EQ(quiz->quizModels[0].correctOptionIndex, 2);
  EXPECT_EQ(quiz->quizModels[1].correctOptionIndex, 1);
}

TEST_F(QuizLanguageTest, HindiShowsKrutidevExceptForMathsQuestions) {
  language->setLanguage(i18n::LanguageCode::HI);
  quiz->QuizLanguageConverstion();
  const std::string krutidev = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(kHindi);
  EXPECT_EQ(quiz->quizModels[0].question->text, krutidev);
  EXPECT_EQ(quiz->quizModels[0].question->font, "Krutidev");
  EXPECT_EQ(OptionLabel(0, 0)->text, krutidev);
  EXPECT_EQ(OptionLabel(0, 0)->font, "Krutidev");

  EXPECT_EQ(quiz->quizModels[1].question->text, "2 = ?");
  EXPECT_EQ(quiz->quizModels[1].question->font, "Latin") << "a maths question keeps the Latin font";
  EXPECT_EQ(OptionLabel(1, 0)->text, kHindi);
  EXPECT_EQ(quiz->quizModels[1].correctOptionIndex, 1);
}

TEST_F(QuizLanguageTest, ALaterDeliveryReplacesTheQuestions) {
  server.Answer(kQuestionsPath, R"({"Status":"OK","Results":[
      {"QuestionId":9,"QuestionName":"New?","Option1":"x","Option2":"y","Option3":"z","Answer":"1",
       "QuestionNameHindi":"n","Option1Hindi":"x","Option2Hindi":"y","Option3Hindi":"z"}]})");
  quiz->GetQuizQuestionFromServer();
  Settle();
  ASSERT_EQ(quiz->quizDict.size(), 1u);
  EXPECT_EQ(quiz->quizModels[0].question->text, "New?");
  EXPECT_EQ(quiz->quizModels[0].correctOptionIndex, 0);
  EXPECT_EQ(quiz->quizModels[1].question->text, "2+2") << "a panel the new table does not reach keeps its question";
}

}  // namespace
