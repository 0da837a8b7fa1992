// The server judges a submitted quiz from its own bank: over real HTTP, with the wallet's answer.
#include "server/game/QuestionBank.h"
#include "server/tests/GameFlow.h"

#include "i18n/QuickUnicodeToKrutidev.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vserver::test {
namespace {

// Returns a reference into the bank, which Q1 and the others below keep for the whole run. An
// unknown id throws; for those constants that would end the program before any test starts.
const Question& ById(int id) {
    for (const Question& q : QuestionBank::All()) {
        if (q.id == id) return q;
    }
    throw std::runtime_error("no bank question " + std::to_string(id));
}

// The answer number counts from 1, the options from 0.
std::string Right(const Question& q) { return q.options[q.answer - 1]; }
// Picks an option that is never the right one: answers 1, 2 and 3 have index 0, 1 and 2, while
// this takes index 1, 2 and 0.
std::string Wrong(const Question& q) { return q.options[q.answer % 3]; }
std::string RightKrutidev(const Question& q) {
    return i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(q.optionsHindi[q.answer - 1]);
}

// What a client sends: the id of the first question, the question texts and the given answers as
// two comma-separated lists in the same order, and the client's own claim to have passed.
struct Submission {
    int questionId;
    std::string questions;
    std::string answers;
    bool claimed;
};

// Escapes quotes and backslashes only, so the text must hold no control characters such as line
// breaks. Hindi text passes through byte by byte, unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Parts are joined without any escaping, so a comma inside a question or an option would look like
// a further item to whoever splits the list.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}

// Submits for a paid Seen entry of 100 coins; answers what the server recorded and whether
// the wallet paid for a pass (a reward or the cashback).
struct Outcome {
    std::string status;
    bool recordedPass = false;
    bool paid = false;
};

Outcome Play(TestServer& s, const Player& p, const Submission& sub) {
    Entry e = NewEntry(s, p, 100, 1);
    EXPECT_NE(e.id, 0);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
    // Read after the stake has been taken and before the quiz is submitted, so any rise in the
    // balance can only be a payout.
    const std::int64_t before = s.Coins(p);
    std::string body = "{\"UserNumberId\":" + Id(e.id) + ",\"QuestionId\":" + Id(sub.questionId) +
                       ",\"QuestionName\":" + Quote(sub.questions) + ",\"GivenAnswer\":" + Quote(sub.answers) +
                       ",\"IsCorrectAnswer\":" + (sub.claimed ? "true" : "false") + "}";
    Answer a = s.PostJson("/admin/api/UserNumber/SubmitQuiz", body, p.token);
    Outcome o;
    o.status = a.Status();
    // The record is read only from an OK answer; otherwise recordedPass stays false, and the
    // caller has to look at the status to tell a refusal from a failed quiz.
    if (o.status == "OK") o.recordedPass = a.Result()["userNumber"]["IsCorrectAnswer"].GetBool();
    o.paid = s.Coins(p) > before;
    return o;
}

// The submission is made by a function, so its texts are put together when the case runs and not
// when the table is registered.
struct JudgeCase {
    const char* name;
    std::function<Submission()> make;
    bool passes;
};

class QuizJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

// Each case gets its own server and player. The recorded result and the wallet are checked apart,
// as either could follow the client's claim without the other.
TEST_P(QuizJudgeTest, TheServerSettlesOnItsOwnJudgement) {
    TestServer s(5);
    Player p = s.SignUp("9300000001");
    const Outcome o = Play(s, p, GetParam().make());
    ASSERT_EQ(o.status, "OK");
    EXPECT_EQ(o.recordedPass, GetParam().passes) << "the answer says what was recorded";
    EXPECT_EQ(o.paid, GetParam().passes) << "and the wallet follows it";
}

const Question& Q1 = ById(1);    // capital of India
const Question& Q2 = ById(2);    // days in a week
const Question& Q23 = ById(23);  // 7 + 8 = ?, a maths question: its Hindi stays as it is
const Question& Q33 = ById(33);  // a Hindi option with a conjunct and a short-i

INSTANTIATE_TEST_SUITE_P(
    Submissions, QuizJudgeTest,
    ::testing::Values(
        JudgeCase{"claimedPassWithWrongAnswers",
                  [] {
                      // One right out of three, with a claim to have passed: the claim must not
                      // count.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Wrong(Q1), Wrong(Q2), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{"madeUpQuestion",
                  [] {
                      // The id and the text are in no bank entry, so there is nothing to judge as
                      // right.
                      return Submission{999, "What?", "Option9", true};
                  },
                  false},
        JudgeCase{"rightKrutidevAnswers",
                  [] {
                      // The question texts are Unicode Hindi while the first two answers are in
                      // the Krutidev font's encoding. The third is a maths option, sent as it
                      // stands in the bank.
                      return Submission{1, Join({Q1.nameHindi, Q33.nameHindi, Q23.nameHindi}),
                                        Join({RightKrutidev(Q1), RightKrutidev(Q33), Q23.optionsHindi[Q23.answer - 1]}),
                                        true};
                  },
                  true},
        JudgeCase{"rightEnglishWithATimeOut",
                  [] {
                      // A question that timed out counts as not right, but two right out of three
                      // are enough.
                      return Submission{2, Join({Q2.name, Q1.name, Q23.name}),
                                        Join({Right(Q2), "Not Answred", Right(Q23)}), true};
                  },
                  true},
        JudgeCase{"unicodeHindiAnswers",
                  [] {
                      // The same Hindi answers in plain Unicode must be recognized as well. Again
                      // two are right and one wrong, just enough to pass.
                      return Submission{
                          1, Join({Q1.nameHindi, Q2.nameHindi, Q23.nameHindi}),
                          Join({Q1.optionsHindi[Q1.answer - 1], Q2.optionsHindi[Q2.answer - 1], Wrong(Q23)}), true};
                  },
                  true},
        JudgeCase{"twoRightOfTwo",
                  [] {
                      // Two right answers pass only as part of three questions; leaving out the
                      // third must not help.
                      return Submission{1, Join({Q1.name, Q2.name}), Join({Right(Q1), Right(Q2)}), true};
                  },
                  false},
        JudgeCase{"oneRight",
                  [] {
                      // One right, one wrong and one timed out: below the two that are needed.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}),
                                        Join({Right(Q1), Wrong(Q2), "Not Answred"}), true};
                  },
                  false},
        JudgeCase{"firstIdIsAnother",
                  [] {
                      // Every answer is right, but the id sent is 2 while the list begins with
                      // question 1.
                      return Submission{2, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q1), Right(Q2), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{"answersOfOtherQuestions",
                  [] {
                      // The first two answers are exchanged. Each is right for some question in
                      // the list but not for its own, which leaves one right.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q2), Right(Q1), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{
            "sameQuestionThrice",
            [] {
                // Three right answers to a single question: repeating it must not make up a quiz.
                return Submission{1, Join({Q1.name, Q1.name, Q1.name}), Join({Right(Q1), Right(Q1), Right(Q1)}), true};
            },
            false},
        JudgeCase{"anExtraAnswer",
                  [] {
                      // Four answers to three questions. The lists no longer match, so the three
                      // right ones do not save it.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}),
                                        Join({Right(Q1), Right(Q2), Right(Q23), "x"}), true};
                  },
                  false},
        JudgeCase{"modestClientRightAnswers",
                  [] {
                      // The claim is ignored in this direction too: right answers pass though the
                      // client says it failed.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q1), Right(Q2), Right(Q23)}),
                                        false};
                  },
                  true}),
    [](const ::testing::TestParamInfo<JudgeCase>& param) { return std::string(param.param.name); });

TEST(QuizJudge, AskedWithItsTokenOnlyThePlayersQuestionsCount) {
    TestServer s(5);
    Player p = s.SignUp("9300000002");
    // Fetching with the player's token ties the player to the questions handed out. The cases
    // above never fetch, and there any bank questions are judged.
    Answer issued = s.Get("/admin/api/Question/GetQuestion", p.token);
    ASSERT_EQ(issued.Status(), "OK");
    std::vector<int> ids;
    for (const auto& q : issued.json["Results"].GetArray()) ids.push_back(q["QuestionId"].GetInt());
    ASSERT_EQ(ids.size(), 3u);
    std::vector<const Question*> others;
    for (const Question& q : QuestionBank::All()) {
        // Takes the first three bank questions that were not handed out to this player.
        if (std::find(ids.begin(), ids.end(), q.id) == ids.end() && others.size() < 3) others.push_back(&q);
    }
    // Builds a submission that is right in every respect, first id included, so that a failure can
    // only come from which questions were used.
    auto rightly = [](const std::vector<const Question*>& qs) {
        std::vector<std::string> names, answers;
        for (const Question* q : qs) {
            names.push_back(q->name);
            answers.push_back(Right(*q));
        }
        return Submission{qs.front()->id, Join(names), Join(answers), true};
    };
    EXPECT_FALSE(Play(s, p, rightly(others)).recordedPass) << "bank questions never issued to this player";
    const std::vector<const Question*> mine{&ById(ids[0]), &ById(ids[1]), &ById(ids[2])};
    const Outcome o = Play(s, p, rightly(mine));
    EXPECT_TRUE(o.recordedPass);
    EXPECT_TRUE(o.paid);

    // A second fetch does not void the first: a quiz may be on screen while it is in flight.
    ASSERT_EQ(s.Get("/admin/api/Question/GetQuestion", p.token).Status(), "OK");
    EXPECT_TRUE(Play(s, p, rightly(mine)).recordedPass);
}

// Files a single answer while the quiz is being played, as opposed to SubmitQuiz, which sends all
// of them at the end.
Answer AnswerOne(TestServer& s, const Player& p, std::int64_t entry, int questionId, const std::string& given) {
    return s.PostJson("/admin/api/UserNumber/AnswerQuestion",
                      "{\"UserNumberId\":" + Id(entry) + ",\"QuestionId\":" + Id(questionId) +
                          ",\"GivenAnswer\":" + Quote(given) + "}",
                      p.token);
}

// Turns the questions handed out into bank entries, so a test can look up right and wrong options.
// The client gets no such help: the reply must not contain the answer.
std::vector<const Question*> Fetch(TestServer& s, const Player& p) {
    std::vector<const Question*> out;
    Answer issued = s.Get("/admin/api/Question/GetQuestion", p.token);
    for (const auto& q : issued.json["Results"].GetArray()) {
        EXPECT_FALSE(q.HasMember("Answer"));
        out.push_back(&ById(q["QuestionId"].GetInt()));
    }
    return out;
}

// A modified client that claims a pass after two wrong answers: the answers judged as they were
// given are the quiz, whatever the submission says.
TEST(QuizJudge, EachAnswerIsJudgedAsItIsGivenAndStays) {
    TestServer s(5);
    Player p = s.SignUp("9300000003");
    Player other = s.SignUp("9300000004");
    std::vector<const Question*> qs = Fetch(s, p);
    ASSERT_EQ(qs.size(), 3u);
    // The entry is not paid for yet. Answers are filed against it all the same, and the stake
    // follows before the quiz is submitted.
    Entry e = NewEntry(s, p, 100, 1);

    Answer first = AnswerOne(s, p, e.id, qs[0]->id, Wrong(*qs[0]));
    ASSERT_EQ(first.Status(), "OK") << first.body;
    EXPECT_FALSE(first.Result()["IsCorrectAnswer"].GetBool());
    // After one wrong answer the quiz can still be passed with the two that are left; after the
    // second it cannot.
    EXPECT_FALSE(first.Result()["IsQuizFailed"].GetBool());
    // Asking again, on this entry or another, neither changes the answer nor tells more.
    Answer again = AnswerOne(s, p, NewEntry(s, p, 200, 1).id, qs[0]->id, Right(*qs[0]));
    EXPECT_FALSE(again.Result()["IsCorrectAnswer"].GetBool());
    EXPECT_TRUE(again.Result()["IsRepeated"].GetBool());
    Answer second = AnswerOne(s, p, e.id, qs[1]->id, Wrong(*qs[1]));
    EXPECT_TRUE(second.Result()["IsQuizFailed"].GetBool()) << "two wrong: the quiz has failed";

    // What cannot be filed: a stranger's entry, no token, a question never issued, a non-answer.
    const Question* stray = &QuestionBank::All().front();
    for (const Question* q : qs) {
        if (stray == q) stray = &QuestionBank::All()[1];
    }
    // The other player uses a valid token of their own, so what is refused is the entry, not the
    // session.
    EXPECT_EQ(AnswerOne(s, other, e.id, qs[2]->id, Right(*qs[2])).http, 403);
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/AnswerQuestion",
                         "{\"UserNumberId\":" + Id(e.id) + ",\"QuestionId\":1,\"GivenAnswer\":\"x\"}")
                  .http,
              401);
    EXPECT_EQ(AnswerOne(s, p, e.id, stray->id, Right(*stray)).Status(), "QuestionNotIssued");
    // A text that is none of the options is turned away and not counted as a wrong answer.
    EXPECT_EQ(AnswerOne(s, p, e.id, qs[2]->id, "none of them").Status(), "InvalidAnswer");

    ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
    const std::int64_t before = s.Coins(p);
    // All three answers are given as right, although the first two were filed as wrong and the
    // third was never filed.
    const Submission claimed{qs[0]->id, Join({qs[0]->name, qs[1]->name, qs[2]->name}),
                             Join({Right(*qs[0]), Right(*qs[1]), Right(*qs[2])}), true};
    Answer submitted = s.PostJson("/admin/api/UserNumber/SubmitQuiz",
                                  "{\"UserNumberId\":" + Id(e.id) + ",\"QuestionId\":" + Id(claimed.questionId) +
                                      ",\"QuestionName\":" + Quote(claimed.questions) +
                                      ",\"GivenAnswer\":" + Quote(claimed.answers) + ",\"IsCorrectAnswer\":true}",
                                  p.token);
    ASSERT_EQ(submitted.Status(), "OK");
    EXPECT_FALSE(submitted.Result()["userNumber"]["IsCorrectAnswer"].GetBool());
    EXPECT_EQ(s.Coins(p), before) << "no cashback for a failed quiz";
    // The third question is still unanswered, but submitting has closed the entry.
    EXPECT_EQ(AnswerOne(s, p, e.id, qs[2]->id, Right(*qs[2])).Status(), "AlreadySubmitted");
}

