// Every operation against the recording server: the exact request it sends,
// and for each answer route which callbacks ran and what the records hold.
#include "api/tests/ApiFixture.h"

#include "api/API.h"
#include "api/records/AppVersionDetails.h"
#include "api/records/BlindUserDrawNumbers.h"
#include "api/records/BlindWinningNumbers.h"
#include "api/records/CreatedContestDetails.h"
#include "api/records/GetCoinsTransaction.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/GetTodayJackpot.h"
#include "api/records/GetWinners.h"
#include "api/records/QuizDetails.h"
#include "api/records/RemainingTime.h"
#include "api/records/SavedContestDetails.h"
#include "api/records/SeenWinningNumbers.h"
#include "api/records/SetCoinsTransaction.h"
#include "api/records/TransactionRows.h"
#include "api/records/UserDrawNumbers.h"
#include "core/UserDetails.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace api {
namespace {

using core::UserDetails;

using Trace = std::vector<std::string>;
using Check = std::function<void(ApiFixture&)>;

// The expected content types are spelled out here and not taken from ServerRequest, so a change
// there shows up as a failed comparison.
constexpr const char* form = "application/x-www-form-urlencoded";
constexpr const char* json = "application/json";
// An empty text marks a request without a body type: EachOperationSendsItsExactRequest then
// expects the Content-Type header to be missing.
constexpr const char* none = "";

// A whole account as the UpdateUser, OTP and picture answers carry it.
const std::string userRecord =
    R"({"Status":"OK","Result":{"UserId":42,"UserName":"ravi_k","FullName":"Ravi Kumar",)"
    R"("MobileNo":"9876543210","State":"Bihar","RefCode":"RF1","Age":null,"DeviceType":"ANDROID",)"
    R"("DeviceToken":"dev","Token":"tok-acct","AddedOn":"2024-01-02","UpdatedOn":"wrong key",)"
    R"(" UpdatedOn":"2024-02-03","LastLogin":"2024-03-04","SMS":true,"Emailer":false,)"
    R"("IsPlayStore":false,"IsDeleted":false,"Email":"ravi@example.in",)"
    R"("ProfilePic":"http://127.0.0.1/p.png","IsGuest":true}})";

// Compares UserDetails with userRecord, the sample shared by the calls that read a whole account.
// The two flags say which optional keys the call under test takes over. The sample carries
// "Email", "ProfilePic" and "IsGuest" in any case, so a false flag checks that a key was skipped,
// not that it was missing from the answer.
void ExpectUserRecord(ApiFixture& f, bool email, bool picture) {
    EXPECT_EQ(UserDetails::userId, "42");  // a JSON number reads as its digits
    EXPECT_EQ(UserDetails::userName, "ravi_k");
    EXPECT_EQ(UserDetails::fullName, "Ravi Kumar");
    EXPECT_EQ(UserDetails::mobileNo, "9876543210");
    EXPECT_EQ(UserDetails::state, "Bihar");
    EXPECT_EQ(UserDetails::refCode, "RF1");
    // A key that is present with JSON null reads as the four letters "null", not as the absent
    // text.
    EXPECT_EQ(UserDetails::age, "null");
    EXPECT_EQ(UserDetails::deviceType, "ANDROID");
    EXPECT_EQ(UserDetails::deviceToken, "dev");
    EXPECT_EQ(UserDetails::token, "tok-acct");
    EXPECT_EQ(UserDetails::addedOn, "2024-01-02");
    // The sample holds two such keys: "UpdatedOn" with "wrong key", and " UpdatedOn" with a
    // leading space and the date. The account takes the spaced one, so trimming that key in the
    // reader would break this check.
    EXPECT_EQ(UserDetails::updatedOn, "2024-02-03");
    EXPECT_EQ(UserDetails::lastLogin, "2024-03-04");
    // Flags in the account are kept as texts: JSON true becomes "true" and false becomes "false",
    // both in lower case.
    EXPECT_EQ(UserDetails::sms, "true");
    EXPECT_EQ(UserDetails::emailer, "false");
    EXPECT_EQ(UserDetails::isPlayStore, "false");
    EXPECT_EQ(UserDetails::isDeleted, "false");
    // The new-user-name call passes false here: its answer has "Email", yet emailId must stay
    // absent.
    EXPECT_EQ(UserDetails::emailId, email ? std::optional<std::string>("ravi@example.in") : std::nullopt);
    // Of the calls that answer with the sample, just the picture fetch reads "ProfilePic"; even
    // the picture upload leaves it absent.
    EXPECT_EQ(UserDetails::profilePic, picture ? std::optional<std::string>("http://127.0.0.1/p.png") : std::nullopt);
    // The sample says true, so a call that skips "IsGuest" shows by leaving this false.
    EXPECT_EQ(UserDetails::isGuest, picture);
    // The session is copied to the store before the success callback.
    EXPECT_EQ(f.Prefs().GetString("userName"), "ravi_k");
    // The store held the fixture's token when the call began; the account's own token has to
    // replace it.
    EXPECT_EQ(f.Prefs().GetString("token"), "tok-acct");
    EXPECT_EQ(f.Prefs().GetString("updatedOn"), "2024-02-03");
}

// One row of the table: how to start a call, the request it must send and what each kind of answer
// must lead to. Rows are filled by position, so a member added or moved in the middle shifts the
// values of all rows. The members with defaults at the end can be left out, but a row that sets
// the label must first fill the checks before it, with {} where there is none.
struct Operation {
    const char* name;
    // Builds the task with callbacks that report to the given recorder. It is a function and not a
    // ready task because the tests start the same row several times, each time after the records
    // and the store have been prepared.
    std::function<engine::Task(CallRecorder&)> make;
    // The request.
    const char* method;
    // The path as the server receives it, including a value appended as its last segment, such as
    // the 42 of GetCoinsEnumerator.
    std::string path;
    const char* contentType;
    bool authorized;
    std::string body;  // "{device}" stands for the device identifier
    // The answers: the "OK" one, then the callbacks of each route.
    std::string okAnswer;
    // The expected callbacks as the recorder writes them, in order and with their arguments, such
    // as "isSuccess(true)". The whole list is compared, so a callback that runs twice fails just
    // like one that does not run.
    Trace onOk;
    Trace onOtherStatus;  // {"Status":"Error"}
    Trace onFailure;      // no answer, 404, 500, a body that is no JSON
    // The checks look at the records and the store once the call has ended. An empty one means
    // that the row has nothing to check on that route beyond its callbacks.
    Check afterOk = {};
    Check afterOtherStatus = {};
    Check afterFailure = {};
    // The text the log must show directly before the answer's opening brace, so the default
    // expects "Response={". An empty label turns that check off.
    const char* label = "Response=";
};

// Returns a fresh table for every test. The order of the rows carries no meaning, since each one
// is run after its own reset and prefill. A new call needs a row here to be covered by all five
// tests below.
std::vector<Operation> Operations() {
    return {
        {"SignInEnumerator",
         [](CallRecorder& r) {
             // The guest flag is false here and goes out as "False" with a capital letter, whereas
             // IsPlayStore goes out as "false". The body is compared as text, so the difference
             // matters.
             return API::SignInEnumerator("9876543210", false, r.Action("SignInSuccessAction"),
                                          r.Action("UserNotExistAction"), r.Action("NetworkErrorAction"));
         },
         "POST",
         "/admin/api/user/Login",
         form,
         true,  // a token still stored proves the device is the number's owner's
         "MobileNo=9876543210&DeviceType=ANDROID&DeviceToken={device}&IsPlayStore=false&IsGuest=False",
         R"({"Status":"OK","Result":{"UserId":42,"Token":"tok-new"}})",
         {"SignInSuccessAction"},
         {"UserNotExistAction"},
         {"NetworkErrorAction"},
         [](ApiFixture& f) {
             // The server's status text is kept as it came, which lets the refused route below
             // expect "Error" in the same field.
             EXPECT_EQ(UserDetails::loginStatus, "OK");
             EXPECT_EQ(UserDetails::userId, "42");
             EXPECT_EQ(UserDetails::token, "tok-new");
             // The one token in the answer lands in two fields, the session's token and
             // logInToken.
             EXPECT_EQ(UserDetails::logInToken, "tok-new");
             // The answer has the JSON number 42, while the store holds its digits as text.
             EXPECT_EQ(f.Prefs().GetString("userId"), "42");
             EXPECT_EQ(f.Prefs().GetString("token"), "tok-new");
         },
         [](ApiFixture& f) {
             EXPECT_EQ(UserDetails::loginStatus, "Error");
             EXPECT_EQ(UserDetails::userId, std::nullopt);
             // A refused sign-in must not cost the player the session already stored: the
             // fixture's token is still there.
             EXPECT_EQ(f.Prefs().GetString("token"), ApiFixture::storedToken);
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::loginStatus, "Check your internet connection"); }},
        {"SignInEnumerator as guest",
         [](CallRecorder& r) {
             // A guest signs in with an empty number, which still goes out as "MobileNo=". The row
             // expects no Authorization header although the fixture has a token stored, so the
             // guest flag alone decides this. The identifier comes as the text "77" here, against
             // the number 42 in the row above; both must read alike.
             return API::SignInEnumerator("", true, r.Action("SignInSuccessAction"), r.Action("UserNotExistAction"),
                                          r.Action("NetworkErrorAction"));
         },
         "POST",
         "/admin/api/user/Login",
         form,
         false,
         "MobileNo=&DeviceType=ANDROID&DeviceToken={device}&IsPlayStore=false&IsGuest=True",
         R"({"Status":"OK","Result":{"UserId":"77","Token":"tok-guest"}})",
         {"SignInSuccessAction"},
         {"UserNotExistAction"},
         {"NetworkErrorAction"},
         [](ApiFixture& f) { EXPECT_EQ(f.Prefs().GetString("userId"), "77"); }},
        {"SignUpEnumerator",
         [](CallRecorder& r) {
             // Sign-up sends the fields of a sign-in without IsGuest, and goes without
             // Authorization even when a token is stored.
             return API::SignUpEnumerator("9876543210", r.Action("SignUpSuccessAction"),
                                          r.Action("UserAlreadyExistAction"), r.Action("NetworkErrorAction"));
         },
         "POST",
         "/admin/api/user/Signup",
         form,
         false,
         "MobileNo=9876543210&DeviceType=ANDROID&DeviceToken={device}&IsPlayStore=false",
         R"({"Status":"OK","Result":{"Token":"tok-signup"}})",
         {"SignUpSuccessAction"},
         // An unknown status still lowers the form's overlay, through the error route.
         {"NetworkErrorAction"},
         {"NetworkErrorAction"},
         [](ApiFixture&) {
             // Sign-up keeps its status and token in fields of its own, apart from loginStatus and
             // logInToken.
             EXPECT_EQ(UserDetails::signUpStatus, "OK");
             EXPECT_EQ(UserDetails::signUpToken, "tok-signup");
         },
         [](ApiFixture&) {
             EXPECT_EQ(UserDetails::signUpStatus, "Error");
             // The refused answer has no "Result", and the token stays absent rather than becoming
             // an empty text.
             EXPECT_EQ(UserDetails::signUpToken, std::nullopt);
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::signUpStatus, "Check your internet connection"); }},
        {"VerifyOtpEnumerator",
         [](CallRecorder& r) {
             // The answer to a correct code is a whole account, so this row checks the same fields
             // as the later account updates.
             return API::VerifyOtpEnumerator("9876543210", "1234", r.Action("ValidOtpAction"),
                                             r.Action("invalidOtpAction"), r.Action("NetworkErrorAction"));
         },
         "POST",
         "/admin/api/user/OTP",
         form,
         false,
         "MobileNo=9876543210&Otp=1234",
         userRecord,
         {"ValidOtpAction"},
         {"invalidOtpAction"},
         {"NetworkErrorAction"},
         [](ApiFixture& f) {
             EXPECT_EQ(UserDetails::otpStatus, "OK");
             // The account's token is kept a second time as otpVerifiedToken, beside the copy in
             // UserDetails::token that ExpectUserRecord checks.
             EXPECT_EQ(UserDetails::otpVerifiedToken, "tok-acct");
             // Email is read and the picture is not: the sample has a "ProfilePic", which this
             // call must pass over.
             ExpectUserRecord(f, true, false);
         },
         [](ApiFixture&) {
             EXPECT_EQ(UserDetails::otpStatus, "Error");
             // A wrong code leaves no trace of an account, just the status.
             EXPECT_EQ(UserDetails::userId, std::nullopt);
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::otpStatus, "Check your internet connection"); }},
        {"ResendOtpEnumerator",
         [](CallRecorder& r) {
             // Path and body are the same as for SignInEnumerator; the difference lies in what is
             // done with the answer. That is why the sample brings a token of its own,
             // "tok-other", which must turn up neither in UserDetails nor in the store.
             return API::ResendOtpEnumerator("9876543210", false, r.Action("ResendSuccessAction"),
                                             r.Action("ResendFailAction"), r.Action("NetworkErrorAction"));
         },
         "POST",
         "/admin/api/user/Login",
         form,
         true,  // a token still stored proves the device is the number's owner's
         "MobileNo=9876543210&DeviceType=ANDROID&DeviceToken={device}&IsPlayStore=false&IsGuest=False",
         R"({"Status":"OK","Result":{"UserId":42,"Token":"tok-other"}})",
         {"ResendSuccessAction"},
         {"ResendFailAction"},
         {"NetworkErrorAction"},
         [](ApiFixture& f) {
             EXPECT_EQ(UserDetails::otpResendStatus, "OK");
             // A resend reads nothing else: the sign-in stays as stored.
             EXPECT_EQ(UserDetails::token, std::nullopt);
             EXPECT_EQ(f.Prefs().GetString("token"), ApiFixture::storedToken);
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::otpResendStatus, "Error"); },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::otpResendStatus, "Check your internet connection"); }},
        {"UpdateUserDetailsEnumerator",
         [](CallRecorder& r) {
             // The arguments do not come in the order of the form: the user identifier is sixth
             // here but follows FullName in the body, and the mail address goes last. The values
             // are picked to need encoding: "R&D=1" must arrive as "R%26D%3D1" and the plus and at
             // sign of the address as "%2B" and "%40", or the server would split or alter them.
             return API::UpdateUserDetailsEnumerator("9876543210", "ANDROID", "dev-1", "false", "false", "42", "ravi_k",
                                                     "Ravi Kumar", "ravi+1@example.in", "Uttar Pradesh", "R&D=1",
                                                     "false", "false", "True", "True", r.Action("updateSuccessAction"),
                                                     r.Action("updateFailAction"), r.Action("networkErrorAction"));
         },
         "POST",
         "/admin/api/user/UpdateUser",
         form,
         true,
         "MobileNo=9876543210&DeviceType=ANDROID&DeviceToken=dev-1&IsPlayStore=false&IsGuest=false"
         "&FullName=Ravi{sp}Kumar&UserId=42&UserName=ravi_k&State=Uttar{sp}Pradesh&RefCode=R%26D%3D1"
         "&Age=True&SMS=false&Emailer=false&TCAgreed=True&Email=ravi%2B1%40example.in",
         userRecord,
         {"updateSuccessAction"},
         {"updateFailAction"},
         {"networkErrorAction"},
         [](ApiFixture& f) {
             // Prefill put "before" in this field, so "OK" can have come from the answer alone.
             EXPECT_EQ(UserDetails::updateStatus, "OK");
             ExpectUserRecord(f, true, false);
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::updateStatus, "Error"); },
         // No status is written without an answer.
         [](ApiFixture&) { EXPECT_EQ(UserDetails::updateStatus, "before"); }},
        {"GetUserNameForGuestEnumerator",
         [](CallRecorder& r) {
             // The identifier is the one value passed in. Name, state and the other unknown
             // details go out as empty fields instead of being left out, while the fixed fields
             // mark the sender as a guest.
             return API::GetUserNameForGuestEnumerator("77", r.Action("getSuccessAction"), r.Action("getFailAction"),
                                                       r.Action("networkErrorAction"));
         },
         "POST",
         "/admin/api/user/UpdateUser",
         form,
         true,
         "MobileNo=&DeviceType=ANDROID&DeviceToken={device}&IsPlayStore=True&IsGuest=True&FullName="
         "&UserId=77&UserName=&State=&RefCode=&Age=&SMS=&Emailer=",
         R"({"Status":"OK","Result":{"UserName":"Guest_77","FullName":"x"}})",
         {"getSuccessAction"},
         {"getFailAction"},
         {"networkErrorAction"},
         [](ApiFixture& f) {
             EXPECT_EQ(UserDetails::userName, "Guest_77");
             // The sample has "FullName":"x", yet it must stay absent: for a guest the call takes
             // just the user name from the answer.
             EXPECT_EQ(UserDetails::fullName, std::nullopt);
             EXPECT_EQ(f.Prefs().GetString("userName"), "Guest_77");
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::updateStatus, "Error"); },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::updateStatus, "before"); }},
        {"SetNewUserUserNameEnumerator",
         [](CallRecorder& r) { return API::SetNewUserUserNameEnumerator("42", "ravi_k", r.Flag("isSuccess")); },
         "POST",
         "/admin/api/user/UpdateUser",
         form,
         true,
         "UserId=42&UserName=ravi_k",
         userRecord,
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture& f) { ExpectUserRecord(f, false, false); },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::updateStatus, "Error"); }},
        {"SignOutEnumerator",
         [](CallRecorder& r) { return API::SignOutEnumerator(r.Flag("isSuccess")); },
         "POST",
         "/admin/api/user/Logout",
         form,
         true,
         "",
         R"({"Status":"OK"})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"}},
        {"CheckAuthTokenEnumerator",
         [](CallRecorder&) { return API::CheckAuthTokenEnumerator(); },
         "GET",
         "/admin/api/user/IsValidToken",
         none,
         true,
         "",
         R"({"Status":"OK"})",
         {},
         {},
         {},
         [](ApiFixture&) { EXPECT_TRUE(UserDetails::serverStatus); },
         // The body is not read: any answer below 400 counts as a valid token.
         [](ApiFixture&) { EXPECT_TRUE(UserDetails::serverStatus); },
         {},
         ""},
        {"GetMinimumAppVersionEnumerator",
         [](CallRecorder&) { return API::GetMinimumAppVersionEnumerator(); },
         "GET",
         "/admin/api/User/getMinimumVersion",
         none,
         true,
         "",
         R"({"MinimumVersion":7})",
         {},
         {},
         {},
         [](ApiFixture&) { EXPECT_EQ(AppVersionDetails::minimumAppVersion, 7); },
         // No status check: the value is read regardless, here absent.
         [](ApiFixture&) { EXPECT_EQ(AppVersionDetails::minimumAppVersion, 0); },
         [](ApiFixture&) { EXPECT_EQ(AppVersionDetails::minimumAppVersion, 3); }},
        {"GetRemainingTimeEnumerator",
         [](CallRecorder& r) { return API::GetRemainingTimeEnumerator(r.Flag("isSuccess")); },
         "GET",
         "/admin/api/User/getRemainingTime",
         none,
         false,
         "",
         R"({"RemainingTime":"02:15:00"})",
         {"isSuccess(true)"},
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         [](ApiFixture&) { EXPECT_EQ(RemainingTime::remainingTime, "02:15:00"); },
         [](ApiFixture&) { EXPECT_EQ(RemainingTime::remainingTime, std::nullopt); },
         [](ApiFixture&) { EXPECT_EQ(RemainingTime::remainingTime, "before"); }},
        {"GetSeenWinningNumberEnumerator",
         [](CallRecorder& r) {
             // The recorder writes the six numbers into the trace, B1 to B5 and then R1. The
             // sample mixes the JSON number 3 with texts such as "14", and both have to reach the
             // callback in the same form.
             return API::GetSeenWinningNumberEnumerator(r.Numbers("seenWinningNumber"), r.Action("failureAction"));
         },
         "GET",
         "/admin/api/WinningNumber/GetSeenWinningNumber",
         none,
         true,
         "",
         R"({"Status":"OK","Result":{"B1":3,"B2":"14","B3":"25","B4":"36","B5":"47","R1":"9"}})",
         {"seenWinningNumber(3,14,25,36,47,9)"},
         {"failureAction"},
         {"failureAction"},
         [](ApiFixture&) {
             EXPECT_EQ(SeenWinningNumbers::status, "OK");
             // The record keeps text even where the answer had a number: 3 becomes "3".
             EXPECT_EQ(SeenWinningNumbers::B1, "3");
             EXPECT_EQ(SeenWinningNumbers::R1, "9");
         },
         [](ApiFixture&) {
             EXPECT_EQ(SeenWinningNumbers::status, "Error");
             // A refused answer updates the status but leaves the numbers alone, so Prefill's text
             // is still there.
             EXPECT_EQ(SeenWinningNumbers::B1, "before");
         },
         [](ApiFixture&) { EXPECT_EQ(SeenWinningNumbers::B1, "before"); },
         "Response Of Seen Winning Number="},
        {"GetBlindWinningNumberEnumerator",
         [](CallRecorder& r) {
             // Unlike the Seen call, this one goes out without Authorization, even though a token
             // is stored.
             return API::GetBlindWinningNumberEnumerator(r.Numbers("blindWinningNumber"), r.Action("failureAction"));
         },
         "GET",
         "/admin/api/WinningNumber/GetBlindWinningNumber",
         none,
         false,
         "",
         R"({"Status":"OK","Result":{"WinningDate":"2024-05-06T20:00:00","B1":"1","B2":"2","B3":"3","B4":"4","B5":"5","R1":"6"}})",
         {"blindWinningNumber(1,2,3,4,5,6)"},
         {"failureAction"},
         {"failureAction"},
         [](ApiFixture&) {
             EXPECT_EQ(BlindWinningNumbers::status, "OK");
             EXPECT_EQ(BlindWinningNumbers::B5, "5");
             // The draw's date is copied to UserDetails, outside the numbers record, as plain text
             // exactly as the server wrote it.
             EXPECT_EQ(UserDetails::currentDateTime, "2024-05-06T20:00:00");
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::currentDateTime, std::nullopt); },
         {},
         "Response Blind Number="},
        {"GetDrawNumberEnumerator",
         [](CallRecorder& r) {
             // The four numbers land in CoinValue, GameType, GameCategory and UserId, in that
             // order. They are all plain integers, so the compiler would not notice two of them
             // swapped; the different values in the body do.
             return API::GetDrawNumberEnumerator(100, 0, 1, 42, r.Numbers("drawNumber"), r.Action("failureAction"));
         },
         "POST",
         "/admin/api/UserNumber/GetUserNumber",
         json,
         true,
         R"({"CoinValue":100,"GameType":0,"GameCategory":1,"UserId":42})",
         R"({"Status":"OK","Result":{"UserNumberId":555,"B1":"11","B2":"22","B3":"33","B4":"44","B5":"55","R1":"7"}})",
         {"drawNumber(11,22,33,44,55,7)"},
         {"failureAction"},
         {"failureAction"},
         [](ApiFixture&) {
             EXPECT_EQ(UserDetails::userNumberId, "555");
             // The six numbers go to the callback and into the record alike, there as text.
             EXPECT_EQ(UserDrawNumbers::B2, "22");
             EXPECT_EQ(UserDrawNumbers::status, "OK");
         },
         [](ApiFixture&) { EXPECT_EQ(UserDetails::userNumberId, "555"); },
         {},
         "Get User Number Response="},
        {"SetBlindDrawNumberEnumerator",
         [](CallRecorder& r) {
             // The stake details come first and the picks after them, as
             // DetailsForPostBlindUserNumber visits its base before its own fields. So 5, 16, 27,
             // 38 and 60 become B1 to B5, and the last value, 25, becomes R1.
             return API::SetBlindDrawNumberEnumerator(200, 1, 0, 42, 5, 16, 27, 38, 60, 25, r.Flag("isSucess"));
         },
         "POST",
         "/admin/api/UserNumber/SaveUserNumber",
         json,
         true,
         R"({"CoinValue":200,"GameType":1,"GameCategory":0,"UserId":42,"B1":5,"B2":16,"B3":27,"B4":38,"B5":60,"R1":25})",
         R"({"Status":"OK","Result":{"UserNumberId":"556","B1":5,"B2":16,"B3":27,"B4":38,"B5":60,"R1":25}})",
         {"isSucess(true)"},
         {"isSucess(false)"},
         {"isSucess(false)"},
         [](ApiFixture&) {
             // The entry's identifier is replaced by the one in the answer: Prefill's "555"
             // becomes "556".
             EXPECT_EQ(UserDetails::userNumberId, "556");
             // The picks come back as JSON numbers and are kept as text, so 60 reads "60".
             EXPECT_EQ(BlindUserDrawNumbers::B5, "60");
         },
         [](ApiFixture&) {
             EXPECT_EQ(BlindUserDrawNumbers::status, "Error");
             // A refused save must not touch the current entry, since later calls send this
             // identifier to the server.
             EXPECT_EQ(UserDetails::userNumberId, "555");
         }},
        {"GetQuizQuestionsEnumerator",
         [](CallRecorder& r) {
             // The questions come as a list under "Results", in the plural, where most rows have a
             // single object under "Result". The recorder writes down just the number of rows, so
             // their content is checked in the records.
             return API::GetQuizQuestionsEnumerator(r.Questions("quizQuestion"), r.Action("SetDefaultQuestion"));
         },
         "GET",
         "/admin/api/Question/GetQuestion",
         none,
         true,
         "",
         R"({"Status":"OK","Results":[)"
         R"({"QuestionId":1,"QuestionName":"2+2?","Option1":"3","Option2":"4","Option3":"5","Answer":"Option2",)"
         R"("QuestionNameHindi":"q","Option1Hindi":"a","Option2Hindi":"b","Option3Hindi":"c"},)"
         R"({"QuestionId":2,"QuestionName":"Sky?","Option1":"Blue","Option2":"Red","Option3":"Green","Answer":"Option1"}]})",
         {"quizQuestion(2 rows)"},
         {"SetDefaultQuestion"},
         {"SetDefaultQuestion"},
         [](ApiFixture&) {
             EXPECT_EQ(QuizDetails::questionsListCount, 2);
             ASSERT_EQ(QuizDetails::questionsDict.size(), 2u);
             // The answer names the key of the right option, not its text: "Option2" here, whose
             // text is "4".
             EXPECT_EQ(QuizDetails::questionsDict[0]["Answer"], "Option2");
             EXPECT_EQ(QuizDetails::questionsDict[0]["QuestionId"], "1");
             // Every entry has all ten keys, absent ones as the absent text.
             for (const auto& [index, row] : QuizDetails::questionsDict) EXPECT_EQ(row.size(), 10u) << index;
             // The second sample question has six keys, so its four Hindi texts are missing. The
             // lookup uses at(), because the index operator would insert an absent text for a
             // missing key and the check would then pass without the reader having done its part.
             EXPECT_EQ(QuizDetails::questionsDict[1].at("Option3Hindi"), std::nullopt);
         },
         [](ApiFixture&) {
             // The status tells of the last answer, even when the questions still come from an
             // earlier one.
             EXPECT_EQ(QuizDetails::getStatus, "Error");
             EXPECT_EQ(QuizDetails::questionsDict.size(), 1u);  // the earlier list stays
         },
         {},
         "Quiz Ques Response="},
        {"SetQuizPlayedEnumerator",
         [](CallRecorder& r) {
             // The call is given the question's identifier as the text "7" and sends it as a
             // number. The entry's identifier is not an argument: the 555 in the body is the one
             // Prefill left in UserDetails. The plus in "2+2?" stays as it is, because a JSON body
             // is not form-encoded.
             return API::SetQuizPlayedEnumerator("7", "2+2?,Sky?", "4,Blue", true, r.Flag("isSuccess"));
         },
         "POST",
         "/admin/api/UserNumber/SubmitQuiz",
         json,
         true,
         R"({"UserNumberId":555,"QuestionId":7,"QuestionName":"2+2?,Sky?","GivenAnswer":"4,Blue","IsCorrectAnswer":true})",
         R"({"Status":"OK","Result":{"userNumber":{"AmountWon":250,"GameCategory":1}}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             EXPECT_EQ(QuizDetails::postStatus, "OK");
             // The amount sits one level deeper than in other answers, in "userNumber" inside
             // "Result", and is kept as a number.
             EXPECT_EQ(QuizDetails::amountWon, 250);
             EXPECT_EQ(QuizDetails::gameCategory, 1);
         },
         [](ApiFixture&) { EXPECT_EQ(QuizDetails::postStatus, "Error"); },
         {},
         "Submit Quiz Response="},
        {"GetCoinsEnumerator",
         [](CallRecorder& r) { return API::GetCoinsEnumerator("42", r.Flag("isSuccess")); },
         "GET",
         "/admin/api/Transaction/GetMyCoinTransactions/42",
         none,
         true,
         "",
         R"({"Status":"OK","Result":{"TotalAmount":1500}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) { EXPECT_EQ(GetCoinsTransaction::totalAmount, "1500"); },
         [](ApiFixture&) { EXPECT_EQ(GetCoinsTransaction::status, "Error"); }},
        {"SetCoinsEnumerator",
         [](CallRecorder& r) {
             // The entry goes in as the text "555" and out as the number 555. Amount, type and
             // contest are plain integers whose place in the argument list decides their meaning,
             // which the exact body pins down.
             return API::SetCoinsEnumerator(42, 0, 100, 0, "Seen Game Played", "555", 0, false, r.Flag("isSuccess"));
         },
         "POST",
         "/admin/api/Transaction/AddCoinTransaction",
         json,
         true,
         R"({"UserId":42,"GameType":0,"Amount":100,"TransactionType":0,"Description":"Seen Game Played","UserNumberId":555,"ContestId":0,"IsBonus":false})",
         R"({"Status":"OK","Result":{"TotalAmount":"900"}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) { EXPECT_EQ(SetCoinsTransaction::totalAmount, "900"); },
         [](ApiFixture&) {
             EXPECT_EQ(SetCoinsTransaction::status, "Error");
             // A refused transaction gives no balance: the total stays absent and is not set to
             // zero or to an empty text.
             EXPECT_EQ(SetCoinsTransaction::totalAmount, std::nullopt);
         },
         {},
         " Set Coin Response="},
        {"GetJackpotEnumerator",
         [](CallRecorder& r) { return API::GetJackpotEnumerator(r.Flag("isSuccess")); },
         "GET",
         "/admin/api/jackpot/GetTodayJackpot",
         none,
         true,
         "",
         R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":10000},"Coin500":{"JackpotAmount":"50000"}}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             // Each stake has an object of its own, "Coin100" and "Coin500". One amount is a JSON
             // number and the other a text, and both must end up as text.
             EXPECT_EQ(GetTodayJackpot::jackpot100Amount, "10000");
             EXPECT_EQ(GetTodayJackpot::jackpot500Amount, "50000");
         }},
        {"GetMyTransactionsEnumerator",
         [](CallRecorder& r) { return API::GetMyTransactionsEnumerator("42", 0, r.Flag("isSuccess")); },
         "POST",
         "/admin/api/Transaction/GetMyCoins",
         json,
         true,
         R"({"UserId":42,"GameType":0})",
         R"({"Status":"OK","Result":{"TotalCoin":1200,"Winning":"300","LastMonthWinning":"0","CoinList":[)"
         R"({"CoinTransactionId":1,"UserId":42,"GameType":0,"TransactionType":0,"Amount":100,"TransactionDate":"2024-05-06T10:00:00",)"
         R"("Description":"Seen Game Played","IsBonus":false,"UserNumberId":555,"RefNumber":null},)"
         R"({"CoinTransactionId":2,"Amount":500,"Description":"Bonus"}]}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             EXPECT_EQ(GetMyTransactions::totalCoin, "1200");
             EXPECT_EQ(GetMyTransactions::winning, "300");
             EXPECT_EQ(GetMyTransactions::lastMonthWinning, "0");
             // Both rows of "CoinList" count, including the second one, which has just three of
             // the keys.
             EXPECT_EQ(GetMyTransactions::coinListCount, 2);
             // A reference that is not const, since the index operator used below exists just for
             // a map that can be changed.
             auto& rows = TransactionRows::transactionsDict;
             ASSERT_EQ(rows.size(), 2u);
             // The first sample row has ten keys, yet eleven are expected: a key the server left
             // out is still entered, with the absent text. Code that shows a row can therefore
             // look up its keys without first asking whether they exist.
             EXPECT_EQ(rows[0].size(), 11u);
             // The key is present with null and so reads as "null", unlike the date of the second
             // row below, which is missing and stays absent.
             EXPECT_EQ(rows[0]["RefNumber"], "null");
             EXPECT_EQ(rows[0]["IsBonus"], "false");
             EXPECT_EQ(rows[1]["Amount"], "500");
             // Looked up with at(), so that a missing key fails the test instead of being inserted
             // by the lookup.
             EXPECT_EQ(rows[1].at("TransactionDate"), std::nullopt);
         },
         [](ApiFixture&) {
             // The status is overwritten although the rows are not, so the two may speak of
             // different answers.
             EXPECT_EQ(GetMyTransactions::status, "Error");
             EXPECT_EQ(TransactionRows::transactionsDict.size(), 1u);  // the last good list stays
         },
         [](ApiFixture&) { EXPECT_EQ(TransactionRows::transactionsDict.size(), 1u); },
         "Get My Transactions Response="},
        {"GetWinnerListEnumerator",
         [](CallRecorder& r) { return API::GetWinnerListEnumerator(1, r.Flag("isSuccess")); },
         "POST",
         "/admin/api/Transaction/GetWinner",
         json,
         true,
         R"({"GameType":1})",
         R"({"Status":"OK","Results":[{"UserName":"A","ProfilePic":"http://x/a.png","Amount":900},)"
         R"({"UserName":"B","ProfilePic":"","Amount":"500"},{"UserName":"C","Amount":"100"}]})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             // The three samples cover what a row may hold: an amount as number or text, and a
             // picture that is given, empty or missing.
             auto& rows = GetWinners::winnerDict;
             ASSERT_EQ(rows.size(), 3u);
             EXPECT_EQ(rows[0]["UserName"], "A");
             EXPECT_EQ(rows[0]["Amount"], "900");
             // An empty picture text stays empty, while the missing one in the next row is absent.
             // The two cases must not be merged.
             EXPECT_EQ(rows[1]["ProfilePic"], "");
             EXPECT_EQ(rows[2].at("ProfilePic"), std::nullopt);
         },
         [](ApiFixture&) { EXPECT_EQ(GetWinners::winnerDict.size(), 1u); },
         {},
         "Get Winner List Response="},
        {"SetUserDPEnumerator",
         [](CallRecorder& r) { return API::SetUserDPEnumerator("42", "iVBORw0KGgo+/A==", r.Flag("isSuccess")); },
         "POST",
         "/admin/api/user/UpdateUser",
         form,
         true,
         "UserId=42&ProfilePic=iVBORw0KGgo%2B%2FA%3D%3D",
         userRecord,
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture& f) { ExpectUserRecord(f, true, false); }},
        {"GetUserDPEnumerator",
         [](CallRecorder& r) { return API::GetUserDPEnumerator("42", r.Flag("isSuccess")); },
         "POST",
         "/admin/api/user/UpdateUser",
         form,
         true,
         "UserId=42",
         userRecord,
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture& f) { ExpectUserRecord(f, true, true); }},
        {"CreateContest",
         [](CallRecorder& r) { return API::CreateContest(500, 0, 42, 1, r.Flag("isSuccess")); },
         "POST",
         "/admin/api/Contest/ContestCreate",
         json,
         true,
         R"({"CoinValue":500,"GameType":0,"UserId":42,"Condition":1})",
         R"({"Status":"OK","Result":{"ContestId":9,"UserId":"42","GameDate":"2024-05-06","GameType":0,"CoinValue":500,)"
         R"("AddedOn":"a","AmountWon":"950","GameNumber":"g","LastMultiplier":"2","UpdatedOn":"u"," UpdatedOn":"wrong",)"
         R"("IsGameCompleted":false,"RefNumber":"R9","UserName":"opponent","ProfilePic":"http://x/o.png","MobileNo":"9","Condition":1}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             // Identifiers and the amount won become integers whether they came as numbers or
             // texts: "42" gives 42 and "950" gives 950. The other way round, the game type, coin
             // value and condition came as numbers and are kept as texts.
             EXPECT_EQ(CreatedContestDetails::contest.contestId, 9);
             EXPECT_EQ(CreatedContestDetails::contest.userId, 42);
             EXPECT_EQ(CreatedContestDetails::contest.amountWon, 950);
             EXPECT_EQ(CreatedContestDetails::contest.gameType, "0");
             EXPECT_EQ(CreatedContestDetails::contest.coinValue, "500");
             // Here the plain key "UpdatedOn" counts and the one with a leading space holds
             // "wrong", the reverse of the account sample. The two readers cannot share one
             // spelling of the key.
             EXPECT_EQ(CreatedContestDetails::contest.updatedOn, "u");
             EXPECT_EQ(CreatedContestDetails::contest.isGameCompleted, "false");
             EXPECT_EQ(CreatedContestDetails::contest.userName, "opponent");
             EXPECT_EQ(CreatedContestDetails::contest.profilePic, "http://x/o.png");
             EXPECT_EQ(CreatedContestDetails::contest.condition, "1");
         },
         [](ApiFixture&) {
             EXPECT_EQ(CreatedContestDetails::status, "Error");
             // Prefill's contest 4 is still the open one, although the status next to it already
             // says "Error".
             EXPECT_EQ(CreatedContestDetails::contest.contestId, 4);
         },
         {},
         "Created Contest Response="},
        {"SaveContest",
         [](CallRecorder& r) { return API::SaveContest(9, 33, r.Flag("isSuccess")); },
         "POST",
         "/admin/api/Contest/SaveContest",
         json,
         true,
         R"({"ContestId":9,"MyUserNo":33})",
         R"({"Status":"OK","Result":{"ContestDetailId":12,"ContestId":9,"SystemNo":40,"MyUserNo":33,"OtherUserNo":"45",)"
         R"("IsGameWon":null,"AddedOn":"a"}})",
         {"isSuccess(true)"},
         {"isSuccess(false)"},
         {"isSuccess(false)"},
         [](ApiFixture&) {
             // The detail's identifier is kept as text, while the system's and both players'
             // numbers become integers, even where the sample has the text "45".
             EXPECT_EQ(SavedContestDetails::set.contestDetailId, "12");
             EXPECT_EQ(SavedContestDetails::set.systemNo, 40);
             EXPECT_EQ(SavedContestDetails::set.myUserNo, 33);
             EXPECT_EQ(SavedContestDetails::set.otherUserNo, 45);
             EXPECT_TRUE(SavedContestDetails::set.isGameWon);  // null is non-empty text that is not "false"
         },
         {},
         {},
         "Saved Contest Response="},
        {"GetTransactionDetailEnumerator",
         [](CallRecorder& r) {
             // The identifier ends up as the last segment of the path. No record is checked here:
             // the detail goes to the callback, and the trace shows the 555 that came back in the
             // answer.
             return API::GetTransactionDetailEnumerator("555", r.Detail("detailAction"), r.Action("failureAction"));
         },
         "GET",
         "/admin/api/UserNumber/GetDetail/555",
         none,
         true,
         "",
         R"({"Status":"OK","Result":{"userNumber":{"UserNumberId":555,"GameType":0,"GameCategory":1,"CoinValue":200,)"
         R"("GameDate":"2024-05-06T10:00:00","B1":1,"B2":2,"B3":3,"B4":4,"B5":5,"R1":6,"IsCorrectAnswer":true,)"
         R"("AmountWon":0,"RefNumber":null},"winningNumber":{"B1":1,"B2":9,"B3":null,"B4":4,"B5":5,"R1":6}}})",
         {"detailAction(detail 555)"},
         {"failureAction"},
         {"failureAction"}},
    };
}

