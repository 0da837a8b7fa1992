// Answers and arguments at the edges: what the records hold after them, and
// the calls that must end without sending.
#include "api/tests/ApiFixture.h"

#include "api/API.h"
#include "api/records/CreatedContestDetails.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/GetTodayJackpot.h"
#include "api/records/GetWinners.h"
#include "api/records/QuizDetails.h"
#include "api/records/SavedContestDetails.h"
#include "api/records/TransactionRows.h"
#include "core/UserDetails.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace api {
namespace {

using core::UserDetails;

using Trace = std::vector<std::string>;

// One row of the table that AnswersAtTheEdges runs: the server's body (always sent with status
// 200), the exact callbacks expected, and a look at the records afterwards. An empty before or
// check means there is nothing to do, and the loop tests for that before calling, since calling an
// empty std::function throws.
struct EdgeCase {
    const char* name;
    std::function<void()> before;
    // A function instead of a ready task, so that the call is built only after the reset, the
    // before step and the server's answer are in place.
    std::function<engine::Task(CallRecorder&)> make;
    std::string answer;
    Trace callbacks;
    std::function<void()> check;
};

// Several rows plant a leftover value in before, such as an "old" row or an amount of 99. Their
// check then shows that the call itself replaced it, and not that the record merely started out
// empty.
std::vector<EdgeCase> Cases() {
    return {
        {"sign-up answered UserExists keeps its status",
         {},
         [](CallRecorder& r) {
             // Each of the three callbacks records under its own name, so the one-entry trace also
             // shows that the other two did not run.
             return API::SignUpEnumerator("9876543210", r.Action("SignUpSuccessAction"),
                                          r.Action("UserAlreadyExistAction"), r.Action("NetworkErrorAction"));
         },
         R"({"Status":"UserExists"})",
         {"UserAlreadyExistAction"},
         [] { EXPECT_EQ(UserDetails::signUpStatus, "UserExists"); }},
        {"a record with only UpdatedOn leaves updatedOn absent",
         {},
         [](CallRecorder& r) { return API::GetUserDPEnumerator("42", r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"UserId":"42","UpdatedOn":"2024-01-01","IsGuest":"null"}})",
         {"isSuccess(true)"},
         [] {
             EXPECT_EQ(UserDetails::updatedOn, std::nullopt);
             EXPECT_TRUE(UserDetails::isGuest);  // "null" is a non-empty text: true
         }},
        {"an OK question answer without Results empties the map and still calls back",
         [] { QuizDetails::questionsDict[0]["QuestionId"] = "old"; },
         [](CallRecorder& r) {
             // The OK status decides which callback runs: SetDefaultQuestion stays out of the
             // trace although there is no question to show.
             return API::GetQuizQuestionsEnumerator(r.Questions("quizQuestion"), r.Action("SetDefaultQuestion"));
         },
         R"({"Status":"OK"})",
         {"quizQuestion(0 rows)"},
         [] {
             EXPECT_EQ(QuizDetails::questionsListCount, 0);
             EXPECT_TRUE(QuizDetails::questionsDict.empty());
         }},
        {"a submission without AmountWon reads 0",
         [] {
             QuizDetails::amountWon = 99;
             // The call needs a numeric entry. Without one it would report false and send nothing,
             // as CallsWithoutABodyReportFalseWithoutSending shows, and the answer would never be
             // read.
             UserDetails::userNumberId = "555";
         },
         [](CallRecorder& r) { return API::SetQuizPlayedEnumerator("7", "q", "a", false, r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"userNumber":{"GameCategory":"1"}}})",
         {"isSuccess(true)"},
         [] {
             EXPECT_EQ(QuizDetails::amountWon, 0);
             // The answer carries the category as the text "1", and the record holds it as a
             // number.
             EXPECT_EQ(QuizDetails::gameCategory, 1);
         }},
        {"an OK transactions answer with an empty list empties the rows",
         [] { TransactionRows::transactionsDict[0]["Amount"] = "old"; },
         [](CallRecorder& r) { return API::GetMyTransactionsEnumerator("42", 0, r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"TotalCoin":"0","CoinList":[]}})",
         {"isSuccess(true)"},
         [] {
             EXPECT_EQ(GetMyTransactions::coinListCount, 0);
             EXPECT_TRUE(TransactionRows::transactionsDict.empty());
         }},
        {"an OK winners answer without Results empties the rows",
         [] { GetWinners::winnerDict[0]["UserName"] = "old"; },
         [](CallRecorder& r) { return API::GetWinnerListEnumerator(0, r.Flag("isSuccess")); },
         R"({"Status":"OK","Results":[]})",
         {"isSuccess(true)"},
         [] { EXPECT_TRUE(GetWinners::winnerDict.empty()); }},
        {"a jackpot answer without Coin500 still reports true",
         {},
         [](CallRecorder& r) { return API::GetJackpotEnumerator(r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"100"}}})",
         {"isSuccess(true)"},
         [] {
             EXPECT_EQ(GetTodayJackpot::jackpot100Amount, "100");
             EXPECT_EQ(GetTodayJackpot::jackpot500Amount, std::nullopt);
         }},
        {"a contest without AmountWon, or with a non-integer one, reads 0",
         [] { CreatedContestDetails::contest.amountWon = 5; },
         [](CallRecorder& r) { return API::CreateContest(100, 0, 42, 0, r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"ContestId":"x","AmountWon":"12.5"}})",
         {"isSuccess(true)"},
         [] {
             // The text "12.5" is not cut down to 12: a text that is not a whole number reads 0,
             // and so does the "x" given as ContestId.
             EXPECT_EQ(CreatedContestDetails::contest.amountWon, 0);
             EXPECT_EQ(CreatedContestDetails::contest.contestId, 0);
         }},
        {"a saved set with IsGameWon false reads false",
         [] { SavedContestDetails::set.isGameWon = true; },
         [](CallRecorder& r) { return API::SaveContest(9, 33, r.Flag("isSuccess")); },
         R"({"Status":"OK","Result":{"IsGameWon":"FALSE"}})",
         {"isSuccess(true)"},
         [] { EXPECT_FALSE(SavedContestDetails::set.isGameWon); }},
        {"a value call without a failure callback stays silent",
         {},
         [](CallRecorder& r) { return API::GetSeenWinningNumberEnumerator(r.Numbers("seenWinningNumber")); },
         R"({"Status":"Error"})",
         {},
         {}},
    };
}