TEST(QuizJudge, AnswersGivenRightPassAndASubmissionMayNotDropThem) {
    TestServer s(6);
    Player p = s.SignUp("9300000005");
    // Both rounds share one server and player, and each fetches its own questions. The passing
    // round comes first, then the one that swaps a question.
    for (bool dropOne : {false, true}) {
        std::vector<const Question*> qs = Fetch(s, p);
        Entry e = NewEntry(s, p, 100, 1);
        for (const Question* q : qs) {
            Answer a = AnswerOne(s, p, e.id, q->id, Right(*q));
            ASSERT_TRUE(a.Result()["IsCorrectAnswer"].GetBool()) << a.body;
        }
        // A fourth answer on one entry has no question to go to.
        const Question* extra = Fetch(s, p).front();
        // The extra question was handed out by a fetch, so it is refused for the three answers
        // already filed and not as QuestionNotIssued.
        EXPECT_EQ(AnswerOne(s, p, e.id, extra->id, Right(*extra)).Status(), "QuizComplete");
        ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
        // Dropping an answered question for a fresh one is judged failed.
        const Question* last = dropOne ? extra : qs[2];
        // On paper all three answers are right in both rounds. They differ only in the last
        // question, which in the second round is one whose answer was never filed for this entry.
        Answer submitted =
            s.PostJson("/admin/api/UserNumber/SubmitQuiz",
                       "{\"UserNumberId\":" + Id(e.id) + ",\"QuestionId\":" + Id(qs[0]->id) +
                           ",\"QuestionName\":" + Quote(Join({qs[0]->name, qs[1]->name, last->name})) +
                           ",\"GivenAnswer\":" + Quote(Join({Right(*qs[0]), Right(*qs[1]), Right(*last)})) +
                           ",\"IsCorrectAnswer\":true}",
                       p.token);
        ASSERT_EQ(submitted.Status(), "OK");
        EXPECT_EQ(submitted.Result()["userNumber"]["IsCorrectAnswer"].GetBool(), !dropOne);
        // A failed quiz has no pass to use again, so the rest applies to the first round only.
        if (dropOne) continue;
        // The passed quiz again, for another game: its answers were given for the first.
        Entry next = NewEntry(s, p, 200, 1);
        ASSERT_EQ(AddCoins(s, p, 200, 0, "Seen Game Played", next.id, 0, false).Status(), "OK");
        Answer reused =
            s.PostJson("/admin/api/UserNumber/SubmitQuiz",
                       "{\"UserNumberId\":" + Id(next.id) + ",\"QuestionId\":" + Id(qs[0]->id) +
                           ",\"QuestionName\":" + Quote(Join({qs[0]->name, qs[1]->name, qs[2]->name})) +
                           ",\"GivenAnswer\":" + Quote(Join({Right(*qs[0]), Right(*qs[1]), Right(*qs[2])})) +
                           ",\"IsCorrectAnswer\":true}",
                       p.token);
        // The stake for this entry is paid and every answer is right, so the only thing against it
        // is that the answers were filed for the earlier entry.
        EXPECT_FALSE(reused.Result()["userNumber"]["IsCorrectAnswer"].GetBool());
    }
}

}  // namespace
}  // namespace vserver::test
