/*
 * Builds the client's requests to the game server, reads the answers and hands the results to the
 * screens' callbacks. A function in namespace call pairs a request with a handler; once an answer
 * is in, the handler fills outcome.record and often copies the values into static records or
 * core::UserDetails for later readers. The API coroutines await such a call and turn its accepted,
 * refused or failed route into callbacks, while SignOutEnumerator runs its own transfer. Services
 * come from ApiServices, so API::Configure has to run first. The draw calls store
 * UserDetails::userNumberId, which the quiz calls then need.
 */
#include "api/API.h"

#include "api/ApiServices.h"
#include "api/CallSupport.h"
#include "api/Calls.h"
#include "api/PlayCalls.h"
#include "api/ServerAnswer.h"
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
#include "api/records/UserRecordReader.h"
#include "api/records/WalletBalances.h"
#include "api/requests/CreateContestDetails.h"
#include "api/requests/DetailsForGetMyTransactions.h"
#include "api/requests/DetailsForGetWinner.h"
#include "api/requests/DetailsForPostBlindUserNumber.h"
#include "api/requests/DetailsForUserNumbers.h"
#include "api/requests/RequestJson.h"
#include "api/requests/SaveContestDetails.h"
#include "api/requests/ServerRequest.h"
#include "api/requests/SetCoinDetails.h"
#include "api/requests/SetQuizDetails.h"
#include "core/Constraints.h"
#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "core/UserManager.h"
#include "engine/Services.h"
#include "engine/services/Device.h"
#include "engine/services/Http.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api {

using namespace support;

namespace {

using Text = std::optional<std::string>;
using Keys = UserRecordReader::Keys;

// Goes into the login, sign-up and OTP status fields when a call fails before the server could
// give a status, so a reader of those fields finds a text either way.
const std::string noInternet = "Check your internet connection";

// Looked up at each use and not kept, so a later Configure takes effect at the next line that asks
// for a service.
engine::Services& Services() { return ApiServices::Get(); }

// Dereferences the configured log pointer, so the services passed to Configure need a log before
// any error path runs.
engine::Log& Log() { return *Services().log; }

// An empty action is skipped, so a caller can leave out the callback for an outcome it does not
// care about.
void Run(const API::Action& action) {
    if (action) action();
}

// The flag form of Run: one callback for every outcome, with the same rule that an empty one is
// skipped.
void Report(const API::FlagCallback& callback, bool success) {
    if (callback) callback(success);
}

// The login endpoint both signs in and (re)sends the OTP.
engine::HttpRequest LoginRequest(const Text& mobileNo, bool isGuest) {
    // mobileNo goes out unchanged for guests and numbers alike. isGuest changes just two things:
    // the text of IsGuest here and whether the stored token is attached below.
    std::vector<ServerRequest::Field> fields{
        {"MobileNo", mobileNo},
        {"DeviceType", "ANDROID"},
        {"DeviceToken", DeviceToken()},
        {"IsPlayStore", "false"},
        {"IsGuest", isGuest ? "True" : "False"},
    };
    // The identifier alone does not open a guest account: the device also shows the secret
    // the server gave it at its first sign-in. For a number the secret, and a token still
    // stored, prove the device is the owner's, which gets its code however strangers asked.
    std::string secret = Services().prefs->GetString(engine::PreferenceStore::kDeviceSecretKey);
    // With nothing stored the field is left out altogether, so the server gets no DeviceSecret at
    // all and not a blank one.
    if (!secret.empty()) fields.emplace_back("DeviceSecret", std::move(secret));
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "Login"), fields);
    // A guest sign-in goes out without the token, even when one is still stored.
    if (!isGuest) ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

// Spreads the six numbers over positional arguments, in the order ReadNumbers put them in the
// array. The seen, blind and drawn number callbacks all go through here, so the three share one
// argument order.
void Deliver(const SeenWinningNumberDelegate& callback, const std::array<Text, 6>& n) {
    if (callback) callback(n[0], n[1], n[2], n[3], n[4], n[5]);
}

}  // namespace

// The calls below reach the preferences, the HTTP service and the log through ApiServices, so this
// has to come before the first of them.
void API::Configure(const engine::Services& services, std::string serviceBaseURL) {
    ApiServices::Set(services, std::move(serviceBaseURL));
}

// Several answer handlers call Services() when the answer arrives and not when the request is
// built, so a call still in flight needs the services to stay configured until it ends.
void API::Unconfigure() { ApiServices::Clear(); }

std::string API::ServiceBaseURL() { return ApiServices::BaseURL(); }

void API::SetServiceBaseURL(std::string serviceBaseURL) { ApiServices::SetBaseURL(std::move(serviceBaseURL)); }

// Empties the static records that the answer handlers fill, so that values from earlier answers
// are not shown as current. The fields of core::UserDetails are not named here. A new static
// record needs its own line in this list.
void API::ResetRecords() {
    AppVersionDetails::Reset();
    RemainingTime::Reset();
    SeenWinningNumbers::Reset();
    BlindWinningNumbers::Reset();
    UserDrawNumbers::Reset();
    BlindUserDrawNumbers::Reset();
    QuizDetails::Reset();
    GetCoinsTransaction::Reset();
    SetCoinsTransaction::Reset();
    GetTodayJackpot::Reset();
    GetMyTransactions::Reset();
    WalletBalances::Reset();
    // Cleared by name in addition to SetCoinsTransaction::Reset() above, so the posted amount is
    // empty after this method whatever that Reset covers.
    SetCoinsTransaction::amount.reset();
    GetWinners::Reset();
    CreatedContestDetails::Reset();
    SavedContestDetails::Reset();
    TransactionRows::Reset();
}

// ---- Awaitable calls -------------------------------------------------------