// Adds nothing to ApiFixture, which supplies the server, the recorder and the reset. The separate
// name gives these tests a gtest suite of their own.
class ApiEdgeCases : public ApiFixture {};

TEST_F(ApiEdgeCases, AnswersAtTheEdges) {
    for (const auto& c : Cases()) {
        // The expectations below are shared by all rows, so a failure needs the row's name to be
        // traced back to its case.
        SCOPED_TRACE(c.name);
        // The reset has to come before c.before(), or it would wipe the values that the row
        // plants.
        ResetAll();
        if (c.before) c.before();
        server.AnswerAll({200, c.answer});
        Run(c.make(calls));
        // Compares the whole trace, so an extra or repeated callback fails as surely as a missing
        // one.
        EXPECT_EQ(calls.Trace(), c.callbacks);
        if (c.check) c.check();
    }
}

TEST_F(ApiEdgeCases, ARefillReplacesEveryRowOfTheLastList) {
    // Builds an OK answer with the ids 0 to rows - 1 as bare numbers and the amount as a quoted
    // text. The comma goes before each row but the first.
    auto list = [](int rows, const char* amount) {
        std::string body = R"({"Status":"OK","Result":{"CoinList":[)";
        for (int i = 0; i < rows; ++i)
            body += std::string(i ? "," : "") + R"({"CoinTransactionId":)" + std::to_string(i) + R"(,"Amount":")" +
                    amount + R"("})";
        return body + "]}}";
    };
    server.AnswerAll({200, list(3, "100")});
    Run(API::GetMyTransactionsEnumerator("42", 0, calls.Flag("isSuccess")));
    // No reset between the two calls, and the second list is shorter: a refill that only overwrote
    // rows would leave row 2 of the first list behind, and the size would be 3.
    server.AnswerAll({200, list(2, "7")});
    Run(API::GetMyTransactionsEnumerator("42", 0, calls.Flag("isSuccess")));
    auto& rows = TransactionRows::transactionsDict;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["Amount"], "7");
    // The id arrived as the number 1 and is kept as text.
    EXPECT_EQ(rows[1]["CoinTransactionId"], "1");
    // at() throws on an absent key, so this shows that the column exists without a value. Reading
    // it with [] would add a missing key and spoil the count below.
    EXPECT_EQ(rows[1].at("RefNumber"), std::nullopt);
    // The answer gave this row two columns, yet it holds 11: the columns that were not sent are
    // present but empty.
    EXPECT_EQ(rows[1].size(), 11u);
}

