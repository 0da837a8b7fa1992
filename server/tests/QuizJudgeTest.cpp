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

// Walks the bank until the id matches and hands back a reference to the bank's own question. An
// unknown id throws, so a case can't go on quietly with a question that is no longer there.
const Question& ById(int id) {
    for (const Question& q : QuestionBank::All()) {
        if (q.id == id) return q;
    }
    throw std::runtime_error("no bank question " + std::to_string(id));
}

// `answer` counts from 1 while `options` is indexed from 0, hence the minus one.
std::string Right(const Question& q) { return q.options[q.answer - 1]; }
// Takes the option after the right one, wrapping at three: answer 1 gives index 1, answer 2 gives
// index 2, answer 3 gives index 0. For answers 1 to 3 this is never the right option's index.
std::string Wrong(const Question& q) { return q.options[q.answer % 3]; }
// The right Hindi option in the Kruti Dev font encoding, which spells Devanagari with ordinary
// Latin characters, instead of in Unicode.
std::string RightKrutidev(const Question& q) {
    return i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(q.optionsHindi[q.answer - 1]);
}

struct Submission {
    int questionId;
    std::string questions;
    std::string answers;
    // The client's own verdict, sent as IsCorrectAnswer. The cases set it against the expected
    // result to show that it decides nothing.
    bool claimed;
};

// Makes a JSON string by escaping quotes and backslashes, which Kruti Dev text can contain. Other
// bytes pass unchanged, so UTF-8 Hindi stays whole, but a text with a line break would not make
// valid JSON.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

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

// Makes a fresh entry on each call, so one player can submit several times in a test.
Outcome Play(TestServer& s, const Player& p, const Submission& sub) {
    Entry e = NewEntry(s, p, 100, 1);
    EXPECT_NE(e.id, 0);
    EXPECT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
    // Read after the stake is paid. Taken earlier, the 100 coins going out would hide a reward of
    // 100 or less.
    const std::int64_t before = s.Coins(p);
    std::string body = "{\"UserNumberId\":" + Id(e.id) + ",\"QuestionId\":" + Id(sub.questionId) +
                       ",\"QuestionName\":" + Quote(sub.questions) + ",\"GivenAnswer\":" + Quote(sub.answers) +
                       ",\"IsCorrectAnswer\":" + (sub.claimed ? "true" : "false") + "}";
    Answer a = s.PostJson("/admin/api/UserNumber/SubmitQuiz", body, p.token);
    Outcome o;
    o.status = a.Status();
    // On any other status recordedPass stays false, so a caller that must tell a refusal from a
    // failed quiz has to look at `status` too.
    if (o.status == "OK") o.recordedPass = a.Result()["userNumber"]["IsCorrectAnswer"].GetBool();
    o.paid = s.Coins(p) > before;
    return o;
}

struct JudgeCase {
    const char* name;
    // A function rather than a ready value: the submission is built inside the running test, not
    // while the suite is being registered.
    std::function<Submission()> make;
    bool passes;
};

class QuizJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(QuizJudgeTest, TheServerSettlesOnItsOwnJudgement) {
    TestServer s(5);
    Player p = s.SignUp("9300000001");
    const Outcome o = Play(s, p, GetParam().make());
    // A failed quiz is still an accepted request, so OK is expected from the failing cases as
    // well.
    ASSERT_EQ(o.status, "OK");
    EXPECT_EQ(o.recordedPass, GetParam().passes) << "the answer says what was recorded";
    EXPECT_EQ(o.paid, GetParam().passes) << "and the wallet follows it";
}

// These references are set before main runs. If one of the ids left the bank, ById would throw
// there and the program would end before any test.
const Question& Q1 = ById(1);    // capital of India
const Question& Q2 = ById(2);    // days in a week
const Question& Q23 = ById(23);  // 7 + 8 = ?, a maths question: its Hindi stays as it is
const Question& Q33 = ById(33);  // a Hindi option with a conjunct and a short-i