namespace call {

// ---- Account calls

Call<SignedIn> SignIn(Text mobileNo, bool isGuest) {
    // The handler has three ends: a failed call sets just the status text, a refused one sets the
    // server's status, and an accepted one also replaces the user's identity in memory and in the
    // preferences.
    return {LoginRequest(mobileNo, isGuest), accountReading, [](const ServerAnswer& answer, Outcome<SignedIn>& o) {
                if (o.Failed()) {
                    core::UserDetails::loginStatus = noInternet;
                    return;
                }
                core::UserDetails::loginStatus = o.status;
                // A refusal leaves here, so the user id and token held from an earlier sign-in
                // stay as they are.
                if (!o.Accepted()) return;
                auto result = answer.Result();
                o.record = {result["UserId"].AsText(), result["Token"].AsText()};
                core::UserDetails::userId = o.record.userId;
                core::UserDetails::token = o.record.token;
                // The same token is kept twice: token is the session's current one, as
                // GetTransactionDetail uses it, and logInToken records which one the login gave.
                core::UserDetails::logInToken = core::UserDetails::token;
                // The preferences cannot hold an absent value, so a missing UserId or Token is
                // written as an empty text. That also overwrites what an earlier sign-in stored.
                Services().prefs->SetString(core::PrefKeys::userId, core::UserDetails::userId.value_or(""));
                Services().prefs->SetString(core::PrefKeys::token, core::UserDetails::token.value_or(""));
                // Only a device's first sign-in is answered with its secret.
                if (auto secret = result["DeviceSecret"].AsText(); secret && !secret->empty())
                    Services().prefs->SetString(engine::PreferenceStore::kDeviceSecretKey, *secret);
            }};
}

// Unlike LoginRequest, this form carries neither the device secret nor the stored token.
Call<Tokened> SignUp(Text mobileNo) {
    auto request =
        ServerRequest::Form(Path(core::Constraints::userBaseURL, "Signup"), {
                                                                                {"MobileNo", mobileNo},
                                                                                {"DeviceType", "ANDROID"},
                                                                                {"DeviceToken", DeviceToken()},
                                                                                {"IsPlayStore", "false"},
                                                                            });
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Tokened>& o) {
                if (o.Failed()) {
                    core::UserDetails::signUpStatus = noInternet;
                    return;
                }
                core::UserDetails::signUpStatus = o.status;
                // The new token goes to signUpToken alone. UserDetails::token and the preferences
                // are not touched, so signing up does not by itself replace the stored identity.
                if (o.Accepted()) {
                    o.record.token = answer.Result()["Token"].AsText();
                    core::UserDetails::signUpToken = o.record.token;
                }
            }};
}

Call<Tokened> VerifyOtp(Text mobileNo, Text otp) {
    std::vector<ServerRequest::Field> fields{{"MobileNo", mobileNo}, {"Otp", otp}};
    // The device's secret becomes its proof of owning this number; a device without one is given one.
    std::string held = Services().prefs->GetString(engine::PreferenceStore::kDeviceSecretKey);
    // held is moved into the field list and is not used again after this line.
    if (!held.empty()) fields.emplace_back("DeviceSecret", std::move(held));
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "OTP"), fields);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Tokened>& o) {
                if (o.Failed()) {
                    core::UserDetails::otpStatus = noInternet;
                    return;
                }
                core::UserDetails::otpStatus = o.status;
                // A wrong code ends here with just otpStatus changed, so the user record and the
                // stored secret stay as they were.
                if (!o.Accepted()) return;
                auto result = answer.Result();
                // The record is read before SetUserDetailsToPrefs at the end, so that the save
                // works on the values of this answer and not on the previous ones. The other user
                // updates below keep the same order.
                UserRecordReader::Read(result, Keys::WithEmail);
                // Kept as otpVerifiedToken, apart from the login's and the sign-up's tokens, and
                // handed to the awaiting caller in the record.
                o.record.token = result["Token"].AsText();
                core::UserDetails::otpVerifiedToken = o.record.token;
                if (auto secret = result["DeviceSecret"].AsText(); secret && !secret->empty())
                    Services().prefs->SetString(engine::PreferenceStore::kDeviceSecretKey, *secret);
                core::UserManager::SetUserDetailsToPrefs();
            }};
}

// Resending is a second login request, built by the same LoginRequest as SignIn.
Call<> ResendOtp(Text mobileNo, bool isGuest) {
    return {LoginRequest(mobileNo, isGuest), accountReading, [](const ServerAnswer&, Outcome<>& o) {
                // Only the status is kept. The answer's body is not read, so a user id or token in
                // it does not replace the current ones, which is the difference from SignIn.
                core::UserDetails::otpResendStatus = o.Failed() ? Text(noInternet) : o.status;
            }};
}

// The values are sent just as the caller gives them, flags included, since all of them are texts.
// Nothing is filled in from UserDetails or from the device.
Call<> UpdateUserDetails(Text mobileNo, Text deviceType, Text deviceToken, Text isPlayStore, Text isGuest, Text userId,
                         Text userName, Text fullName, Text emailId, Text state, Text refCode, Text isSms, Text isEmail,
                         Text isAge, Text isTnC) {
    // Email has to stay the last entry: the optional TCAgreed is inserted at end() - 1, which puts
    // it just before Email.
    std::vector<ServerRequest::Field> fields{
        {"MobileNo", mobileNo},
        {"DeviceType", deviceType},
        {"DeviceToken", deviceToken},
        {"IsPlayStore", isPlayStore},
        {"IsGuest", isGuest},
        {"FullName", fullName},
        {"UserId", userId},
        {"UserName", userName},
        {"State", state},
        {"RefCode", refCode},
        {"Age", isAge},
        {"SMS", isSms},
        {"Emailer", isEmail},
        {"Email", emailId},
    };
    // No consent is sent for a player who gave none: the server keeps what it has.
    if (isTnC) fields.emplace(fields.end() - 1, "TCAgreed", isTnC);
    auto request = UpdateUserRequest(fields);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<>& o) {
                // A failed or refused update leaves before the record is read, so the user details
                // in memory and in the preferences keep their old values.
                if (!Accepted(o, core::UserDetails::updateStatus)) return;
                UserRecordReader::Read(answer.Result(), Keys::WithEmail);
                core::UserManager::SetUserDetailsToPrefs();
            }};
}

// Gets a guest's name through the update request: the personal fields go out as empty texts, and
// the name is taken from the user record that comes back.
Call<Text> GetUserNameForGuest(Text userId) {
    auto request = UpdateUserRequest({
        {"MobileNo", ""},
        {"DeviceType", "ANDROID"},
        {"DeviceToken", DeviceToken()},
        {"IsPlayStore", "True"},
        {"IsGuest", "True"},
        {"FullName", ""},
        {"UserId", userId},
        {"UserName", ""},
        {"State", ""},
        {"RefCode", ""},
        {"Age", ""},
        {"SMS", ""},
        {"Emailer", ""},
    });
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Text>& o) {
                if (!Accepted(o, core::UserDetails::updateStatus)) return;
                // Only the name is taken over. UserRecordReader is not run here, so whatever else
                // the answer says about the guest does not reach UserDetails.
                o.record = answer.Result()["UserName"].AsText();
                core::UserDetails::userName = o.record;
                // An answer without a UserName clears the name in memory and stores an empty text,
                // so both places agree.
                Services().prefs->SetString(core::PrefKeys::userName, core::UserDetails::userName.value_or(""));
            }};
}

