/*
 * Checks which text, font and right option the question panels show in English and in Hindi. Each
 * test starts from a quiz already delivered in English; `QuizLanguageConverstion` or a new
 * delivery then rewrites the labels from `quizDict`. Answers already recorded must stay as they
 * were given.
 */
#include <gtest/gtest.h>

#include <string>

#include "i18n/QuickUnicodeToKrutidev.h"
#include "quiz/tests/QuizScreen.h"

namespace {

class QuizLanguageTest : public QuizScreenTest {
protected:
    void SetUp() override {
        QuizScreenTest::SetUp();
        Build();
    }
    const std::string krutidev = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(kHindi);
};

TEST_F(QuizLanguageTest, EnglishShowsTheServersTextsAndTheRightOption) {
    ASSERT_EQ(language->gameLang(), i18n::LanguageCode::EN);
    EXPECT_EQ(quiz->quizModels[0].question->text, "Capital?");
    EXPECT_EQ(quiz->quizModels[0].question->font, "Latin");
    EXPECT_EQ(OptionLabel(0, 2)->text, "C");
    EXPECT_EQ(quiz->quizModels[0].correctOptionIndex, 1);
    EXPECT_EQ(quiz->quizModels[1].correctOptionIndex, 2);
    EXPECT_EQ(quiz->quizModels[2].correctOptionIndex, 0);
}

// The maths check is made per question: the second one keeps its Unicode text and Latin font,
// options included, while its neighbours are converted.
TEST_F(QuizLanguageTest, HindiShowsKrutidevExceptForMathsQuestions) {
    language->setLanguage(i18n::LanguageCode::HI);
    quiz->QuizLanguageConverstion();
    EXPECT_EQ(quiz->quizModels[0].question->text, krutidev);
    EXPECT_EQ(quiz->quizModels[0].question->font, "Krutidev");
    EXPECT_EQ(OptionLabel(0, 0)->text, krutidev);
    EXPECT_EQ(OptionLabel(0, 0)->font, "Krutidev");
    EXPECT_EQ(quiz->quizModels[1].question->text, kMathsHindi) << "\"=\" keeps the question unconverted";
    EXPECT_EQ(quiz->quizModels[1].question->font, "Latin");
    EXPECT_EQ(OptionLabel(1, 2)->font, "Latin");
    EXPECT_EQ(quiz->quizModels[2].question->font, "Krutidev") << "\"+\" is no maths sign";
    EXPECT_EQ(quiz->quizModels[2].question->text, i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(kPlusHindi));
}

TEST_F(QuizLanguageTest, ASwitchRewritesTheLabelsButNotTheAnswersGiven) {
    quiz->StartQuiz(0, 0);
    Run(0.1);
    // This is a wrong answer, as the right option of the first question is 1.
    Option(0, 0)->Click();                       // "A", in English
    quiz->quizModels[1].correctOptionIndex = 0;  // whatever the labels held, the table decides
    language->setLanguage(i18n::LanguageCode::HI);
    quiz->QuizLanguageConverstion();
    EXPECT_EQ(OptionLabel(0, 0)->text, krutidev);
    EXPECT_EQ(quiz->quizModels[1].correctOptionIndex, 2);
    EXPECT_EQ(*api::QuizDetails::attendedQuizDict[0]["Answer"], "A");
    EXPECT_EQ(*api::QuizDetails::attendedQuizDict[0]["Question"], "Capital?");

    // Answered in Hindi: the Krutidev text as shown, and the server's Unicode question.
    Run(data.duration + data.delayBetweenQuiz + 0.1);
    // With one miss already recorded this answer has to be right; a second miss would end the quiz
    // before the third question opened.
    Option(1, 2)->Click();
    Run(data.duration + data.delayBetweenQuiz + 0.1);
    Option(2, 1)->Click();
    EXPECT_EQ(*api::QuizDetails::attendedQuizDict[2]["Answer"], "laal");
    EXPECT_EQ(*api::QuizDetails::attendedQuizDict[2]["Question"], kPlusHindi);
}

// The second fetch follows the switch to Hindi with no call to `QuizLanguageConverstion` from the
// test, so the delivery has to fill the labels in the current language itself. Both the table and
// the panels must hold the newest texts.
TEST_F(QuizLanguageTest, ALaterDeliveryReplacesTheFirst) {
    server.Answer(kQuestionsPath, ThreeQuestions("Newer?"));
    quiz->GetQuizQuestionFromServer();
    Settle();
    EXPECT_EQ(quiz->quizModels[0].question->text, "Newer?");
    language->setLanguage(i18n::LanguageCode::HI);
    server.Answer(kQuestionsPath, ThreeQuestions("Newest?"));
    quiz->GetQuizQuestionFromServer();
    Settle();
    EXPECT_EQ(quiz->quizDict[0]["QuestionName"], "Newest?");
    EXPECT_EQ(quiz->quizModels[0].question->font, "Krutidev") << "the newest table shows in the current language";
}

}  // namespace