// Together the cases pin the rule for a pass: three different bank questions, QuestionId naming
// the first of them, one answer for each, and at least two answers right. Each failing case breaks
// one part of it.
INSTANTIATE_TEST_SUITE_P(
    Submissions, QuizJudgeTest,
    ::testing::Values(
        JudgeCase{"claimedPassWithWrongAnswers",
                  [] {
                      // Only the third answer is right, one of three, while the client claims a
                      // pass.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Wrong(Q1), Wrong(Q2), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{"madeUpQuestion",
                  [] {
                      return Submission{999, "What?", "Option9", true};
                  },
                  false},
        JudgeCase{"rightKrutidevAnswers",
                  [] {
                      // Q23 goes unconverted because the Hindi of a maths question is not put into
                      // Kruti Dev.
                      return Submission{1, Join({Q1.nameHindi, Q33.nameHindi, Q23.nameHindi}),
                                        Join({RightKrutidev(Q1), RightKrutidev(Q33), Q23.optionsHindi[Q23.answer - 1]}),
                                        true};
                  },
                  true},
        JudgeCase{"rightEnglishWithATimeOut",
                  [] {
                      // The timed-out question is sent as this literal text, spelling included,
                      // and counts as not right. Two of three remain, which is enough.
                      return Submission{2, Join({Q2.name, Q1.name, Q23.name}),
                                        Join({Right(Q2), "Not Answred", Right(Q23)}), true};
                  },
                  true},
        JudgeCase{"unicodeHindiAnswers",
                  [] {
                      return Submission{
                          1, Join({Q1.nameHindi, Q2.nameHindi, Q23.nameHindi}),
                          Join({Q1.optionsHindi[Q1.answer - 1], Q2.optionsHindi[Q2.answer - 1], Wrong(Q23)}), true};
                  },
                  true},
        JudgeCase{"twoRightOfTwo",
                  [] {
                      // Two right answers pass among three questions but not when only two are
                      // sent.
                      return Submission{1, Join({Q1.name, Q2.name}), Join({Right(Q1), Right(Q2)}), true};
                  },
                  false},
        JudgeCase{"oneRight",
                  [] {
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}),
                                        Join({Right(Q1), Wrong(Q2), "Not Answred"}), true};
                  },
                  false},
        JudgeCase{"firstIdIsAnother",
                  [] {
                      // All three answers are right, but QuestionId is 2 while the list starts
                      // with question 1.
                      return Submission{2, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q1), Right(Q2), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{"answersOfOtherQuestions",
                  [] {
                      // The first two answers are swapped. Each is right for the other question,
                      // so answers are matched by position and only the third counts.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q2), Right(Q1), Right(Q23)}),
                                        true};
                  },
                  false},
        JudgeCase{
            "sameQuestionThrice",
            [] {
                return Submission{1, Join({Q1.name, Q1.name, Q1.name}), Join({Right(Q1), Right(Q1), Right(Q1)}), true};
            },
            false},
        JudgeCase{"anExtraAnswer",
                  [] {
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}),
                                        Join({Right(Q1), Right(Q2), Right(Q23), "x"}), true};
                  },
                  false},
        JudgeCase{"modestClientRightAnswers",
                  [] {
                      // The reverse of the first case: the client claims a failure and the server
                      // still records and pays the pass.
                      return Submission{1, Join({Q1.name, Q2.name, Q23.name}), Join({Right(Q1), Right(Q2), Right(Q23)}),
                                        false};
                  },
                  true}),
    [](const ::testing::TestParamInfo<JudgeCase>& param) { return std::string(param.param.name); });

// The cases above never fetch questions, and there any bank question counts. Once this player has
// fetched a quiz with the token, only issued questions do.
TEST(QuizJudge, AskedWithItsTokenOnlyThePlayersQuestionsCount) {
    TestServer s(5);
    Player p = s.SignUp("9300000002");
    Answer issued = s.Get("/admin/api/Question/GetQuestion", p.token);
    ASSERT_EQ(issued.Status(), "OK");
    std::vector<int> ids;
    for (const auto& q : issued.json["Results"].GetArray()) ids.push_back(q["QuestionId"].GetInt());
    // Must stop the test on failure, since ids[0] to ids[2] are read below.
    ASSERT_EQ(ids.size(), 3u);
    std::vector<const Question*> others;
    for (const Question& q : QuestionBank::All()) {
        // Collects the first three bank questions that were not issued.
        if (std::find(ids.begin(), ids.end(), q.id) == ids.end() && others.size() < 3) others.push_back(&q);
    }
    // Builds a fully right submission, so a refusal to pass can only come from which questions
    // were used. It needs a non-empty list because the first question's id becomes QuestionId.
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
    // Comes after the failed try on purpose: that try must not use up the issued questions.
    const Outcome o = Play(s, p, rightly(mine));
    EXPECT_TRUE(o.recordedPass);
    EXPECT_TRUE(o.paid);

    // A second fetch does not void the first: a quiz may be on screen while it is in flight.
    ASSERT_EQ(s.Get("/admin/api/Question/GetQuestion", p.token).Status(), "OK");
    // The first quiz has already passed once and another has been issued since, yet on a new entry
    // it passes again.
    EXPECT_TRUE(Play(s, p, rightly(mine)).recordedPass);
}

}  // namespace
}  // namespace vserver::test