// Records hold these before each call, so a test can tell "left alone" from
// "written".
void Prefill() {
    // Set so that a test can tell "no status written" from a status that was cleared.
    UserDetails::updateStatus = "before";
    // Also an input: SetQuizPlayedEnumerator sends this entry in its body, so its row expects the
    // same 555.
    UserDetails::userNumberId = "555";
    // Differs from the 7 of the sample answer and from the 0 read when the value is missing, so
    // the three outcomes can be told apart.
    AppVersionDetails::minimumAppVersion = 3;
    RemainingTime::remainingTime = "before";
    SeenWinningNumbers::B1 = "before";
    // Differs from the 9 of the sample contest, for the same reason.
    CreatedContestDetails::contest.contestId = 4;
    // One row in each of the three lists: a size of 1 after a call means the list was left alone,
    // since the sample answers bring two or three rows.
    QuizDetails::questionsDict[0]["QuestionId"] = "old";
    TransactionRows::transactionsDict[0]["Amount"] = "old";
    GetWinners::winnerDict[0]["UserName"] = "old";
}

// Fills the placeholders of an expected body. The text is taken by value, so the table's row stays
// as it is and can be expanded again.
std::string Expand(std::string text, const std::string& device, bool plusForSpace) {
    auto replace = [&text](const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text. If it started at the same place again, a
        // replacement containing its own placeholder would keep the loop running forever.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("{device}", device);
    // A space in a form may be sent as "+" or as "%20", depending on the HTTP client. The fixture
    // tells which one applies, so "Ravi{sp}Kumar" becomes "Ravi+Kumar" or "Ravi%20Kumar".
    replace("{sp}", plusForSpace ? "+" : "%20");
    return text;
}

// Sent by the HTTP client on every request, or added by the test server.
const std::set<std::string> transportHeaders = {"Host",           "User-Agent",  "Accept",      "Accept-Encoding",
                                                "Content-Length", "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                                "LOCAL_PORT"};

// Runs the whole table through one kind of answer per test. Rows share a test and are told apart
// by SCOPED_TRACE, which puts the operation's name into each failure message.
class ApiCallTable : public ApiFixture {
protected:
    // Plays one operation against one answer and returns when the call has ended, leaving
    // callbacks, records, store and log for the caller to check. With unreachable set, the reply
    // is not used: the call is pointed at an address where nothing answers.
    void RunRoute(const Operation& op, RecordingServer::Reply reply, bool unreachable = false) {
        // The reset comes before the prefill, and both before the call. In the other order the
        // reset could wipe the marks that the checks compare against.
        ResetAll();
        Prefill();
        if (unreachable)
            PointAt(RecordingServer::UnreachableUrl());
        else
            server.AnswerAll(std::move(reply));
        // The task is made as late as this because a call may read the prefilled records or the
        // stored token while it builds its request.
        Run(op.make(calls));
    }
};

// Checks the request from both sides: what has to be in it, and that nothing else was added to its
// headers.
TEST_F(ApiCallTable, EachOperationSendsItsExactRequest) {
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Drops the requests of the rows before, so that the count below is about this operation
        // alone.
        server.Clear();
        RunRoute(op, {200, op.okAnswer});
        auto requests = server.Requests();
        // An ASSERT and not an EXPECT, because the next line takes the first element and must not
        // run on an empty list. It ends the test, so the rows after a failing one are not tried.
        ASSERT_EQ(requests.size(), 1u);
        const auto& sent = requests[0];
        EXPECT_EQ(sent.method, op.method);
        EXPECT_EQ(sent.path, op.path);
        // Compared as one text, so the order of the fields and the encoding of their values count,
        // not just the set of fields.
        EXPECT_EQ(sent.body, Expand(op.body, DeviceId(), FormSpaceIsPlus()));
        if (*op.contentType) {
            EXPECT_EQ(sent.Header("Content-Type"), op.contentType);
        } else {
            EXPECT_FALSE(sent.HasHeader("Content-Type"));
        }
        // Beyond what the HTTP client always sends, a call sets only these.
        std::set<std::string> own;
        // What remains after the transport's own headers is what the call added itself. A header
        // that a new version of the HTTP client sends by itself would show up here and belongs in
        // transportHeaders.
        for (const auto& [name, value] : sent.headers)
            if (!transportHeaders.count(name)) own.insert(name);
        std::set<std::string> expected;
        if (*op.contentType) expected.insert("Content-Type");
        if (op.authorized) expected.insert("Authorization");
        // Comparing whole sets catches a header too many as well as one too few.
        EXPECT_EQ(own, expected);
        EXPECT_EQ(sent.HasHeader("Authorization"), op.authorized);
        if (op.authorized) {
            EXPECT_EQ(sent.Header("Authorization"), storedToken);  // bare: no scheme word
        }
    }
}

// A row marked as authorized must still send its request when no token is stored, just without the
// header, as Authorize skips an empty token.
TEST_F(ApiCallTable, WithoutAStoredTokenNoCallSendsAuthorization) {
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        server.Clear();
        // The steps of RunRoute are written out here, because the token has to be deleted between
        // the prefill and the start of the call.
        ResetAll();
        Prefill();
        Prefs().DeleteKey("token");
        server.AnswerAll({200, op.okAnswer});
        Run(op.make(calls));
        auto requests = server.Requests();
        // The call must go out once even without a token; holding it back would fail here.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    }
}

TEST_F(ApiCallTable, OkAnswerRunsTheSuccessCallbackAfterTheRecords) {
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        RunRoute(op, {200, op.okAnswer});
        // Calls without callbacks, such as CheckAuthTokenEnumerator, expect an empty trace here.
        EXPECT_EQ(calls.Trace(), op.onOk);
        // Not every row has this check, and calling an empty std::function throws.
        if (op.afterOk) op.afterOk(*this);
        if (*op.label) {
            // The brace ties the label to the answer itself: a label logged without the body
            // behind it would not match.
            EXPECT_TRUE(LogHas(std::string(op.label) + "{")) << "label " << op.label;
        }
    }
}