TEST_F(ApiEdgeCases, CallsWithoutABodyReportFalseWithoutSending) {
    struct Case {
        const char* name;
        std::optional<std::string> userNumberId;
        std::function<engine::Task(CallRecorder&)> make;
    };
    // The quiz rows spoil one value each: question 7 is good where the entry is missing or not a
    // number, and entry 555 is good where the question is empty. The user "42x" shows that a
    // leading number is not enough; the whole text must be one.
    const Case cases[] = {
        {"quiz without an entry", std::nullopt,
         [](CallRecorder& r) { return API::SetQuizPlayedEnumerator("7", "q", "a", true, r.Flag("isSuccess")); }},
        {"quiz with a non-number entry", "abc",
         [](CallRecorder& r) { return API::SetQuizPlayedEnumerator("7", "q", "a", true, r.Flag("isSuccess")); }},
        {"quiz with a non-number question", "555",
         [](CallRecorder& r) { return API::SetQuizPlayedEnumerator("", "q", "a", true, r.Flag("isSuccess")); }},
        {"transactions before the first sign-in", "555",
         [](CallRecorder& r) { return API::GetMyTransactionsEnumerator("", 0, r.Flag("isSuccess")); }},
        {"transactions for a non-number user", "555",
         [](CallRecorder& r) { return API::GetMyTransactionsEnumerator("42x", 0, r.Flag("isSuccess")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        // Forgets the requests of the earlier cases, so the count of 0 below speaks for this call
        // alone.
        server.Clear();
        // Set after ResetAll, which clears the session's values.
        UserDetails::userNumberId = c.userNumberId;
        Run(c.make(calls));
        EXPECT_EQ(calls.Trace(), Trace{"isSuccess(false)"});
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

TEST_F(ApiEdgeCases, CoinTransactionWithoutAnEntrySendsEntryZero) {
    // An absent entry and one that is not a number are treated alike: both go out as UserNumberId
    // 0, whereas the quiz call refuses to send in the same situation.
    for (std::optional<std::string> entry : {std::optional<std::string>(), std::optional<std::string>("n/a")}) {
        ResetAll();
        server.Clear();
        server.AnswerAll({200, R"({"Status":"OK","Result":{"TotalAmount":"1000"}})"});
        Run(API::SetCoinsEnumerator(42, 0, 500, 1, "Bonus", entry, 0, true, calls.Flag("isSuccess")));
        EXPECT_EQ(calls.Trace(), Trace{"isSuccess(true)"});
        // Fatal on purpose: Requests()[0] below needs a request to be there.
        ASSERT_EQ(server.RequestCount(), 1u);
        // Comparing the whole body fixes the order of the members and their types: the numbers and
        // the flag go out without quotes.
        EXPECT_EQ(
            server.Requests()[0].body,
            R"({"UserId":42,"GameType":0,"Amount":500,"TransactionType":1,"Description":"Bonus","UserNumberId":0,"ContestId":0,"IsBonus":true})");
    }
}

TEST_F(ApiEdgeCases, TransactionDetailPrefersTheSessionTokenThenTheStoredOne) {
    const std::string answer =
        R"({"Status":"OK","Result":{"userNumber":{"UserNumberId":"555","GameCategory":"1","CoinValue":"200",)"
        R"("IsCorrectAnswer":"true","AmountWon":"0","RefNumber":"R1","B1":"1","B2":"2","B3":"3","B4":"4","B5":"5","R1":"6"},)"
        R"("winningNumber":{"B1":"1","B2":"9","B3":null,"B4":"4","B5":"5","R1":"6"}}})";
    // Given once for both runs below, so it has to outlast the two ResetAll calls.
    server.AnswerAll({200, answer});

    ResetAll();
    UserDetails::token = "tok-session";
    IndividualDetail seen;
    // Copies the detail out, because the recorder notes only a short text for it ("detail 555")
    // and the fields are wanted here.
    Run(API::GetTransactionDetailEnumerator("555", [&seen](const IndividualDetail& d) { seen = d; }));
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "tok-session");
    EXPECT_EQ(seen.status, "OK");
    EXPECT_EQ(seen.gameCategory, "1");
    EXPECT_EQ(seen.coinValue, "200");
    EXPECT_EQ(seen.isCorrectAnswer, "true");
    EXPECT_EQ(seen.refNumber, "R1");
    using Texts = std::vector<std::optional<std::string>>;
    // B1 to B5 fill the first five places and R1 the sixth.
    EXPECT_EQ(seen.UserNo, (Texts{"1", "2", "3", "4", "5", "6"}));
    // A JSON null becomes the text "null", not an absent value, so the list keeps its six places
    // and their order.
    EXPECT_EQ(seen.WinningNo, (Texts{"1", "9", "null", "4", "5", "6"}));

    // After a restart the session has no token; the stored one opens the detail.
    ResetAll();
    // The reset dropped tok-session and nothing sets a new one, so the header has to come from
    // storedToken.
    Run(API::GetTransactionDetailEnumerator("555", calls.Detail("detailAction")));
    EXPECT_EQ(server.Requests().back().Header("Authorization"), storedToken);
    EXPECT_EQ(calls.Trace(), Trace{"detailAction(detail 555)"});
}

TEST_F(ApiEdgeCases, TheDeviceKeepsOneSecretAndShowsItAtEverySignIn) {
    server.AnswerAll({200, R"({"Status":"OK","Result":{"UserId":7,"Token":"tok-g","DeviceSecret":"sec-1"}})"});
    // Starts from a device that holds no secret. The callbacks in this test are left empty, since
    // only the requests and the stored preference are looked at.
    Prefs().DeleteKey("deviceSecret");
    Run(API::SignInEnumerator("", true, {}, {}, {}));
    EXPECT_EQ(server.Requests().back().body.find("DeviceSecret"), std::string::npos) << "nothing to show yet";
    EXPECT_EQ(Prefs().GetString("deviceSecret"), "sec-1");

    server.AnswerAll({200, R"({"Status":"OK","Result":{"UserId":7,"Token":"tok-g2"}})"});
    Run(API::SignInEnumerator("", true, {}, {}, {}));
    const std::string body = server.Requests().back().body;
    // 19 is the length of "&DeviceSecret=sec-1" (1 + 12 + 1 + 5), so the secret must be the last
    // field of the body. A secret of another length needs another number here.
    EXPECT_EQ(body.substr(body.size() - 19), "&DeviceSecret=sec-1") << body;
    EXPECT_EQ(Prefs().GetString("deviceSecret"), "sec-1") << "an answer without a secret keeps the one held";

    // A number's sign-in shows it too: with it the owner's device gets a code however strangers asked.
    Run(API::SignInEnumerator("9876543210", false, {}, {}, {}));
    // The server still gives the answer without a secret, so sec-1 remains the one held through
    // both calls. Only its presence is checked, not its place in the body.
    EXPECT_NE(server.Requests().back().body.find("&DeviceSecret=sec-1"), std::string::npos);
    Run(API::VerifyOtpEnumerator("9876543210", "1234", {}, {}, {}));
    EXPECT_NE(server.Requests().back().body.find("&DeviceSecret=sec-1"), std::string::npos);

    // A device without a secret is given one when it verifies a number, and keeps it.
    Prefs().DeleteKey("deviceSecret");
    server.AnswerAll({200, R"({"Status":"OK","Result":{"UserId":8,"Token":"tok-n","DeviceSecret":"sec-2"}})"});
    Run(API::VerifyOtpEnumerator("9876543210", "1234", {}, {}, {}));
    // With the key deleted there is nothing to send. The secret comes back in the answer and is
    // stored from there.
    EXPECT_EQ(server.Requests().back().body.find("DeviceSecret"), std::string::npos);
    EXPECT_EQ(Prefs().GetString("deviceSecret"), "sec-2");
}

TEST_F(ApiEdgeCases, PathValuesStayInsideTheirSegment) {
    server.AnswerAll({200, R"({"Status":"OK"})"});
    // Pasted in raw, the two steps up would cancel Transaction and GetMyCoinTransactions, and the
    // path would resolve to /admin/api/user/Login, a different call.
    Run(API::GetCoinsEnumerator("../../user/Login", calls.Flag("isSuccess")));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].path.rfind("/admin/api/Transaction/GetMyCoinTransactions/", 0), 0u)
        << server.Requests()[0].path;
}

TEST_F(ApiEdgeCases, LongAnswersAreClippedInTheLogAndTokensNeverShow) {
    // A row takes at least 36 characters, so 500 of them pass 18,000, far over the 4096 that the
    // log keeps.
    std::string rows;
    for (int i = 0; i < 500; ++i)
        rows += std::string(i ? "," : "") + R"({"CoinTransactionId":)" + std::to_string(i) + R"(,"Amount":100})";
    server.AnswerAll({200, R"({"Status":"OK","Result":{"CoinList":[)" + rows + "]}}"});
    Run(API::GetMyTransactionsEnumerator("42", 0, calls.Flag("isSuccess")));
    // Clipping touches the log only: the record is read from the full answer.
    EXPECT_EQ(GetMyTransactions::coinListCount, 500);
    bool found = false;
    for (const auto& line : LogLines()) {
        auto at = line.find("Get My Transactions Response=");
        if (at == std::string::npos) continue;
        found = true;
        // Measured from the label, because the line may hold other text before it. The 3 is the
        // size in bytes of the closing ellipsis.
        EXPECT_LE(line.size() - at, std::string("Get My Transactions Response=").size() + 4096 + 3);
        // These three bytes are the UTF-8 form of the ellipsis character, the mark of a clipped
        // answer.
        EXPECT_EQ(line.substr(line.size() - 3), "\xE2\x80\xA6");
    }
    // Without this the loop would pass just as well if the answer had never been logged.
    EXPECT_TRUE(found);

    ResetAll();
    server.AnswerAll({200, R"({"Status":"OK","Result":{"UserId":42,"Token":"tok-very-secret-123"}})"});
    Run(API::SignInEnumerator("9876543210", false, {}, {}, {}));
    // Shows that the token did arrive and was taken in, so its absence from the log lines below
    // means something.
    EXPECT_EQ(UserDetails::token, "tok-very-secret-123");
    for (const auto& line : LogLines()) EXPECT_EQ(line.find("tok-very-secret-123"), std::string::npos) << line;
}

}  // namespace
}  // namespace api