// Sends just the identifier and the new name, where UpdateUserDetails sends the whole set of
// fields.
Call<> SetNewUserUserName(Text userId, Text newUserName) {
    auto request = UpdateUserRequest({
        {"UserId", userId},
        {"UserName", newUserName},
    });
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<>& o) {
                if (!Accepted(o, core::UserDetails::updateStatus)) return;
                // The answer is read with the WithoutEmail keys, while the other updates use
                // WithEmail or Complete.
                UserRecordReader::Read(answer.Result(), Keys::WithoutEmail);
                core::UserManager::SetUserDetailsToPrefs();
            }};
}

// Leaves its result in UserDetails::serverStatus and not in a record, since
// CheckAuthTokenEnumerator takes no callback.
Call<> CheckAuthToken() {
    auto request = ServerRequest::Read(core::Constraints::authTokenURL);
    ServerRequest::AuthorizeWithStoredToken(request);
    // Only whether the server accepts the token matters; the body is not read.
    Reading reading{accountReading.label, ServerAnswer::LogBody::Never, false};
    // The flag is true for an accepted answer and false for everything else, so a lost connection
    // looks the same here as a rejected token.
    return {std::move(request), reading,
            [](const ServerAnswer&, Outcome<>& o) { core::UserDetails::serverStatus = o.Accepted(); }};
}

Call<std::int32_t> GetMinimumAppVersion() {
    auto request = ServerRequest::Read(core::Constraints::getMinimumVersion);
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<std::int32_t>& o) {
                // Leaves before the route is set, so a failed call stays failed and the last known
                // minimum version is kept.
                if (o.Failed()) return;
                // The answer carries no status: any JSON answer is the version.
                o.route = Route::Accepted;
                // The route is set first because nothing else would mark this call as accepted;
                // the number then goes to both the record and AppVersionDetails.
                o.record = answer.Json()["MinimumVersion"].AsInt();
                AppVersionDetails::minimumAppVersion = o.record;
            }};
}

// Needs no token, and logs its body in every case, as the reading passed below asks.
Call<Text> GetRemainingTime() {
    auto request = ServerRequest::Read(core::Constraints::getResultTimeURL);
    Reading reading{accountReading.label, ServerAnswer::LogBody::Always};
    return {std::move(request), reading, [](const ServerAnswer& answer, Outcome<Text>& o) {
                // This answer is not judged by a status either: whatever is not a failure gets
                // Route::Accepted on the next line, and GetRemainingTimeEnumerator then reports
                // success.
                if (o.Failed()) return;
                o.route = Route::Accepted;
                o.record = answer.Json()["RemainingTime"].AsText();
                RemainingTime::remainingTime = o.record;
            }};
}

// ---- Game data calls

Call<Numbers> GetSeenWinningNumber() {
    auto request = ServerRequest::Read(Path(core::Constraints::winningNumbersURL, "GetSeenWinningNumber"));
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), Reading{"Response Of Seen Winning Number="},
            [](const ServerAnswer& answer, Outcome<Numbers>& o) {
                // The same gate opens the handlers that follow: an answer that is not accepted
                // returns before the record or the static numbers are touched, so the numbers of
                // the last good answer stay.
                if (!Accepted(o, SeenWinningNumbers::status)) return;
                o.record = ReadNumbers(answer.Result());
                StoreNumbers<SeenWinningNumbers>(o.record);
            }};
}

// Sent without the stored token, unlike the request for the seen numbers.
Call<Numbers> GetBlindWinningNumber() {
    auto request = ServerRequest::Read(Path(core::Constraints::winningNumbersURL, "GetBlindWinningNumber"));
    return {std::move(request), Reading{"Response Blind Number="}, [](const ServerAnswer& answer, Outcome<Numbers>& o) {
                if (!Accepted(o, BlindWinningNumbers::status)) return;
                auto result = answer.Result();
                // The draw's date is kept outside the numbers, as UserDetails::currentDateTime,
                // and changes only with an accepted answer to this call.
                core::UserDetails::currentDateTime = result["WinningDate"].AsText();
                o.record = ReadNumbers(result);
                StoreNumbers<BlindWinningNumbers>(o.record);
            }};
}

Call<Numbers> GetDrawNumber(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                            std::int32_t userId) {
    // Draws numbers on the player's wallet: authorised when a token is stored.
    auto request = JsonRequest(Path(core::Constraints::userNumbersURL, "GetUserNumber"),
                               DetailsForUserNumbers{coinValue, gameType, gameCategory, userId}, true);
    return {std::move(request), Reading{"Get User Number Response="},
            [](const ServerAnswer& answer, Outcome<Numbers>& o) {
                if (!Accepted(o, UserDrawNumbers::status)) return;
                auto result = answer.Result();
                // Names the entry the player now plays. SetQuizPlayed and JudgeAnswer read it from
                // here, so a draw has to be accepted before either of them can send anything.
                core::UserDetails::userNumberId = result["UserNumberId"].AsText();
                o.record = ReadNumbers(result);
                StoreNumbers<UserDrawNumbers>(o.record);
            }};
}

// The counterpart of GetDrawNumber for numbers the caller brings: five b values and r1 go out, and
// the numbers in the answer are what gets stored.
Call<Numbers> SetBlindDrawNumber(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                                 std::int32_t userId, std::int32_t b1, std::int32_t b2, std::int32_t b3,
                                 std::int32_t b4, std::int32_t b5, std::int32_t r1) {
    // The inner braces fill the part shared with DetailsForUserNumbers; the six numbers follow it.
    // All of them are plain integers, so a swapped pair would still compile.
    auto request = JsonRequest(
        Path(core::Constraints::userNumbersURL, "SaveUserNumber"),
        DetailsForPostBlindUserNumber{{coinValue, gameType, gameCategory, userId}, b1, b2, b3, b4, b5, r1}, true);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Numbers>& o) {
                if (!Accepted(o, BlindUserDrawNumbers::status)) return;
                auto result = answer.Result();
                // Replaces the entry identifier just as GetDrawNumber does, so the quiz calls
                // refer to whichever of the two was answered last.
                core::UserDetails::userNumberId = result["UserNumberId"].AsText();
                o.record = ReadNumbers(result);
                StoreNumbers<BlindUserDrawNumbers>(o.record);
            }};
}

