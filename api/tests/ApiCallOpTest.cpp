// The driver's "call" op and "record" op over the API.
#include "api/tests/ApiFixture.h"

#include "api/API.h"
#include "api/driver/ApiCallOp.h"
#include "api/records/ApiRecords.h"
#include "core/RecordRegistry.h"
#include "engine/driver/Driver.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>

namespace api {
namespace {

// Puts an engine driver in front of the API fixture, so a test sends the JSON line a script would
// write and reads the JSON answer back.
class ApiDriverOps : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // The op belongs to this test's own driver, while the records below go into the shared
        // registry, which therefore sees Register again for each test run in the process.
        ApiCallOp::Register(driver);
        ApiRecords::Register(core::RecordRegistry::Instance());
    }

    // Parse copies the strings, so the document stays valid after the driver's text is gone. The
    // check is non-fatal because gtest's fatal assertions need a void function.
    rapidjson::Document Ask(const std::string& line) {
        rapidjson::Document answer;
        answer.Parse(driver.Handle(line).c_str());
        EXPECT_FALSE(answer.HasParseError()) << line;
        return answer;
    }

    // Initialised while the fixture is constructed, before SetUp, so harness.engine must already
    // exist by then.
    engine::Driver driver{*harness.engine};
};

TEST_F(ApiDriverOps, CallAnswersTheCallbacksThatRan) {
    struct Case {
        const char* line;
        const char* answer;
        const char* callbacks;
    };
    // The expected lists show how values arrive: a success without values gives empty args, a
    // status other than OK gives false, drawn numbers come as texts with a null R1 as "null", and
    // a call without callbacks gives an empty list.
    const Case cases[] = {
        {R"({"id":1,"op":"call","api":"SignInEnumerator","args":["9876543210",false]})",
         R"({"Status":"OK","Result":{"UserId":42,"Token":"t"}})", R"([{"name":"SignInSuccessAction","args":[]}])"},
        {R"({"id":2,"op":"call","api":"GetCoinsEnumerator","args":["42"]})", R"({"Status":"No"})",
         R"([{"name":"isSuccess","args":[false]}])"},
        {R"({"id":3,"op":"call","api":"GetDrawNumberEnumerator","args":[100,0,1,42]})",
         R"({"Status":"OK","Result":{"UserNumberId":1,"B1":1,"B2":2,"B3":3,"B4":4,"B5":5,"R1":null}})",
         R"([{"name":"drawNumber","args":["1","2","3","4","5","null"]}])"},
        {R"({"id":4,"op":"call","api":"SetCoinsEnumerator","args":[42,0,500,1,"Bonus",null,0,true]})",
         R"({"Status":"OK","Result":{"TotalAmount":"1"}})", R"([{"name":"isSuccess","args":[true]}])"},
        {R"({"id":5,"op":"call","api":"GetMinimumAppVersionEnumerator","args":[]})", R"({"MinimumVersion":3})", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ResetAll();
        server.AnswerAll({200, c.answer});
        auto answer = Ask(c.line);
        ASSERT_TRUE(answer["ok"].GetBool());
        rapidjson::Document expected;
        expected.Parse(c.callbacks);
        // rapidjson compares by structure: the order of callbacks and arguments counts, spacing
        // and member order do not.
        EXPECT_TRUE(answer["callbacks"] == expected);
        EXPECT_TRUE(answer["finished"].GetBool());
    }
}

TEST_F(ApiDriverOps, CallRefusesUnknownNamesAndWrongArguments) {
    // One defect per line: an unknown name, a missing argument, a number for a text, a text for an
    // integer, a text for a boolean, and args that is no array.
    const char* lines[] = {
        R"({"id":1,"op":"call","api":"NoSuchEnumerator","args":[]})",
        R"({"id":2,"op":"call","api":"SignInEnumerator","args":["9876543210"]})",
        R"({"id":3,"op":"call","api":"SignInEnumerator","args":[9876543210,false]})",
        R"({"id":4,"op":"call","api":"GetDrawNumberEnumerator","args":[100,0,1,"42"]})",
        R"({"id":5,"op":"call","api":"SetQuizPlayedEnumerator","args":["1","q","a","yes"]})",
        R"({"id":6,"op":"call","api":"GetCoinsEnumerator","args":"42"})",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        auto answer = Ask(line);
        EXPECT_FALSE(answer["ok"].GetBool());
        EXPECT_TRUE(answer["error"].IsString());
    }
    EXPECT_EQ(server.RequestCount(), 0u);  // nothing half-built was sent
}

TEST_F(ApiDriverOps, EveryOperationIsCallableByItsName) {
    // A name missing or misspelt in the op table would leave a QA script unable to reach it.
    const std::set<std::string> names = {"SignInEnumerator",
                                         "SignUpEnumerator",
                                         "VerifyOtpEnumerator",
                                         "ResendOtpEnumerator",
                                         "UpdateUserDetailsEnumerator",
                                         "GetUserNameForGuestEnumerator",
                                         "SetNewUserUserNameEnumerator",
                                         "SignOutEnumerator",
                                         "CheckAuthTokenEnumerator",
                                         "GetMinimumAppVersionEnumerator",
                                         "GetRemainingTimeEnumerator",
                                         "GetSeenWinningNumberEnumerator",
                                         "GetBlindWinningNumberEnumerator",
                                         "GetDrawNumberEnumerator",
                                         "SetBlindDrawNumberEnumerator",
                                         "GetQuizQuestionsEnumerator",
                                         "SetQuizPlayedEnumerator",
                                         "GetCoinsEnumerator",
                                         "SetCoinsEnumerator",
                                         "GetJackpotEnumerator",
                                         "GetMyTransactionsEnumerator",
                                         "GetWinnerListEnumerator",
                                         "SetUserDPEnumerator",
                                         "GetUserDPEnumerator",
                                         "CreateContest",
                                         "SaveContest",
                                         "GetTransactionDetailEnumerator"};
    std::set<std::string> table;
    for (const auto& [name, build] : ApiCallOp::Operations()) table.insert(name);
    // Set equality works both ways, so a new operation in the table also fails here until its name
    // is added above.
    EXPECT_EQ(table, names);
}

TEST_F(ApiDriverOps, RecordReadsTheResponseRecords) {
    server.AnswerAll(
        {200, R"({"Status":"OK","Result":{"TotalCoin":1200,"CoinList":[{"Amount":100,"RefNumber":null}]}})"});
    // The answer is dropped; what matters is the records this call leaves behind for the reads
    // below.
    Ask(R"({"id":1,"op":"call","api":"GetMyTransactionsEnumerator","args":["42",0]})");
    struct Case {
        const char* name;
        const char* value;
    };
    // Text fields come back quoted even when the server sent a number, counts and flags do not. An
    // absent field such as Winning reads as null, whereas a JSON null such as RefNumber reads as
    // the text "null". The last name goes on through the row index to a column.
    const Case cases[] = {
        {"GetMyTransactions.totalCoin", R"("1200")"},
        {"GetMyTransactions.coinListCount", "1"},
        {"GetMyTransactions.winning", "null"},
        {"SavedContestDetails.isGameWon", "false"},
        {"MyTransactionsManager.transactionsDict.0.RefNumber", R"("null")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = core::RecordRegistry::Instance().Read(c.name);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.json, c.value);
    }
    // Without a row index the whole dictionary comes back as one JSON object, its keys the row
    // numbers as text.
    auto rows = core::RecordRegistry::Instance().Read("MyTransactionsManager.transactionsDict");
    ASSERT_TRUE(rows.ok);
    rapidjson::Document parsed;
    parsed.Parse(rows.json.c_str());
    ASSERT_TRUE(parsed.IsObject());
    EXPECT_STREQ(parsed["0"]["Amount"].GetString(), "100");
    EXPECT_TRUE(parsed["0"]["CoinTransactionId"].IsNull());
    // A misspelt field is refused, so a script can tell it from a field that is merely absent.
    EXPECT_FALSE(core::RecordRegistry::Instance().Read("GetMyTransactions.noSuchField").ok);
}

}  // namespace
}  // namespace api
