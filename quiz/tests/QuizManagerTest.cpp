#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "quiz/QuizManager.h"
#include "testkit/RoomFixture.h"

namespace {

constexpr const char* kQuestionsPath = "/admin/api/Question/GetQuestion";

class QuizManagerTest : public RoomFixture {
 protected:
  void Build() {
    Start([this](engine::Screen& screen) {
      engine::GameObject* panel = screen.Root().CreateChild("quizGameplayPanel");
      panel->CreateChild("question")->AddComponent<engine::Label>()->text = "authored";
      engine::GameObject* options = panel->CreateChild("options");
      for (int i = 0; i < 3; ++i) {
        options->CreateChild("localOption" + std::to_string(i))->AddComponent<engine::Label>();
      }
      panel->CreateChild("quizQuestionsPanel");
      quiz = panel->AddComponent<QuizManager>();
      QuizManager::Fields().Bind(*quiz, *panel, "QuizManager");
      quiz->questionsList = {"Q0", "Q1", "Q2"};
      quiz->options0List = {"a0", "a1", "a2"};
      quiz->options1List = {"b0", "b1", "b2"};
      quiz->options2List = {"c0", "c1", "c2"};
      quiz->correctOptionIndexList = {0, 1, 2};
    });
    Settle();
  }

  QuizManager* quiz = nullptr;
};

struct FallbackCase {
  const char* name;
  int status;
  const char* body;
};

class QuizFallbackTest : public QuizManagerTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(QuizFallbackTest, AFailedFetchShowsOneBuiltInQuestion) {
  server.Answer(kQuestionsPath, GetParam().body, GetParam().status);
  Build();
  ASSERT_EQ(server.CountOf(kQuestionsPath), 1);
  const auto at = static_cast<std::size_t>(quiz->randomQuestionIndex);
  ASSERT_LT(at, quiz->questionsList.size());
  EXPECT_EQ(quiz->question->text, quiz->questionsList[at]);
  EXPECT_EQ(quiz->options[0]->text, quiz->options0List[at]);
  EXPECT_EQ(quiz->options[1]->text, quiz->options1List[at]);
  EXPECT_EQ(quiz->options[2]->text, quiz->options2List[at]);
  EXPECT_TRUE(quiz->quizDict.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, QuizFallbackTest,
                         ::testing::Values(FallbackCase{"serverError", 500, ""},
                                           FallbackCase{"refused", 200, R"({"Status":"Error"})"},
                                           FallbackCase{"notJson", 200, "<html>busy</html>"}),
                         [](const ::testing::TestParamInfo<FallbackCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(QuizManagerTest, AnEmptyBankShowsNothingRatherThanFailing) {
  server.Answer(kQuestionsPath, "", 500);
  Start([this](engine::Screen& screen) {
    engine::GameObject* panel = screen.Root().CreateChild("quizGameplayPanel");
    panel->CreateChild("question")->AddComponent<engine::Label>()->text = "authored";
    panel->CreateChild("options");
    panel->CreateChild("quizQuestionsPanel");
    quiz = panel->AddComponent<QuizManager>();
    QuizManager::Fields().Bind(*quiz, *panel, "QuizManager");
  });
  Settle();
  EXPECT_EQ(quiz->question->text, "authored");
  EXPECT_TRUE(Log().Contains("Built-in quiz bank is empty"));
}

TEST_F(QuizManagerTest, DeliveredQuestionsAreKeptWithTheAnswerDigitAndHindiForTheFont) {
  const std::string hindi = "\xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB0\xE0\xA4\xA4";  // Bharat
  server.Answer(kQuestionsPath, R"({"Status":"OK","Results":[
      {"QuestionId":11,"QuestionName":"Capital?","Option1":"A","Option2":"B","Option3":"C","Answer":"Option2",
       "QuestionNameHindi":")" + hindi +
                                    R"(","Option1Hindi":")" + hindi +
                                    R"(","Option2Hindi":"x","Option3Hindi":"y"},
      {"QuestionId":12,"QuestionName":"2+2=?","Option1":"3","Option2":"4","Option3":"5","Answer":"3",
       "QuestionNameHindi":"2 + 2 = ?","Option1Hindi":")" +
                                    hindi + R"(","Option2Hindi":"4","Option3Hindi":"5"}]})");
  Build();
  ASSERT_EQ(quiz->quizDict.size(), 2u);
  auto& ordinary = quiz->quizDict[0];
  EXPECT_EQ(ordinary["QuestionId"], "11");
  EXPECT_EQ(ordinary["Answer"], "2") << "only the option's digit is kept";
  EXPECT_EQ(ordinary["QuestionNameHindi"], i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(hindi));
  EXPECT_NE(ordinary["QuestionNameHindi"], hindi);

  auto& maths = quiz->quizDict[1];
  EXPECT_EQ(maths["Answer"], "3");
  EXPECT_EQ(maths["QuestionNameHindi"], "2 + 2 = ?");
  EXPECT_EQ(maths["Option1Hindi"], hindi) << "a maths question keeps its Unicode text";
  EXPECT_EQ(quiz->question->text, "authored") << "the fallback view is only for the built-in bank";
}

TEST(QuizFormatTest, CountdownLengthsReadAsTheirShortestText) {
  EXPECT_EQ(QuizManager::GeneralFormat(10), "10");
  EXPECT_EQ(QuizManager::GeneralFormat(7.5f), "7.5");
  EXPECT_EQ(QuizManager::GeneralFormat(0), "0");
}

TEST(QuizMathsTest, TheMathsCharactersAreExactlyTheListedOnes) {
  for (const char* text : {"a<b", "a>b", "a-b", "a*b", "a\\b", "a/b", "a=b", "a|b"}) {
    EXPECT_TRUE(QuizManager::IsMathsQuestion(text)) << text;
  }
  for (const char* text : {"a+b", "plain", "", "(a)"}) {
    EXPECT_FALSE(QuizManager::IsMathsQuestion(text)) << text;
  }
}

}  // namespace