Call<std::int32_t> GetQuizQuestions() {
    auto request = ServerRequest::Read(core::Constraints::quizQuestionsURL);
    // The token ties the questions to the player: the server judges answers only to its own questions.
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), Reading{"Quiz Ques Response="},
            [](const ServerAnswer& answer, Outcome<std::int32_t>& o) {
                // On a refusal or failure the questions of an earlier answer stay in
                // questionsDict; the caller learns from the outcome that they are not new.
                if (!Accepted(o, QuizDetails::getStatus)) return;
                // The questions come as a list under Results, so they are read from the whole JSON
                // and not through Result(). The listed keys choose what is kept of each question,
                // and maxQuestionRows bounds how many rows are taken.
                o.record = FillRows(QuizDetails::questionsDict, answer.Json()["Results"],
                                    {"QuestionId", "QuestionName", "Option1", "Option2", "Option3", "Answer",
                                     "QuestionNameHindi", "Option1Hindi", "Option2Hindi", "Option3Hindi"},
                                    maxQuestionRows, "Quiz questions");
                QuizDetails::questionsListCount = o.record;
            }};
}

// Files the quiz result for the current entry. The entry identifier is not a parameter: it comes
// from UserDetails::userNumberId, as the last draw left it.
Call<QuizPlayed> SetQuizPlayed(Text questionId, Text question, Text answerText, bool isCorrect) {
    // questionId is passed without a move because the error message below still reads it; question
    // and answerText are not needed again.
    auto details = SetQuizDetails::Make(core::UserDetails::userNumberId, questionId, std::move(question),
                                        std::move(answerText), isCorrect);
    if (!details) {
        // No entry or no question identifier: nothing the server could file.
        Log().Error("Error 1:quiz not submitted: entry " + core::UserDetails::userNumberId.value_or("(none)") +
                    " or question " + questionId.value_or("(none)") + " is not a number");
        // Unsent gives the caller an outcome without any request. It is marked refused, not
        // failed, so it does not look like a connection problem.
        return Call<QuizPlayed>::Unsent(Route::Refused);
    }
    auto request = JsonRequest(core::Constraints::submitQuizURL, *details, true);
    return {std::move(request), Reading{"Submit Quiz Response="},
            [](const ServerAnswer& answer, Outcome<QuizPlayed>& o) {
                if (!Accepted(o, QuizDetails::postStatus)) return;
                // The prize sits one level down, in the userNumber object of the result.
                auto entry = answer.Result()["userNumber"];
                o.record = {entry["AmountWon"].AsInt(), entry["GameCategory"].AsInt()};
                QuizDetails::amountWon = o.record.amountWon;
                QuizDetails::gameCategory = o.record.gameCategory;
            }};
}

// Asks the server whether an answer is right, without filing the quiz. The verdict is returned in
// the outcome alone and no static record is written.
Call<AnswerVerdict> JudgeAnswer(Text questionId, Text answerText) {
    // Make is used here just to turn the two identifiers into numbers. The missing question and
    // the false are fillers for its other parameters and are not sent.
    auto ids = SetQuizDetails::Make(core::UserDetails::userNumberId, questionId, std::nullopt, answerText, false);
    if (!ids) {
        Log().Error("quiz answer not judged: entry " + core::UserDetails::userNumberId.value_or("(none)") +
                    " or question " + questionId.value_or("(none)") + " is not a number");
        return Call<AnswerVerdict>::Unsent(Route::Refused);
    }
    // Takes the two checked numbers from ids. answerText was given to Make without a move, so it
    // is still whole here.
    const AnswerQuestionDetails details{ids->UserNumberId, ids->QuestionId, std::move(answerText)};
    auto request = JsonRequest(core::Constraints::answerQuestionURL, details, true);
    return {std::move(request), Reading{"Answer Question Response="},
            [](const ServerAnswer& answer, Outcome<AnswerVerdict>& o) {
                // The verdict keeps its initial values on this path, so a caller has to check the
                // outcome before reading correct or quizFailed.
                if (o.Failed() || !o.Accepted()) return;
                auto r = answer.Result();
                // Just the exact text "true" counts. A missing field gives an empty optional,
                // which does not equal it, so the answer then reads as not correct and, on the
                // next line, the quiz as not failed.
                o.record.correct = r["IsCorrectAnswer"].AsText() == std::optional<std::string>("true");
                o.record.quizFailed = r["IsQuizFailed"].AsText() == std::optional<std::string>("true");
            }};
}

// ---- Wallet, jackpot, winners and picture calls

Call<Text> GetCoins(Text userId) {
    // The user id is part of the path here, not of a body, so it goes through
    // ServerRequest::Segment before it is joined to the address.
    auto request = ServerRequest::Read(Path(core::Constraints::getCoinsURL, ServerRequest::Segment(userId)));
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Text>& o) {
                if (!Accepted(o, GetCoinsTransaction::status)) return;
                o.record = answer.Result()["TotalAmount"].AsText();
                GetCoinsTransaction::totalAmount = o.record;
                // This balance is filed under game type 0 whatever the answer says, whereas
                // SetCoins and GetMyTransactions take the wallet from the answer.
                WalletBalances::Set(0, o.record);
            }};
}

// Posts one movement on a wallet. The answer's new total goes to the record, to
// SetCoinsTransaction and, when the answer names a wallet, to WalletBalances.
Call<Posting> SetCoins(std::int32_t userId, std::int32_t gameType, std::int32_t amount, std::int32_t transactionType,
                       Text description, Text userNumberId, std::int32_t contestId, bool isBonus) {
    auto request = JsonRequest(core::Constraints::setCoinsURL,
                               SetCoinDetails::Make(userId, gameType, amount, transactionType, std::move(description),
                                                    userNumberId, contestId, isBonus),
                               true);
    return {std::move(request), Reading{" Set Coin Response="}, [](const ServerAnswer& answer, Outcome<Posting>& o) {
                // A stake held to the player's own limits: the screens say which and until when.
                if (o.Refused()) PlayRefusal::Read(answer.Json());
                // A refused answer returns here, which is why the refusal is read on the line
                // above; after this point its details would be lost.
                if (!Accepted(o, SetCoinsTransaction::status)) return;
                auto result = answer.Result();
                // TotalAmount is the balance after the posting and Amount the movement itself as
                // the server booked it. Both come from the answer, not from the amount that was
                // asked for.
                o.record = {result["TotalAmount"].AsText(), result["Amount"].AsText()};
                SetCoinsTransaction::totalAmount = o.record.totalAmount;
                SetCoinsTransaction::amount = o.record.amount;
                // The posting names its wallet (a loss bonus goes to the coins whatever was asked).
                if (result["GameType"].AsText()) WalletBalances::Set(result["GameType"].AsInt(), o.record.totalAmount);
            }};
}