namespace api {
namespace {

// A list longer than its server ever sends keeps its first rows and says so; the counts agree.
TEST_F(ApiEdgeCases, ListsKeepAtMostTheRowsTheirServerSends) {
    // Joins n copies of one row with commas and leaves the surrounding brackets to the caller.
    auto rows = [](int n, const char* row) {
        std::string out;
        for (int i = 0; i < n; ++i) out += std::string(i ? "," : "") + row;
        return out;
    };
    const struct {
        const char* name;
        std::string answer;
        std::function<engine::Task(CallRecorder&)> make;
        // Returns the number of rows held, to be compared with cap. For the object questions and
        // the transactions it also checks that the record's own count agrees with the map.
        std::function<std::size_t()> kept;
        std::size_t cap;
        const char* logged;
    } cases[] = {
        {"questions", R"({"Status":"OK","Results":[)" + rows(50, R"({"QuestionId":7,"QuestionName":"q"})") + "]}",
         [](CallRecorder& r) {
             return API::GetQuizQuestionsEnumerator(r.Questions("quizQuestion"), r.Action("SetDefaultQuestion"));
         },
         [] {
             EXPECT_EQ(QuizDetails::questionsListCount, 8);
             return QuizDetails::questionsDict.size();
         },
         8, "Quiz questions: the answer has 50 rows; the first 8 are kept"},
        {"questions as bare numbers", R"({"Status":"OK","Results":[)" + rows(100000, "0") + "]}",
         [](CallRecorder& r) {
             return API::GetQuizQuestionsEnumerator(r.Questions("quizQuestion"), r.Action("SetDefaultQuestion"));
         },
         [] { return QuizDetails::questionsDict.size(); }, 8, "the answer has 100000 rows"},
        {"winners", R"({"Status":"OK","Results":[)" + rows(21, R"({"UserName":"a","Amount":5})") + "]}",
         [](CallRecorder& r) { return API::GetWinnerListEnumerator(0, r.Flag("isSuccess")); },
         [] { return GetWinners::winnerDict.size(); }, 20, "Winners: the answer has 21 rows; the first 20 are kept"},
        {"transactions",
         R"({"Status":"OK","Result":{"CoinList":[)" + rows(1500, R"({"CoinTransactionId":1,"Amount":100})") + "]}}",
         [](CallRecorder& r) { return API::GetMyTransactionsEnumerator("42", 0, r.Flag("isSuccess")); },
         [] {
             EXPECT_EQ(GetMyTransactions::coinListCount, 1000);
             return TransactionRows::transactionsDict.size();
         },
         1000, "Transactions: the answer has 1500 rows; the first 1000 are kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        server.AnswerAll({200, c.answer});
        Run(c.make(calls));
        // kept() reads the records, so it can be asked only after the call has run.
        EXPECT_EQ(c.kept(), c.cap);
        bool logged = false;
        // Looks for the text anywhere in a line, so whatever the log puts around it does not
        // matter.
        for (const auto& line : LogLines()) logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << c.logged;
    }
}

}  // namespace
}  // namespace api