TEST_F(ApiCallTable, OtherStatusTakesTheFailureRoute) {
    // The status must match "OK" exactly. "ok" and "Ok" are there to show that a comparison
    // ignoring case would be wrong.
    for (const char* status : {"Error", "ok", "Ok"}) {
        for (const auto& op : Operations()) {
            SCOPED_TRACE(std::string(op.name) + " with status " + status);
            // The answer arrives with HTTP 200, is valid JSON and has no "Result". The route
            // therefore depends on the status text, and the calls must not rely on a result being
            // there.
            RunRoute(op, {200, std::string(R"({"Status":")") + status + R"("})"});
            // For most rows this is the failure callback. Calls that do not look at the status
            // behave differently: GetRemainingTimeEnumerator still reports success here, with an
            // absent time.
            EXPECT_EQ(calls.Trace(), op.onOtherStatus);
            // The checks expect the text "Error" in the status fields, so they would fail for "ok"
            // and "Ok". For those two the callbacks alone are compared.
            if (op.afterOtherStatus && std::string(status) == "Error") op.afterOtherStatus(*this);
        }
    }
}

// Runs each operation through four ways of getting no usable answer. They must all end alike, so a
// caller waiting for its callback is released in each case and needs no special handling for one
// of them.
TEST_F(ApiCallTable, EveryFailureEndsInTheFailureCallbackOnce) {
    // One way to fail. The status is the HTTP status of the reply, and okBody chooses between the
    // operation's good answer and a page of HTML.
    struct Route {
        const char* name;
        int status;
        bool unreachable;
        // A good body under a 404 or 500 shows that the HTTP status is looked at first: the
        // content must not turn a failed request into a success.
        bool okBody;
    };
    // The first route has status 0 merely to fill the field, since its reply is not sent. The last
    // has status 200, so there the parsing of the body has to fail.
    const Route routes[] = {
        {"no answer", 0, true, false},
        {"HTTP 404 with an OK body", 404, false, true},
        {"HTTP 500 with an OK body", 500, false, true},
        {"a body that is no JSON", 200, false, false},
    };
    for (const auto& route : routes) {
        for (const auto& op : Operations()) {
            SCOPED_TRACE(std::string(op.name) + ", " + route.name);
            RunRoute(op, {route.status, route.okBody ? op.okAnswer : "<html>proxy login</html>", "text/html"},
                     route.unreachable);
            // The token check looks at the HTTP status alone, so a body that is no JSON is no
            // failure for it.
            bool bodyIgnored = std::string(op.name) == "CheckAuthTokenEnumerator";
            // True for one of the four routes, the HTML page under status 200. With no answer, or
            // with 404 or 500, the token check has to fail like the other calls.
            if (bodyIgnored && !route.unreachable && route.status < 400) {
                EXPECT_TRUE(UserDetails::serverStatus);
                // Skips the failure checks below, the log line included, since this case counts as
                // a success.
                continue;
            }
            // Comparing the whole trace also covers the "once" of the test's name: a second
            // failure callback would make the list longer.
            EXPECT_EQ(calls.Trace(), op.onFailure);
            if (op.afterFailure) op.afterFailure(*this);
            if (bodyIgnored) {
                // The token check has no callback, so this flag is how its failure becomes
                // visible.
                EXPECT_FALSE(UserDetails::serverStatus);
            }
            // Each failure must leave this line in the log, whichever route led to it.
            EXPECT_TRUE(LogHas("Error 1:"));
        }
    }
}

}  // namespace
}  // namespace api
