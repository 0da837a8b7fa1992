/*
 * Plays quizzes on a built screen by clicking options and letting engine time run, then checks the
 * callback the game received, the recorded answers, the panels, the sounds and the requests sent.
 * A test builds the screen first, sets shared values next and starts the quiz last. The
 * right-answer count and the attended entries are static in api::QuizDetails, so they outlive a
 * controller, and several tests plant leftovers there. Submission tests play to a decision, send
 * the answers and let the exchange settle before they read the server's record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "engine/Input.h"
#include "engine/ui/AudioSource.h"
#include "quiz/tests/QuizScreen.h"

namespace {

// Looks up with find on both levels, because operator[] would insert an entry and change the size
// other checks compare. A missing question or key gives "(none)"; a key stored without a value
// gives "(absent)".
std::string Attended(int q, const char* key) {
    auto row = api::QuizDetails::attendedQuizDict.find(q);
    if (row == api::QuizDetails::attendedQuizDict.end()) return "(none)";
    auto value = row->second.find(key);
    return value == row->second.end() ? "(none)" : value->second.value_or("(absent)");
}

// Plays one quiz: 'R' right, 'W' wrong, 'T' lets the time run out. Stops at the decision.
class QuizPlay : public QuizScreenTest {
protected:
    // Each wait ends about a tenth of a second or a little more into the countdown, so a click
    // lands while the question is open. The loop also ends once a callback has arrived, which is
    // why a plan such as "RRW" may be longer than what gets played, but never needs to be.
    void Play(const std::string& plan) {
        quiz->StartQuiz(0, data.duration);
        for (std::size_t q = 0; q < plan.size() && events.empty(); ++q) {
            // Each countdown starts once its panel has slid in (the first one after `duration`).
            Run(q == 0 ? data.duration + 0.1 : data.duration + data.delayBetweenQuiz + 0.1);
            // Read before the answer is given, because the count is back at zero once the quiz is
            // decided and could not be checked afterwards.
            rightsBefore.push_back(api::QuizDetails::noOfRightAnswer);
            const int qi = static_cast<int>(q);
            switch (plan[q]) {
                case 'R':
                    Option(qi, kRight[q])->Click();
                    break;
                case 'W':
                    // The option after the right one, wrapping from the last to the first, is
                    // wrong whatever the key. For the first question the right answer is B and
                    // this clicks C.
                    Option(qi, (kRight[q] + 1) % 3)->Click();
                    break;
                default:
                    // Outlasts the full countdown even though part of it has already run, so the
                    // time-out has surely come before the next step.
                    Run(data.quizDuration + 0.1);
                    break;
            }
        }
    }
    std::vector<int> rightsBefore;
};

struct PathCase {
    const char* plan;
    const char* outcome;   // the callback the game receives
    std::size_t attended;  // entries the submission will carry
    int rightsBeforeLast;  // right answers counted before the deciding question
};

// QuizPlay already brings in the gtest base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second one.
class QuizPathTest : public QuizPlay, public ::testing::WithParamInterface<PathCase> {};

// The two outcomes are fixed at different moments. Two misses end the quiz at once, since one
// remaining question cannot give two right answers: "WW" stops with 2 entries. Two right answers
// do not cut it short: "RRW" still asks the third question and passes with 3 entries and 2 right
// beforehand.
TEST_P(QuizPathTest, TwoRightAnswersPassAndTheDecisionComesWhenItIsFixed) {
    const PathCase& c = GetParam();
    Build();
    Play(c.plan);
    ASSERT_EQ(events, std::vector<std::string>{c.outcome});
    EXPECT_EQ(quiz->isQuizSuccess, std::string(c.outcome) == "continue");
    EXPECT_EQ(api::QuizDetails::attendedQuizDict.size(), c.attended);
    EXPECT_EQ(rightsBefore.back(), c.rightsBeforeLast);
    EXPECT_EQ(api::QuizDetails::noOfRightAnswer, 0) << "a decided quiz leaves no count behind";

    Run(30);  // nothing more happens after the decision
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(quiz->quizCountdownTasks.size(), c.attended) << "no question starts after the decision";
    // Two entries mean an early failure, so the third panel must be untouched: its label still at
    // the starting number and its position still off screen.
    if (c.attended == 2) {
        EXPECT_EQ(Timer(2), "10");
        EXPECT_EQ(PanelAt(2).x, data.outPos.x) << "the third question never comes in";
    }
    if (std::string(c.outcome) == "wrong") {
        EXPECT_EQ(settingPanel->rect.anchoredPosition.x, data.outPos.x) << "the settings panel jumps away";
    } else {
        EXPECT_EQ(quiz->quizPanel->rect.anchoredPosition.x, data.outPos.x) << "the quiz slides away";
        EXPECT_TRUE(sound->gameMusicAS->IsPlaying()) << "the music comes back";
    }
}

// The plan doubles as the test name, so it has to stay unique and made of letters or digits, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Paths, QuizPathTest,
                         ::testing::Values(PathCase{"RRW", "continue", 3, 2}, PathCase{"WW", "wrong", 2, 0},
                                           PathCase{"TW", "wrong", 2, 0}, PathCase{"TT", "wrong", 2, 0},
                                           PathCase{"RWW", "wrong", 3, 1}, PathCase{"WRW", "wrong", 3, 1},
                                           PathCase{"WRR", "continue", 3, 1}, PathCase{"RTR", "continue", 3, 1}),
                         [](const ::testing::TestParamInfo<PathCase>& param) { return std::string(param.param.plan); });

TEST_F(QuizPlay, TheEarlyFailureIsLogged) {
    Build();
    Play("WW");
    EXPECT_TRUE(Log().Contains("You Made Two Wrong Answer, ! you losses!!!"));
}

// One miss still leaves room to pass: time-out, right, right gives two right answers. The recorded
// text is compared letter for letter, and the same spelling goes out in the submission.
TEST_F(QuizPlay, ATimeOutCountsAsNotRightAndIsRecordedAsNotAnswered) {
    Build();
    Play("TRR");
    ASSERT_EQ(events, std::vector<std::string>{"continue"});
    EXPECT_EQ(Attended(0, "Answer"), "Not Answred");
    EXPECT_EQ(Attended(1, "Answer"), "15");
    EXPECT_EQ(CountOf("timesUp"), 1);
    for (int o = 0; o < 3; ++o) EXPECT_FALSE(Option(0, o)->interactable);
}

TEST_F(QuizPlay, ATimeOutAfterAnAnswerDoesNothing) {
    Build();
    quiz->StartQuiz(0, data.duration);
    // This is 2.2 seconds into the countdown: 10 - 2.2 = 7.8, which the label rounds to 8.
    Run(data.duration + 2.2);
    Option(0, kRight[0])->Click();
    const std::string shown = Timer(0);
    EXPECT_EQ(shown, "8");
    Run(data.quizDuration + 1);
    EXPECT_EQ(CountOf("timesUp"), 0);
    EXPECT_EQ(Attended(0, "Answer"), "B");
    EXPECT_EQ(Timer(0), shown) << "the stopped countdown keeps the last number shown";
    quiz->EndTimer(0);  // even if it came, an answered question is settled
    EXPECT_EQ(CountOf("timesUp"), 0);
    EXPECT_EQ(Attended(0, "Answer"), "B");
}

// Samples the label after every frame and keeps only changes, so a skipped or repeated number
// would break the list. Eleven numbers make ten changes, hence ten ticks; the opening 10 is not a
// change and makes no sound.
TEST_F(QuizPlay, TheCountdownRunsFromTenToZeroWithATickAtEachChange) {
    Build();
    EXPECT_EQ(Timer(0), "10");
    quiz->StartQuiz(0, data.duration);
    std::vector<std::string> shown{Timer(0)};
    for (int frame = 0; frame < 12 * 60; ++frame) {
        engine->Step(1);
        if (Timer(0) != shown.back()) shown.push_back(Timer(0));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(CountOf("wheelTick"), 10);
    EXPECT_EQ(CountOf("timesUp"), 1);
    EXPECT_EQ(Attended(0, "Answer"), "Not Answred");
}

// A second countdown left running beside the first would add its own ticks and time-out, so both
// sound counts are checked along with the number of task entries.
TEST_F(QuizPlay, AQuestionStartedTwiceRunsOneCountdown) {
    Build();
    quiz->StartQuiz(0, data.duration);
    quiz->StartQuiz(0, data.duration);  // a second tap on the way in
    Run(data.duration + data.quizDuration + 0.5);
    EXPECT_EQ(CountOf("timesUp"), 1);
    EXPECT_EQ(CountOf("wheelTick"), 10);
    EXPECT_EQ(quiz->quizCountdownTasks.size(), 2u) << "the first question's and, after the time-out, the second's";
}

TEST_F(QuizPlay, TheNextQuestionSlidesInAfterThePauseAndItsCountdownWaitsForTheSlide) {
    Build();
    sound->gameMusicAS->Play();
    quiz->StartQuiz(0, data.duration);
    Run(data.duration - 0.1);
    EXPECT_EQ(CountOf("quizOn"), 0) << "the quiz-on sound waits for the start delay";
    EXPECT_TRUE(sound->gameMusicAS->IsPlaying());
    Run(0.2);
    EXPECT_EQ(CountOf("quizOn"), 1);
    EXPECT_FALSE(sound->gameMusicAS->IsPlaying()) << "the music stops for the quiz";

    Option(0, kRight[0])->Click();
    EXPECT_EQ(CountOf("rightOption"), 1);
    Run(data.delayBetweenQuiz - 0.1);
    EXPECT_EQ(PanelAt(1).x, data.outPos.x) << "the pause comes first";
    Run(0.2);
    EXPECT_GT(PanelAt(1).x, data.inPos.x) << "then the slide";
    EXPECT_LT(PanelAt(1).x, data.outPos.x);
    Run(data.duration);
    EXPECT_EQ(PanelAt(1).x, data.inPos.x);
    EXPECT_EQ(CountOf("quizOn"), 2) << "the second question begins as the slide ends";
    EXPECT_EQ(CountOf("wheelTick"), 0);
    // The countdown is already about 0.1 seconds old, so this brings it to 0.8: 10 - 0.8 = 9.2,
    // shown as 9. The label changes just after half a second, which is why no tick was heard
    // above.
    Run(0.7);
    EXPECT_EQ(Timer(1), "9");
}

TEST_F(QuizPlay, AnAnswerRevealsTheRightOptionMarksAWrongOneAndClosesTheQuestion) {
    Build();
    quiz->StartQuiz(0, data.duration);
    Run(data.duration + 0.1);
    const int wrong = (kRight[0] + 1) % 3;
    const int untouched = (kRight[0] + 2) % 3;
    Option(0, wrong)->Click();
    EXPECT_EQ(Sprite(0, kRight[0]), "right");
    EXPECT_EQ(Sprite(0, wrong), "wrong");
    EXPECT_EQ(Sprite(0, untouched), "card");
    EXPECT_EQ(CountOf("wrongOption"), 1);
    for (int o = 0; o < 3; ++o) EXPECT_FALSE(Option(0, o)->interactable);
    EXPECT_TRUE(quiz->quizModels[0].isAnswered);
    EXPECT_EQ(quiz->quizOnSoundObject, nullptr) << "the quiz-on sound stops at the answer";

    // Called directly because the button is no longer interactable; this way the controller's own
    // check is tested and not the button's.
    quiz->OnOptionClick(*Option(0, kRight[0]));  // a settled question takes no second answer
    EXPECT_EQ(api::QuizDetails::noOfRightAnswer, 0);
    EXPECT_EQ(Attended(0, "Answer"), "C");
}

TEST_F(QuizPlay, AQuizLeftBeforeItsDecisionLendsNoRightAnswerToTheNext) {
    Build();
    // Set after Build, so the reset has to happen once the quiz starts. "WRW" earns one right
    // answer; with the leftover added it would reach two and pass.
    api::QuizDetails::noOfRightAnswer = 1;  // what a reload mid-quiz leaves behind
    Play("WRW");
    EXPECT_EQ(events, std::vector<std::string>{"wrong"});
}

TEST_F(QuizPlay, TheSpaceKeyFetchesTheQuestionsAgain) {
    Build();
    ASSERT_EQ(server.CountOf(kQuestionsPath), 1);
    // The key goes down and a frame runs before it is released, so the controller's update sees
    // the press. The first of the two requests is the one made while the screen was built.
    engine::Input::QueueKeyDown(engine::Key::Space);
    engine->Step(1);
    engine::Input::QueueKeyUp(engine::Key::Space);
    Settle();
    EXPECT_EQ(server.CountOf(kQuestionsPath), 2);
}

// ---- the submission ----

struct SubmissionCase {
    const char* name;
    int status;
    int amountWon;
    int category;
    int lossesAfter;  // from 2 before
};

class QuizSubmissionTest : public QuizPlay, public ::testing::WithParamInterface<SubmissionCase> {};

TEST_P(QuizSubmissionTest, TheAnswerFeedsTheConsecutiveLossCounter) {
    const SubmissionCase& c = GetParam();
    server.Answer(kSubmitPath,
                  R"({"Status":"OK","Result":{"userNumber":{"AmountWon":)" + std::to_string(c.amountWon) +
                      R"(,"GameCategory":)" + std::to_string(c.category) + "}}}",
                  c.status);
    Build();
    core::UserDetails::userNumberId = "77";
    // Starting from 2 keeps the three possible effects apart: 3 means a loss was counted, 0 a
    // reset, and 2 that nothing was written. A reply with category 0 resets the counter even
    // though nothing was won, while a failed request leaves it alone.
    Prefs().SetInt(core::PrefKeys::ConsecutiveLostCount, 2);
    Play("RRW");
    quiz->SetQuizPlayedToServer();
    EXPECT_TRUE(core::LoadingOverlay::Shown()) << "the overlay is up while the submission is out";
    Settle();
    ASSERT_EQ(server.CountOf(kSubmitPath), 1);
    EXPECT_EQ(Prefs().GetInt(core::PrefKeys::ConsecutiveLostCount), c.lossesAfter);
    EXPECT_FALSE(core::LoadingOverlay::Shown()) << "and down however it ended";
    // Holds for the failed request too: the entries are dropped whether or not the server accepted
    // them.
    EXPECT_TRUE(api::QuizDetails::attendedQuizDict.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuizSubmissionTest,
    ::testing::Values(SubmissionCase{"lostSeen", 200, 0, 1, 3}, SubmissionCase{"wonSeen", 200, 50, 1, 0},
                      SubmissionCase{"blind", 200, 0, 0, 0}, SubmissionCase{"failed", 500, 0, 1, 2}),
    [](const ::testing::TestParamInfo<SubmissionCase>& param) { return std::string(param.param.name); });

TEST_F(QuizPlay, TheSubmissionCarriesThisQuizAloneAfterAFailedOne) {
    server.Answer(kSubmitPath, R"({"Status":"OK","Result":{"userNumber":{"AmountWon":0,"GameCategory":0}}})");
    Build();
    core::UserDetails::userNumberId = "77";
    api::QuizDetails::attendedQuestions = "Old?,Older?";  // what a failed submission leaves
    api::QuizDetails::givenAnswers = "x,y";
    Play("RRW");
    quiz->SetQuizPlayedToServer();
    Settle();
    ASSERT_EQ(server.CountOf(kSubmitPath), 1);
    // Names and answers are joined with commas in question order, while the single QuestionId is
    // that of the first question. IsCorrectAnswer speaks for the quiz as a whole: it is true here
    // although the last answer, Red, was wrong.
    EXPECT_EQ(server.Last(kSubmitPath).body,
              R"({"UserNumberId":77,"QuestionId":11,"QuestionName":"Capital?,7 + 8 = ?,Sky?",)"
              R"("GivenAnswer":"B,15,Red","IsCorrectAnswer":true})");
    EXPECT_EQ(*api::QuizDetails::attendedQuestions, "");
}

TEST_F(QuizPlay, TwoEntriesAreSubmittedAfterTheEarlyFailure) {
    server.Answer(kSubmitPath, R"({"Status":"OK","Result":{"userNumber":{"AmountWon":0,"GameCategory":1}}})");
    Build();
    core::UserDetails::userNumberId = "77";
    Play("WT");
    quiz->SetQuizPlayedToServer();
    Settle();
    EXPECT_EQ(server.Last(kSubmitPath).body,
              R"({"UserNumberId":77,"QuestionId":11,"QuestionName":"Capital?,7 + 8 = ?",)"
              R"("GivenAnswer":"C,Not Answred","IsCorrectAnswer":false})");
}

// A server that keeps the key sends no "Answer": each answer goes to it, and its verdict is what
// the player sees and what counts, even where the client would have judged otherwise.
TEST_F(QuizPlay, WithoutAnAnswerKeyTheServerJudgesEachAnswer) {
    const std::string path = "/admin/api/UserNumber/AnswerQuestion";
    std::string keyless = ThreeQuestions();
    for (const char* key : {R"("Answer":"Option2",)", R"("Answer":"Option3",)", R"("Answer":"Option1",)"}) {
        // If the fixture no longer holds one of these texts, find returns npos and erase throws
        // std::out_of_range, so the test cannot quietly run with a key still present.
        keyless.erase(keyless.find(key), std::string(key).size());
    }
    // The reply calls the answer wrong although the right option is clicked below, so a verdict
    // reached on the client would show up as a different picture and count.
    server.Answer(path, R"({"Status":"OK","Result":{"IsCorrectAnswer":false,"IsQuizFailed":false}})");
    Build(keyless);
    core::UserDetails::userNumberId = "77";
    EXPECT_TRUE(quiz->quizModels[0].judgedByServer);
    quiz->StartQuiz(0, data.duration);
    Run(data.duration + 0.1);
    Option(0, kRight[0])->Click();
    Settle();
    EXPECT_EQ(server.Last(path).body, R"({"UserNumberId":77,"QuestionId":11,"GivenAnswer":"B"})");
    EXPECT_EQ(Sprite(0, kRight[0]), "wrong") << "the server's verdict";
    for (int o = 0; o < 3; ++o) {
        if (o != kRight[0]) {
            EXPECT_EQ(Sprite(0, o), "card") << "the key is not shown";
        }
    }
    EXPECT_EQ(api::QuizDetails::noOfRightAnswer, 0);

    // No verdict at all (twice): the answer counts as wrong, and two wrong end the quiz.
    server.Answer(path, "not json", 502);
    Run(data.delayBetweenQuiz + data.duration + 0.1);
    Option(1, kRight[1])->Click();
    Settle();
    // One request for the first question and two for the second, which is tried once more after
    // the unusable reply.
    EXPECT_EQ(server.CountOf(path), 3);
    EXPECT_EQ(events, std::vector<std::string>{"wrong"});
}

// A server that still sends each question's right option: the quiz judges with it, and neither the
// terminal (with --verbose) nor the log file ever shows it.
TEST_F(QuizPlay, AServersAnswerFieldsNeverReachTheLog) {
    // Turned on before Build, because the question table is fetched, and its body logged, while
    // the screen is being built.
    Log().SetVerbose(true);
    Build();
    // Without this flag the loop would also pass on a log that never held the table at all.
    bool sawTable = false;
    for (const auto& line : Log().Tail(Log().Count())) {
        if (line.text.find("QuestionName") != std::string::npos) sawTable = true;
        EXPECT_EQ(line.text.find(R"("Answer":"Option)"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(sawTable) << "the answer body is logged, without its answers";
    EXPECT_TRUE(Log().Contains(R"("Answer":"***")"));
    // Shows that the masking touches the logged text alone: the table the quiz judges with still
    // has the real key.
    Play("RRR");
    EXPECT_EQ(events, std::vector<std::string>{"continue"}) << "judged locally all the same";
}

}  // namespace