Call<Jackpots> GetJackpot() {
    auto request = ServerRequest::Read(core::Constraints::getJackpotURL);
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<Jackpots>& o) {
                if (!Accepted(o, GetTodayJackpot::status)) return;
                auto result = answer.Result();
                // Each jackpot is a nested object, Coin100 and Coin500, with its amount under the
                // same key, so both are picked out by two lookups.
                o.record = {result["Coin100"]["JackpotAmount"].AsText(), result["Coin500"]["JackpotAmount"].AsText()};
                GetTodayJackpot::jackpot100Amount = o.record.coin100;
                GetTodayJackpot::jackpot500Amount = o.record.coin500;
            }};
}

Call<Transactions> GetMyTransactions(Text userId, std::int32_t gameType) {
    // The identifier arrives as text and has to be a number in the request body; Make gives
    // nothing when it cannot be read as one.
    auto details = DetailsForGetMyTransactions::Make(userId, gameType);
    if (!details) {
        // Before the first sign-in the stored identifier is empty.
        Log().Error("Error 1:transactions not requested: user " + userId.value_or("(none)") + " is not a number");
        return Call<Transactions>::Unsent(Route::Refused);
    }
    auto request = JsonRequest(core::Constraints::getMyTransactionsURL, *details, true);
    return {std::move(request), Reading{"Get My Transactions Response="},
            [](const ServerAnswer& answer, Outcome<Transactions>& o) {
                // api::GetMyTransactions is the static record. Inside namespace call the bare name
                // is this function.
                if (!Accepted(o, api::GetMyTransactions::status)) return;
                auto result = answer.Result();
                // The rows go to the shared TransactionRows and just their count goes into the
                // outcome, so a caller reads the rows from there before another request refills
                // them.
                const std::int32_t count =
                    FillRows(TransactionRows::transactionsDict, result["CoinList"],
                             {"CoinTransactionId", "UserId", "GameType", "TransactionType", "Amount", "TransactionDate",
                              "Description", "IsBonus", "UserNumberId", "ContestId", "RefNumber"},
                             maxTransactionRows, "Transactions");
                o.record = {result["TotalCoin"].AsText(), result["Winning"].AsText(),
                            result["LastMonthWinning"].AsText(), count};
                api::GetMyTransactions::totalCoin = o.record.totalCoin;
                api::GetMyTransactions::winning = o.record.winning;
                api::GetMyTransactions::lastMonthWinning = o.record.lastMonthWinning;
                api::GetMyTransactions::coinListCount = o.record.count;
                // The wallet the answer is of, as it says (or its rows say); unnamed, it sets none.
                auto wallet = result["GameType"].AsText();
                // The fallback is the first row's GameType. The index is written as std::size_t{0}
                // so that it plainly means a position in the list and not a text key.
                if (!wallet) wallet = result["CoinList"][std::size_t{0}]["GameType"].AsText();
                if (wallet) {
                    // The source is chosen again in the same order as above. Example: with no
                    // GameType in the result and 1 in the first row, gameType becomes 1 and
                    // totalCoin is filed as the balance of wallet 1. With neither present, both
                    // gameType and the balances stay unchanged.
                    api::GetMyTransactions::gameType = result["GameType"].AsText()
                                                           ? result["GameType"].AsInt()
                                                           : result["CoinList"][std::size_t{0}]["GameType"].AsInt();
                    WalletBalances::Set(api::GetMyTransactions::gameType, o.record.totalCoin);
                }
            }};
}

Call<std::int32_t> GetWinnerList(std::int32_t gameType) {
    auto request = JsonRequest(core::Constraints::getWinnerListURL, DetailsForGetWinner{gameType}, true);
    return {std::move(request), Reading{"Get Winner List Response="},
            [](const ServerAnswer& answer, Outcome<std::int32_t>& o) {
                if (!Accepted(o, GetWinners::status)) return;
                // The winners are a list under Results, as the quiz questions are. The rows land
                // in the static winnerDict, at most maxWinnerRows of them, and the outcome carries
                // the value FillRows returns.
                o.record = FillRows(GetWinners::winnerDict, answer.Json()["Results"],
                                    {"UserName", "ProfilePic", "Amount"}, maxWinnerRows, "Winners");
            }};
}

// The body of the payment ticket request. It is defined here because GetPaymentPage is its one
// user in this code.
struct PaymentTicketBody {
    std::int32_t UserId = 0;
    std::int32_t Amount = 0;
    // Hands each field to the visitor with its JSON key, which is how JsonRequest can write the
    // body. A new member needs its own visit line or it will not be sent.
    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("Amount", Amount);
    }
};

// Asks for a payment ticket and returns the page to open as a path on the server. The user id is
// checked here first, so a bad one costs no request.
Call<Text> GetPaymentPage(Text userId, std::int32_t amount) {
    std::int32_t id = 0;
    // value_or returns a temporary, and binding it to a const reference keeps it alive to the end
    // of the function. The pointers given to from_chars below therefore stay valid.
    const std::string& digits = userId.value_or("");
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text has to be one number that fits 32 bits. "42" passes; "42a" stops at the a, so
    // end falls short; " 42" fails because from_chars skips no spaces; "3000000000" is out of
    // range.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        Log().Error("Error 1:payment page not asked for: user " + digits + " is not a number");
        return Call<Text>::Unsent(Route::Refused);
    }
    // The body carries the parsed id, not the text, while amount goes out as the caller gave it.
    auto request = JsonRequest(core::Constraints::paymentTicketURL, PaymentTicketBody{id, amount}, true);
    // The answer holds the ticket: never in the log.
    return {std::move(request), Reading{"Payment Ticket Response=", ServerAnswer::LogBody::Never},
            [](const ServerAnswer& answer, Outcome<Text>& o) {
                if (!o.Accepted()) return;
                // Only the server's own payment page, below the address the client already uses.
                const auto url = answer.Result()["Url"].AsText();
                // rfind with position 0 can match only at the very start, so "/admin/pay.aspx?x=1"
                // passes and a full address with a host in front does not. Line breaks, a space or
                // a # also rule the text out. The call stays accepted with an empty record then,
                // so callers have to check the record as well as the route.
                if (url && url->rfind("/admin/pay.aspx?", 0) == 0 && url->find_first_of("\r\n# ") == std::string::npos)
                    o.record = url;
            }};
}

