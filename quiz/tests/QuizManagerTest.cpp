/*
 * Checks where the quiz gets its questions and how its small text helpers behave. A table from the
 * server is used only if it fits the three panels and every answer names one of three options;
 * otherwise consecutive questions of the built-in bank take its place. The fallback cases then
 * play that quiz to the end, so that the panels, the right options and the submitted identifiers
 * are shown to come from the same bank entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/UserDetails.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "quiz/tests/QuizScreen.h"

namespace {

// A server reply that must lead to the built-in bank, whether by its HTTP status, its format or
// its contents.
struct FallbackCase {
    const char* name;
    int status;
    std::string body;
};

class QuizFallbackTest : public QuizScreenTest, public ::testing::WithParamInterface<FallbackCase> {};

// Fallbacks: the server's failures and the tables that do not fit three panels.
TEST_P(QuizFallbackTest, TheBuiltInQuestionsMakeAFairQuiz) {
    Build(GetParam().body, GetParam().status);
    ASSERT_EQ(server.CountOf(kQuestionsPath), 1);
    const auto at = static_cast<std::size_t>(quiz->randomQuestionIndex);
    ASSERT_LT(at, quiz->questionsList.size());
    EXPECT_EQ(quiz->question->text, quiz->questionsList[at]);
    EXPECT_EQ(quiz->options[0]->text, quiz->options0List[at]);
    EXPECT_EQ(quiz->options[2]->text, quiz->options2List[at]);
    // A refused table must not be kept even in part, or later language changes would write from
    // it.
    EXPECT_TRUE(quiz->quizDict.empty());
    // The three panels hold consecutive bank questions from the one drawn, with their right options.
    for (int q = 0; q < 3; ++q) {
        // The bank is read in a circle: with five questions and 4 drawn, the panels show 4, 0 and
        // 1.
        const std::size_t b = (at + static_cast<std::size_t>(q)) % quiz->questionsList.size();
        EXPECT_EQ(quiz->quizModels[static_cast<std::size_t>(q)].question->text, quiz->questionsList[b]);
        EXPECT_EQ(OptionLabel(q, 1)->text, quiz->options1List[b]);
        EXPECT_EQ(quiz->quizModels[static_cast<std::size_t>(q)].correctOptionIndex, quiz->correctOptionIndexList[b]);
    }

    // Played right through, it submits the bank's identifiers and texts.
    server.Answer(kSubmitPath, R"({"Status":"OK","Result":{"userNumber":{"AmountWon":0,"GameCategory":0}}})");
    core::UserDetails::userNumberId = "5";
    // No start delay is needed here, as the first wait in the loop already gives the question time
    // to open.
    quiz->StartQuiz(0, 0);
    for (int q = 0; q < 3; ++q) {
        Run(data.duration + data.delayBetweenQuiz + 0.1);
        Option(q, quiz->quizModels[static_cast<std::size_t>(q)].correctOptionIndex)->Click();
    }
    ASSERT_EQ(events, std::vector<std::string>{"continue"});
    quiz->SetQuizPlayedToServer();
    Settle();
    const std::string b1 = quiz->questionsList[(at + 1) % quiz->questionsList.size()];
    const std::string body = server.Last(kSubmitPath).body;
    // The comma after the identifier makes the match exact, so that 1 is not found in 12.
    EXPECT_NE(body.find(R"("QuestionId":)" + quiz->questionIdsList[at] + ","), std::string::npos) << body;
    EXPECT_NE(body.find(quiz->questionsList[at] + "," + b1), std::string::npos) << body;
}

// The tables fail for different reasons: two or four questions for three panels, an option digit
// of 7 where only 1 to 3 exist, and a question with no answer at all. Both "Option1" and "1" are
// accepted spellings.
INSTANTIATE_TEST_SUITE_P(
    Answers, QuizFallbackTest,
    ::testing::Values(
        FallbackCase{"serverError", 500, ""}, FallbackCase{"refused", 200, R"({"Status":"Error"})"},
        FallbackCase{"notJson", 200, "<html>busy</html>"},
        FallbackCase{
            "twoQuestions", 200,
            R"({"Status":"OK","Results":[{"QuestionId":1,"Answer":"Option1"},{"QuestionId":2,"Answer":"Option2"}]})"},
        FallbackCase{"fourQuestions", 200,
                     R"({"Status":"OK","Results":[{"Answer":"1"},{"Answer":"2"},{"Answer":"3"},{"Answer":"1"}]})"},
        FallbackCase{"answerPastTheOptions", 200,
                     R"({"Status":"OK","Results":[{"Answer":"Option1"},{"Answer":"Option7"},{"Answer":"3"}]})"},
        FallbackCase{"noAnswer", 200, R"({"Status":"OK","Results":[{"Answer":"1"},{"Answer":"2"},{}]})"}),
    [](const ::testing::TestParamInfo<FallbackCase>& param) { return std::string(param.param.name); });

TEST_F(QuizScreenTest, ARefusedTableIsLogged) {
    Build(R"({"Status":"OK","Results":[{"Answer":"1"}]})");
    EXPECT_TRUE(Log().Contains("Quiz questions refused: 1 questions for 3 panels"));
}

// "Opt" is too short to have a position 6, and "Option9" gives 9, which is beyond the three
// questions. Neither may record an answer for some other question.
TEST_F(QuizScreenTest, AnOptionWithoutTheQuestionDigitIsIgnored) {
    Build();
    quiz->StartQuiz(0, 0);
    Run(0.1);
    engine::GameObject stray("Opt");
    auto* button = stray.AddComponent<engine::Button>();
    quiz->OnOptionClick(*button);
    stray.name = "Option9";
    quiz->OnOptionClick(*button);
    EXPECT_TRUE(api::QuizDetails::attendedQuizDict.empty());
    EXPECT_TRUE(Log().Contains("Quiz option 'Opt' names no question at position 6"));
}

// The stored digit counts from 1 while `correctOptionIndex` counts from 0, so an "Answer" of "2"
// means option 1 on the panel.
TEST_F(QuizScreenTest, DeliveredQuestionsKeepTheAnswerDigitAndKrutidevUnlessMaths) {
    Build();
    ASSERT_EQ(quiz->quizDict.size(), 3u);
    auto& ordinary = quiz->quizDict[0];
    EXPECT_EQ(ordinary["QuestionId"], "11");
    EXPECT_EQ(ordinary["Answer"], "2") << "only the option's digit is kept";
    EXPECT_EQ(ordinary["QuestionNameHindi"], i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(kHindi));
    auto& maths = quiz->quizDict[1];
    EXPECT_EQ(maths["Answer"], "3");
    EXPECT_EQ(maths["QuestionNameHindi"], kMathsHindi) << "a maths question keeps its text";
    EXPECT_EQ(quiz->question->text, "authored") << "the fallback view is only for the built-in bank";
}

TEST_F(QuizScreenTest, AnEmptyBankShowsNothingRatherThanFailing) {
    server.Answer(kQuestionsPath, "", 500);
    Start([this](engine::Screen& screen) {
        Lay(screen);
        // Emptied while the screen is being laid out, before the failed reply can make the quiz
        // turn to the bank.
        quiz->questionsList.clear();
    });
    Settle();
    EXPECT_EQ(quiz->question->text, "authored");
    EXPECT_TRUE(Log().Contains("Built-in quiz bank is empty"));
}

// Rounding decides when the running countdown changes: "10" stays up until less than 9.5 seconds
// remain, and "0" already shows during the last half second.
TEST(QuizFormatTest, CountdownTexts) {
    EXPECT_EQ(QuizManager::GeneralFormat(10), "10");
    EXPECT_EQ(QuizManager::GeneralFormat(7.5f), "7.5");
    EXPECT_EQ(QuizManager::WholeFormat(9.5f), "10") << "halves away from zero";
    EXPECT_EQ(QuizManager::WholeFormat(9.49f), "9");
    EXPECT_EQ(QuizManager::WholeFormat(0.2f), "0");
}

TEST(QuizMathsTest, TheMathsCharactersAreExactlyTheListedOnes) {
    for (const char* text : {"a<b", "a>b", "a-b", "a*b", "a\\b", "a/b", "a=b", "a|b"}) {
        EXPECT_TRUE(QuizManager::IsMathsQuestion(text)) << text;
    }
    // The last text is made only of bytes above the ASCII range, so none of them may be taken for
    // a listed sign.
    for (const char* text : {"a+b", "plain", "", "(a)", "\xE0\xA4\xAD"}) {
        EXPECT_FALSE(QuizManager::IsMathsQuestion(text)) << text;
    }
}

// Positions count from 0, so in "Option21" the 2 is the question and the 1 after it is the option.
// A name that ends too early or has a letter there gives -1.
TEST(QuizOptionNameTest, TheQuestionIsTheDigitAtPositionSix) {
    EXPECT_EQ(QuizManager::QuestionIndexOf("Option21"), 2);
    EXPECT_EQ(QuizManager::QuestionIndexOf("Option0"), 0);
    EXPECT_EQ(QuizManager::QuestionIndexOf("Option"), -1);
    EXPECT_EQ(QuizManager::QuestionIndexOf("OptionX1"), -1);
}

}  // namespace