// Sends the new picture as an update of that one field, then refreshes the whole user record from
// the answer.
Call<> SetUserDP(Text userId, Text userDP) {
    auto request = UpdateUserRequest({
        {"UserId", userId},
        {"ProfilePic", userDP},
    });
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<>& o) {
                if (!Accepted(o, core::UserDetails::updateStatus)) return;
                UserRecordReader::Read(answer.Result(), Keys::WithEmail);
                core::UserManager::SetUserDetailsToPrefs();
            }};
}

// Fetches the picture by an update that names the user and changes nothing; the record that comes
// back is read with the Complete keys.
Call<> GetUserDP(Text userId) {
    auto request = UpdateUserRequest({
        {"UserId", userId},
    });
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<>& o) {
                if (!Accepted(o, core::UserDetails::updateStatus)) return;
                UserRecordReader::Read(answer.Result(), Keys::Complete);
                core::UserManager::SetUserDetailsToPrefs();
            }};
}

// ---- Contest calls

Call<CreatedContest> CreateContest(std::int32_t coinValue, std::int32_t gameType, std::int32_t userId,
                                   std::int32_t condition) {
    auto request = JsonRequest(core::Constraints::createContestURL,
                               CreateContestDetails{coinValue, gameType, userId, condition}, true);
    return {std::move(request), Reading{"Created Contest Response="},
            [](const ServerAnswer& answer, Outcome<CreatedContest>& o) {
                if (!Accepted(o, CreatedContestDetails::status)) return;
                auto r = answer.Result();
                // A short name for the outcome's own record, so the lines below fill what the
                // caller receives and not a copy.
                CreatedContest& c = o.record;
                c.contestId = r["ContestId"].AsInt();
                c.userId = r["UserId"].AsInt();
                c.gameDate = r["GameDate"].AsText();
                c.gameType = r["GameType"].AsText();
                c.coinValue = r["CoinValue"].AsText();
                c.addedOn = r["AddedOn"].AsText();
                c.amountWon = r["AmountWon"].AsInt();
                c.gameNumber = r["GameNumber"].AsText();
                c.lastMultiplier = r["LastMultiplier"].AsText();
                c.updatedOn = r["UpdatedOn"].AsText();
                c.isGameCompleted = r["IsGameCompleted"].AsText();
                c.refNumber = r["RefNumber"].AsText();
                c.userName = r["UserName"].AsText();
                c.profilePic = r["ProfilePic"].AsText();
                c.mobileNo = r["MobileNo"].AsText();
                c.condition = r["Condition"].AsText();
                // The static contest is replaced in one assignment once all the fields are read,
                // so no value of an earlier contest is left among the new ones.
                CreatedContestDetails::contest = c;
            }};
}

// Files the player's number for one set of a contest. The answer brings the numbers of both sides
// for that set.
Call<SavedSet> SaveContest(std::int32_t contestId, std::int32_t myUserNo) {
    auto request = JsonRequest(core::Constraints::saveContestURL, SaveContestDetails{contestId, myUserNo}, true);
    return {std::move(request), Reading{"Saved Contest Response="},
            [](const ServerAnswer& answer, Outcome<SavedSet>& o) {
                if (!Accepted(o, SavedContestDetails::status)) return;
                auto r = answer.Result();
                SavedSet& set = o.record;
                set.contestDetailId = r["ContestDetailId"].AsText();
                set.contestId = r["ContestId"].AsInt();
                set.systemNo = r["SystemNo"].AsInt();
                set.myUserNo = r["MyUserNo"].AsInt();
                set.otherUserNo = r["OtherUserNo"].AsInt();
                // Read as a flag, while the contest's own IsGameCompleted in CreateContest is kept
                // as text.
                set.isGameWon = r["IsGameWon"].AsFlag();
                set.addedOn = r["AddedOn"].AsText();
                // The outcome, where the server tells it with the third set.
                const auto won = r["AmountWon"];
                // Keeps a missing amount apart from a zero one: no AmountWon gives nullopt,
                // meaning the contest is not decided by this answer, while an AmountWon of 0 gives
                // 0.
                set.amountWon = won.IsAbsent() ? std::nullopt : std::optional<std::int32_t>(won.AsInt());
                SavedContestDetails::set = set;
            }};
}

// ---- Transaction detail

Call<IndividualDetail> GetTransactionDetail(Text userNumberId) {
    auto request =
        ServerRequest::Read(Path(core::Constraints::getTransactionElementDetail, ServerRequest::Segment(userNumberId)));
    // The session's token when it has one; after a restart only the stored one exists.
    const auto& sessionToken = core::UserDetails::token;
    // An empty session token counts as none, because the token field can hold an empty text as
    // well as nothing.
    if (sessionToken && !sessionToken->empty())
        ServerRequest::Authorize(request, *sessionToken);
    else
        ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<IndividualDetail>& o) {
                IndividualDetail& detail = o.record;
                // The status goes into the returned detail and not into a static record, so two
                // details held side by side do not overwrite each other.
                if (!Accepted(o, detail.status)) return;
                auto result = answer.Result();
                // The player's entry and the draw are two separate objects in the result, and both
                // use the keys B1 to B5 and R1.
                auto u = result["userNumber"];
                auto w = result["winningNumber"];
                detail.userNumberId = u["UserNumberId"].AsText();
                detail.gameType = u["GameType"].AsText();
                detail.gameCategory = u["GameCategory"].AsText();
                detail.coinValue = u["CoinValue"].AsText();
                detail.gameDate = u["GameDate"].AsText();
                // Each key adds exactly one element, even when its value is absent, so both lists
                // have six entries in one order: positions 0 to 4 are B1 to B5 and position 5 is
                // R1. That lets them be compared position by position.
                for (const char* key : {"B1", "B2", "B3", "B4", "B5", "R1"}) detail.UserNo.push_back(u[key].AsText());
                for (const char* key : {"B1", "B2", "B3", "B4", "B5", "R1"})
                    detail.WinningNo.push_back(w[key].AsText());
                detail.isCorrectAnswer = u["IsCorrectAnswer"].AsText();
                detail.amountWon = u["AmountWon"].AsText();
                detail.refNumber = u["RefNumber"].AsText();
            }};
}

Call<ContestDetail> GetContestDetail(Text contestId) {
    auto request = ServerRequest::Read(Path("/admin/api/Contest/GetDetail/", ServerRequest::Segment(contestId)));
    ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), accountReading, [](const ServerAnswer& answer, Outcome<ContestDetail>& o) {
                ContestDetail& detail = o.record;
                // As in GetTransactionDetail, the status is held by the returned detail. No static
                // record is written by this call.
                if (!Accepted(o, detail.status)) return;
                auto result = answer.Result();
                detail.contestId = result["ContestId"].AsText();
                detail.coinValue = result["CoinValue"].AsText();
                detail.gameType = result["GameType"].AsText();
                detail.condition = result["Condition"].AsText();
                detail.userName = result["UserName"].AsText();
                detail.gameDate = result["GameDate"].AsText();
                detail.amountWon = result["AmountWon"].AsText();
                detail.refNumber = result["RefNumber"].AsText();
                detail.completed = result["IsGameCompleted"].AsFlag();
                // Read once and indexed below. With five sets in the answer the loop takes 0, 1
                // and 2 and stops; with two it stops after 1.
                const auto sets = result["Sets"];
                // Three sets at most: a longer list is a broken answer, not more to draw.
                for (std::size_t i = 0; i < sets.Count() && i < 3; ++i) {
                    const auto set = sets[i];
                    // The sets are added in the order of the answer. Their win flag is called
                    // IsWon here, while SaveContest reads IsGameWon.
                    detail.sets.push_back({set["SystemNo"].AsText(), set["MyUserNo"].AsText(),
                                           set["OtherUserNo"].AsText(), set["IsWon"].AsFlag()});
                }
            }};
}

}  // namespace call

// ---- The callback forms ----------------------------------------------------

// Account calls: success, refusal, network error.
namespace {

// Runs exactly one of the three actions. Whatever is neither failed nor accepted counts as
// refused, including a call that was not sent because its identifiers were bad.
template <class Record>
void RunForRoute(const Outcome<Record>& o, const API::Action& accepted, const API::Action& refused,
                 const API::Action& failed) {
    // Failed is asked first, and the inner choice applies just to answers that did arrive.
    Run(o.Failed() ? failed : o.Accepted() ? accepted : refused);
}

}  // namespace

// The coroutines take their parameters by value because the frame keeps them across co_await; a
// reference could be gone by the time the answer comes. When a callback runs, the handler has
// already filled the static fields, so the callback may read them.
engine::Task API::SignInEnumerator(Text mobileNo, bool isGuest, Action SignInSuccessAction, Action UserNotExistAction,
                                   Action NetworkErrorAction) {
    auto outcome = co_await call::SignIn(std::move(mobileNo), isGuest);
    RunForRoute(outcome, SignInSuccessAction, UserNotExistAction, NetworkErrorAction);
}

engine::Task API::SignUpEnumerator(Text mobileNo, Action SignUpSuccessAction, Action UserAlreadyExistAction,
                                   Action NetworkErrorAction) {
    auto outcome = co_await call::SignUp(std::move(mobileNo));
    // Only the status UserExists means the number is taken. Any other refusal goes to
    // NetworkErrorAction together with the failed calls, which is why RunForRoute is not used
    // here.
    if (outcome.Refused() && outcome.status == "UserExists")
        Run(UserAlreadyExistAction);
    else
        Run(outcome.Accepted() ? SignUpSuccessAction : NetworkErrorAction);
}

engine::Task API::VerifyOtpEnumerator(Text mobileNo, Text otp, Action ValidOtpAction, Action invalidOtpAction,
                                      Action NetworkErrorAction) {
    auto outcome = co_await call::VerifyOtp(std::move(mobileNo), std::move(otp));
    // By the time ValidOtpAction runs, the user's record has been read and saved to the
    // preferences.
    RunForRoute(outcome, ValidOtpAction, invalidOtpAction, NetworkErrorAction);
}

engine::Task API::ResendOtpEnumerator(Text mobileNo, bool isGuest, Action ResendSuccessAction, Action ResendFailAction,
                                      Action NetworkErrorAction) {
    auto outcome = co_await call::ResendOtp(std::move(mobileNo), isGuest);
    RunForRoute(outcome, ResendSuccessAction, ResendFailAction, NetworkErrorAction);
}

engine::Task API::UpdateUserDetailsEnumerator(Text mobileNo, Text deviceType, Text deviceToken, Text isPlayStore,
                                              Text isGuest, Text userId, Text userName, Text fullName, Text emailId,
                                              Text state, Text refCode, Text isSms, Text isEmail, Text isAge,
                                              Text isTnC, Action updateSuccessAction, Action updateFailAction,
                                              Action networkErrorAction) {
    // Fifteen texts are passed by position. They share one type, so a swapped pair would compile
    // and put values into the wrong fields; keep the order equal to that of
    // call::UpdateUserDetails.
    auto outcome = co_await call::UpdateUserDetails(
        std::move(mobileNo), std::move(deviceType), std::move(deviceToken), std::move(isPlayStore), std::move(isGuest),
        std::move(userId), std::move(userName), std::move(fullName), std::move(emailId), std::move(state),
        std::move(refCode), std::move(isSms), std::move(isEmail), std::move(isAge), std::move(isTnC));
    RunForRoute(outcome, updateSuccessAction, updateFailAction, networkErrorAction);
}

engine::Task API::GetUserNameForGuestEnumerator(Text userId, Action getSuccessAction, Action getFailAction,
                                                Action networkErrorAction) {
    auto outcome = co_await call::GetUserNameForGuest(std::move(userId));
    RunForRoute(outcome, getSuccessAction, getFailAction, networkErrorAction);
}

engine::Task API::SetNewUserUserNameEnumerator(Text userId, Text newUserName, FlagCallback isSuccess) {
    auto outcome = co_await call::SetNewUserUserName(std::move(userId), std::move(newUserName));
    // The flag does not tell a refusal from a lost connection. A caller that needs the difference
    // has to await call::SetNewUserUserName and look at the outcome.
    Report(isSuccess, outcome.Accepted());
}

// Has no callback: once the task ends, the result is in UserDetails::serverStatus.
engine::Task API::CheckAuthTokenEnumerator() { co_await call::CheckAuthToken(); }

// Not a call::Call: an awaited call is cancelled with its task, and this one must outlive it.
engine::Task API::SignOutEnumerator(FlagCallback isSuccess) {
    // The form has no fields. The token attached on the next line is what tells the server which
    // session to end.
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "Logout"), {});
    ServerRequest::AuthorizeWithStoredToken(request);
    // Started outside the task: a logout deletes the store and reloads the screen at once,
    // which would cancel a transfer the task owned, and the revocation must still arrive.
    auto response = std::make_shared<std::optional<engine::HttpResponse>>();
    // The callback holds its own share of the response slot, so the slot outlives this coroutine's
    // frame. If the task is cancelled while waiting, the late answer is written into a slot that
    // nobody reads and is then freed.
    Services().http->Start(std::move(request), [response](engine::HttpResponse r) { *response = std::move(r); });
    auto answered = [response] { return response->has_value(); };
    // Resumes once the slot is filled, so reading **response below is valid. A transport failure
    // also has to arrive as a response for the wait to end.
    co_await engine::WaitUntil(answered);
    ServerAnswer answer(**response, "Response=", Log());
    // Success needs both an answer that arrived and an OK in it; a refused logout is reported as
    // false.
    Report(isSuccess, !answer.Failed() && answer.IsOk());
}

// The version is left in AppVersionDetails::minimumAppVersion, which stays as it was when the call
// fails.
engine::Task API::GetMinimumAppVersionEnumerator() { co_await call::GetMinimumAppVersion(); }

engine::Task API::GetRemainingTimeEnumerator(FlagCallback isSuccess) {
    auto outcome = co_await call::GetRemainingTime();
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetSeenWinningNumberEnumerator(SeenWinningNumberDelegate seenWinningNumber, Action failureAction) {
    auto outcome = co_await call::GetSeenWinningNumber();
    // The outcome tests true just for an accepted call, so refusals and network errors share
    // failureAction. The two coroutines that follow work the same way.
    if (outcome)
        Deliver(seenWinningNumber, outcome.record);
    else
        Run(failureAction);
}

engine::Task API::GetBlindWinningNumberEnumerator(BlindWinningNumberDelegate blindWinningNumber, Action failureAction) {
    auto outcome = co_await call::GetBlindWinningNumber();
    if (outcome)
        Deliver(blindWinningNumber, outcome.record);
    else
        Run(failureAction);
}

engine::Task API::GetDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                                          std::int32_t userId, DrawNumberDelegate drawNumber, Action failureAction) {
    auto outcome = co_await call::GetDrawNumber(coinValue, gameType, gameCategory, userId);
    if (outcome)
        Deliver(drawNumber, outcome.record);
    else
        Run(failureAction);
}

engine::Task API::SetBlindDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                                               std::int32_t userId, std::int32_t b1, std::int32_t b2, std::int32_t b3,
                                               std::int32_t b4, std::int32_t b5, std::int32_t r1,
                                               FlagCallback isSucess) {
    // Only success is reported. The numbers the server answered with are in BlindUserDrawNumbers.
    auto outcome = co_await call::SetBlindDrawNumber(coinValue, gameType, gameCategory, userId, b1, b2, b3, b4, b5, r1);
    Report(isSucess, outcome.Accepted());
}

engine::Task API::GetQuizQuestionsEnumerator(QuizQuestionDelegate quizQuestion, Action SetDefaultQuestion) {
    // The outcome holds just the number of questions, so the callback below is given the static
    // questionsDict, which the next accepted request fills anew.
    auto outcome = co_await call::GetQuizQuestions();
    // Runs for a refusal as well as for a network error, so the quiz can go on with a default
    // question in both cases.
    if (!outcome)
        Run(SetDefaultQuestion);
    else if (quizQuestion)
        quizQuestion(QuizDetails::questionsDict);
}

engine::Task API::SetQuizPlayedEnumerator(Text questionId, Text question, Text answerText, bool isCorrect,
                                          FlagCallback isSuccess) {
    auto outcome =
        co_await call::SetQuizPlayed(std::move(questionId), std::move(question), std::move(answerText), isCorrect);
    // Also false when nothing was sent because the entry or question identifier was not a number.
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetCoinsEnumerator(Text userId, FlagCallback isSuccess) {
    auto outcome = co_await call::GetCoins(std::move(userId));
    // The balance itself is not passed on; it is in GetCoinsTransaction::totalAmount and in
    // WalletBalances.
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::SetCoinsEnumerator(std::int32_t userId, std::int32_t gameType, std::int32_t amount,
                                     std::int32_t transactionType, Text description, Text userNumberId,
                                     std::int32_t contestId, bool isBonus, FlagCallback isSuccess) {
    auto outcome = co_await call::SetCoins(userId, gameType, amount, transactionType, std::move(description),
                                           std::move(userNumberId), contestId, isBonus);
    // After a false, a stake stopped by the player's own limits has its details in PlayRefusal,
    // read by the handler before this line.
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetJackpotEnumerator(FlagCallback isSuccess) {
    auto outcome = co_await call::GetJackpot();
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetMyTransactionsEnumerator(Text userId, std::int32_t gameType, FlagCallback isSuccess) {
    auto outcome = co_await call::GetMyTransactions(std::move(userId), gameType);
    // On success the rows are in TransactionRows and the totals in the GetMyTransactions record,
    // both filled before the callback runs.
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetWinnerListEnumerator(std::int32_t gameType, FlagCallback isSuccess) {
    auto outcome = co_await call::GetWinnerList(gameType);
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::SetUserDPEnumerator(Text userId, Text userDP, FlagCallback isSuccess) {
    auto outcome = co_await call::SetUserDP(std::move(userId), std::move(userDP));
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetUserDPEnumerator(Text userId, FlagCallback isSuccess) {
    auto outcome = co_await call::GetUserDP(std::move(userId));
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::CreateContest(std::int32_t coinValue, std::int32_t gameType, std::int32_t userId,
                                std::int32_t condition, FlagCallback isSuccess) {
    // The call:: prefix is needed because inside this class the bare name CreateContest finds this
    // method itself. The same holds for SaveContest below.
    auto outcome = co_await call::CreateContest(coinValue, gameType, userId, condition);
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::SaveContest(std::int32_t contestId, std::int32_t myUserNo, FlagCallback isSuccess) {
    auto outcome = co_await call::SaveContest(contestId, myUserNo);
    Report(isSuccess, outcome.Accepted());
}

engine::Task API::GetTransactionDetailEnumerator(Text userNumberId, TransactionDetailDelegate detailAction,
                                                 Action failureAction) {
    auto outcome = co_await call::GetTransactionDetail(std::move(userNumberId));
    // The detail reaches the caller just through detailAction. An accepted answer without such a
    // callback is dropped silently and does not count as a failure.
    if (!outcome)
        Run(failureAction);
    else if (detailAction)
        detailAction(outcome.record);
}

}  // namespace api
