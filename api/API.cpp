#include "api/API.h"

#include "api/ApiServices.h"
#include "api/AppVersionDetails.h"
#include "api/BlindUserDrawNumbers.h"
#include "api/BlindWinningNumbers.h"
#include "api/CreateContestDetails.h"
#include "api/CreatedContestDetails.h"
#include "api/DetailsForGetMyTransactions.h"
#include "api/DetailsForGetWinner.h"
#include "api/DetailsForPostBlindUserNumber.h"
#include "api/DetailsForUserNumbers.h"
#include "api/GetCoinsTransaction.h"
#include "api/GetMyTransactions.h"
#include "api/GetTodayJackpot.h"
#include "api/GetWinners.h"
#include "api/QuizDetails.h"
#include "api/RequestJson.h"
#include "api/RemainingTime.h"
#include "api/SaveContestDetails.h"
#include "api/SavedContestDetails.h"
#include "api/SeenWinningNumbers.h"
#include "api/ServerAnswer.h"
#include "api/ServerRequest.h"
#include "api/SetCoinDetails.h"
#include "api/SetCoinsTransaction.h"
#include "api/SetQuizDetails.h"
#include "api/TransactionRows.h"
#include "api/UserDrawNumbers.h"
#include "api/UserRecordReader.h"
#include "core/Constraints.h"
#include "core/UserDetails.h"
#include "core/UserManager.h"
#include "engine/Services.h"
#include "engine/services/Device.h"
#include "engine/services/Http.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api {

namespace {

using Text = std::optional<std::string>;
using Keys = UserRecordReader::Keys;

const std::string noInternet = "Check your internet connection";
const std::string accountLabel = "Response=";

engine::Services& Services()
{
    return ApiServices::Get();
}

engine::Log& Log()
{
    return *Services().log;
}

void Run(const API::Action& action)
{
    if (action)
        action();
}

void Report(const API::FlagCallback& callback, bool success)
{
    if (callback)
        callback(success);
}

std::string Path(std::string_view prefix, std::string_view rest = {})
{
    return std::string(prefix) + std::string(rest);
}

std::string DeviceToken()
{
    return Services().device->DeviceUniqueIdentifier();
}

// The login endpoint both signs in and (re)sends the OTP.
engine::HttpRequest LoginRequest(const Text& mobileNo, bool isGuest)
{
    return ServerRequest::Form(Path(core::Constraints::userBaseURL, "Login"),
        {
            {"MobileNo", mobileNo},
            {"DeviceType", "ANDROID"},
            {"DeviceToken", DeviceToken()},
            {"IsPlayStore", "false"},
            {"IsGuest", isGuest ? "True" : "False"},
        });
}

// Every UpdateUser request names an account, so it carries the token when
// one is stored: the server must know who changes it.
engine::HttpRequest UpdateUserRequest(const std::vector<ServerRequest::Field>& fields)
{
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "UpdateUser"), fields);
    ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

// An answer that could not be read leaves the call's status as it was; any
// other stores its status, and only "OK" goes on to read the result.
bool Accepted(const ServerAnswer& answer, Text& status)
{
    if (answer.Failed())
        return false;
    status = answer.Status();
    return answer.IsOk();
}

template <class Record>
engine::HttpRequest JsonRequest(std::string_view path, const Record& record, bool authorize)
{
    auto request = ServerRequest::Json(path, RequestJson::Write(record), Log());
    if (authorize)
        ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

// The six numbers of a winning-number or draw answer, B1 … R1.
std::array<Text, 6> ReadNumbers(const engine::JsonValue& result)
{
    return {result["B1"].AsText(), result["B2"].AsText(), result["B3"].AsText(),
        result["B4"].AsText(), result["B5"].AsText(), result["R1"].AsText()};
}

template <class Record>
void StoreNumbers(const std::array<Text, 6>& numbers)
{
    Record::B1 = numbers[0];
    Record::B2 = numbers[1];
    Record::B3 = numbers[2];
    Record::B4 = numbers[3];
    Record::B5 = numbers[4];
    Record::R1 = numbers[5];
}

void Deliver(const SeenWinningNumberDelegate& callback, const std::array<Text, 6>& n)
{
    if (callback)
        callback(n[0], n[1], n[2], n[3], n[4], n[5]);
}

// The most rows each list's server ever sends. A longer list keeps its first
// rows and says so in the log: a hostile answer of a million rows must not
// become a million rows of text in the client.
constexpr int maxQuestionRows = 3;
constexpr int maxWinnerRows = 20;
constexpr int maxTransactionRows = 1000;

// Empties and refills a process-wide row map (the same object, never
// replaced), with at most maxRows rows; answers how many it holds. Rows that already hold exactly these keys are overwritten in
// place: a 10,000-row list then costs no node allocations on a refresh.
int FillRows(RowMap& rows, const engine::JsonValue& list, std::initializer_list<const char*> keys,
    int maxRows, std::string_view what)
{
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    int count = static_cast<int>(std::min<std::size_t>(list.Count(), std::numeric_limits<int>::max()));
    if (count > maxRows) {
        Log().Warning(std::string(what) + ": the answer has " + std::to_string(count) + " rows; the first "
            + std::to_string(maxRows) + " are kept");
        count = maxRows;
    }
    rows.erase(rows.begin(), rows.lower_bound(0));
    rows.erase(rows.lower_bound(count), rows.end());
    auto next = rows.begin();
    for (int i = 0; i < count; ++i) {
        auto element = list[static_cast<std::size_t>(i)];
        if (next == rows.end() || next->first != i)
            next = rows.emplace_hint(next, i, RowMap::mapped_type{});
        auto& row = next->second;
        ++next;
        bool sameKeys = row.size() == sorted.size()
            && std::equal(row.begin(), row.end(), sorted.begin(),
                [](const auto& cell, std::string_view key) { return cell.first == key; });
        if (sameKeys) {
            for (auto& [key, value] : row)
                value = element[key].AsText();
        } else {
            row.clear();
            for (const char* key : keys)
                row.emplace(key, element[key].AsText());
        }
    }
    return count;
}

}

void API::Configure(const engine::Services& services, std::string serviceBaseURL)
{
    ApiServices::Set(services, std::move(serviceBaseURL));
}

void API::Unconfigure()
{
    ApiServices::Clear();
}

std::string API::ServiceBaseURL()
{
    return ApiServices::BaseURL();
}

void API::ResetRecords()
{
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
    GetWinners::Reset();
    CreatedContestDetails::Reset();
    SavedContestDetails::Reset();
    TransactionRows::Reset();
}

// ---- Account calls ---------------------------------------------------------

engine::Task API::SignInEnumerator(Text mobileNo, bool isGuest, Action SignInSuccessAction,
    Action UserNotExistAction, Action NetworkErrorAction)
{
    auto request = LoginRequest(mobileNo, isGuest);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        core::UserDetails::loginStatus = noInternet;
        Run(NetworkErrorAction);
        co_return;
    }
    core::UserDetails::loginStatus = answer.Status();
    if (!answer.IsOk()) {
        Run(UserNotExistAction);
        co_return;
    }
    auto result = answer.Result();
    core::UserDetails::userId = result["UserId"].AsText();
    core::UserDetails::token = result["Token"].AsText();
    core::UserDetails::logInToken = core::UserDetails::token;
    Services().prefs->SetString("userId", core::UserDetails::userId.value_or(""));
    Services().prefs->SetString("token", core::UserDetails::token.value_or(""));
    Run(SignInSuccessAction);
}

engine::Task API::SignUpEnumerator(Text mobileNo, Action SignUpSuccessAction,
    Action UserAlreadyExistAction, Action NetworkErrorAction)
{
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "Signup"),
        {
            {"MobileNo", mobileNo},
            {"DeviceType", "ANDROID"},
            {"DeviceToken", DeviceToken()},
            {"IsPlayStore", "false"},
        });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        Run(NetworkErrorAction);
        core::UserDetails::signUpStatus = noInternet;
        co_return;
    }
    core::UserDetails::signUpStatus = answer.Status();
    if (answer.IsOk()) {
        Run(SignUpSuccessAction);
        core::UserDetails::signUpToken = answer.Result()["Token"].AsText();
    } else if (core::UserDetails::signUpStatus == "UserExists") {
        Run(UserAlreadyExistAction);
    } else {
        // No callback of its own: the error route lowers the form's overlay
        // and tells the player; the status stays for inspection.
        Run(NetworkErrorAction);
    }
}

engine::Task API::VerifyOtpEnumerator(Text mobileNo, Text otp, Action ValidOtpAction,
    Action invalidOtpAction, Action NetworkErrorAction)
{
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "OTP"),
        {
            {"MobileNo", mobileNo},
            {"Otp", otp},
        });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        core::UserDetails::otpStatus = noInternet;
        Run(NetworkErrorAction);
        co_return;
    }
    core::UserDetails::otpStatus = answer.Status();
    if (!answer.IsOk()) {
        Run(invalidOtpAction);
        co_return;
    }
    auto result = answer.Result();
    UserRecordReader::Read(result, Keys::WithEmail);
    core::UserDetails::otpVerifiedToken = result["Token"].AsText();
    core::UserManager::SetUserDetailsToPrefs();
    Run(ValidOtpAction);
}

engine::Task API::ResendOtpEnumerator(Text mobileNo, bool isGuest, Action ResendSuccessAction,
    Action ResendFailAction, Action NetworkErrorAction)
{
    auto request = LoginRequest(mobileNo, isGuest);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        core::UserDetails::otpResendStatus = noInternet;
        Run(NetworkErrorAction);
        co_return;
    }
    core::UserDetails::otpResendStatus = answer.Status();
    Run(answer.IsOk() ? ResendSuccessAction : ResendFailAction);
}

engine::Task API::UpdateUserDetailsEnumerator(Text mobileNo, Text deviceType, Text deviceToken,
    Text isPlayStore, Text isGuest, Text userId, Text userName, Text fullName, Text emailId,
    Text state, Text refCode, Text isSms, Text isEmail, Text isAge, Text isTnC,
    Action updateSuccessAction, Action updateFailAction, Action networkErrorAction)
{
    auto request = UpdateUserRequest({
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
        {"TCAgreed", isTnC},
        {"Email", emailId},
    });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        Run(networkErrorAction);
        co_return;
    }
    core::UserDetails::updateStatus = answer.Status();
    if (!answer.IsOk()) {
        Run(updateFailAction);
        co_return;
    }
    UserRecordReader::Read(answer.Result(), Keys::WithEmail);
    core::UserManager::SetUserDetailsToPrefs();
    Run(updateSuccessAction);
}

engine::Task API::GetUserNameForGuestEnumerator(Text userId, Action getSuccessAction,
    Action getFailAction, Action networkErrorAction)
{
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
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed()) {
        Run(networkErrorAction);
        co_return;
    }
    core::UserDetails::updateStatus = answer.Status();
    if (!answer.IsOk()) {
        Run(getFailAction);
        co_return;
    }
    core::UserDetails::userName = answer.Result()["UserName"].AsText();
    Services().prefs->SetString("userName", core::UserDetails::userName.value_or(""));
    Run(getSuccessAction);
}

engine::Task API::SetNewUserUserNameEnumerator(Text userId, Text newUserName, FlagCallback isSuccess)
{
    auto request = UpdateUserRequest({
        {"UserId", userId},
        {"UserName", newUserName},
    });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, core::UserDetails::updateStatus)) {
        Report(isSuccess, false);
        co_return;
    }
    UserRecordReader::Read(answer.Result(), Keys::WithoutEmail);
    core::UserManager::SetUserDetailsToPrefs();
    Report(isSuccess, true);
}

engine::Task API::CheckAuthTokenEnumerator()
{
    auto request = ServerRequest::Read(core::Constraints::authTokenURL);
    ServerRequest::AuthorizeWithStoredToken(request);
    // Only whether the server accepts the token matters; the body is not read.
    engine::HttpResponse response = co_await Services().http->Send(request);
    if (response.IsTransportFailure()) {
        ServerAnswer::LogFailure(response, Log());
        core::UserDetails::serverStatus = false;
        co_return;
    }
    core::UserDetails::serverStatus = true;
}

engine::Task API::GetMinimumAppVersionEnumerator()
{
    auto request = ServerRequest::Read(core::Constraints::getMinimumVersion);
    ServerRequest::AuthorizeWithStoredToken(request);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (answer.Failed())
        co_return;
    AppVersionDetails::minimumAppVersion = answer.Json()["MinimumVersion"].AsInt();
}

engine::Task API::GetRemainingTimeEnumerator(FlagCallback isSuccess)
{
    auto request = ServerRequest::Read(core::Constraints::getResultTimeURL);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log(),
        ServerAnswer::LogBody::Always);
    if (answer.Failed()) {
        Report(isSuccess, false);
        co_return;
    }
    RemainingTime::remainingTime = answer.Json()["RemainingTime"].AsText();
    Report(isSuccess, true);
}

// ---- Game data calls -------------------------------------------------------

engine::Task API::GetSeenWinningNumberEnumerator(SeenWinningNumberDelegate seenWinningNumber,
    Action failureAction)
{
    auto request = ServerRequest::Read(Path(core::Constraints::winningNumbersURL, "GetSeenWinningNumber"));
    ServerRequest::AuthorizeWithStoredToken(request);
    ServerAnswer answer(co_await Services().http->Send(request), "Response Of Seen Winning Number=", Log());
    if (!Accepted(answer, SeenWinningNumbers::status)) {
        Run(failureAction);
        co_return;
    }
    auto numbers = ReadNumbers(answer.Result());
    StoreNumbers<SeenWinningNumbers>(numbers);
    Deliver(seenWinningNumber, numbers);
}

engine::Task API::GetBlindWinningNumberEnumerator(BlindWinningNumberDelegate blindWinningNumber,
    Action failureAction)
{
    auto request = ServerRequest::Read(Path(core::Constraints::winningNumbersURL, "GetBlindWinningNumber"));
    ServerAnswer answer(co_await Services().http->Send(request), "Response Blind Number=", Log());
    if (!Accepted(answer, BlindWinningNumbers::status)) {
        Run(failureAction);
        co_return;
    }
    auto result = answer.Result();
    core::UserDetails::currentDateTime = result["WinningDate"].AsText();
    auto numbers = ReadNumbers(result);
    StoreNumbers<BlindWinningNumbers>(numbers);
    Deliver(blindWinningNumber, numbers);
}

engine::Task API::GetDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType,
    std::int32_t gameCategory, std::int32_t userId, DrawNumberDelegate drawNumber,
    Action failureAction)
{
    // Draws numbers on the player's wallet: authorised when a token is stored.
    auto request = JsonRequest(Path(core::Constraints::userNumbersURL, "GetUserNumber"),
        DetailsForUserNumbers{coinValue, gameType, gameCategory, userId}, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Get User Number Response=", Log());
    if (!Accepted(answer, UserDrawNumbers::status)) {
        Run(failureAction);
        co_return;
    }
    auto result = answer.Result();
    core::UserDetails::userNumberId = result["UserNumberId"].AsText();
    auto numbers = ReadNumbers(result);
    StoreNumbers<UserDrawNumbers>(numbers);
    Deliver(drawNumber, numbers);
}

engine::Task API::SetBlindDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType,
    std::int32_t gameCategory, std::int32_t userId, std::int32_t b1, std::int32_t b2,
    std::int32_t b3, std::int32_t b4, std::int32_t b5, std::int32_t r1, FlagCallback isSucess)
{
    auto request = JsonRequest(Path(core::Constraints::userNumbersURL, "SaveUserNumber"),
        DetailsForPostBlindUserNumber{{coinValue, gameType, gameCategory, userId}, b1, b2, b3, b4, b5, r1},
        true);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, BlindUserDrawNumbers::status)) {
        Report(isSucess, false);
        co_return;
    }
    auto result = answer.Result();
    core::UserDetails::userNumberId = result["UserNumberId"].AsText();
    StoreNumbers<BlindUserDrawNumbers>(ReadNumbers(result));
    Report(isSucess, true);
}

engine::Task API::GetQuizQuestionsEnumerator(QuizQuestionDelegate quizQuestion,
    Action SetDefaultQuestion)
{
    auto request = ServerRequest::Read(core::Constraints::quizQuestionsURL);
    ServerAnswer answer(co_await Services().http->Send(request), "Quiz Ques Response=", Log());
    if (!Accepted(answer, QuizDetails::getStatus)) {
        Run(SetDefaultQuestion);
        co_return;
    }
    auto results = answer.Json()["Results"];
    QuizDetails::questionsListCount = FillRows(QuizDetails::questionsDict, results,
        {"QuestionId", "QuestionName", "Option1", "Option2", "Option3", "Answer",
            "QuestionNameHindi", "Option1Hindi", "Option2Hindi", "Option3Hindi"},
        maxQuestionRows, "Quiz questions");
    if (quizQuestion)
        quizQuestion(QuizDetails::questionsDict);
}

engine::Task API::SetQuizPlayedEnumerator(Text questionId, Text question, Text answerText,
    bool isCorrect, FlagCallback isSuccess)
{
    auto details = SetQuizDetails::Make(core::UserDetails::userNumberId, questionId, std::move(question),
        std::move(answerText), isCorrect);
    if (!details) {
        // No entry or no question identifier: nothing the server could file.
        Log().Error("Error 1:quiz not submitted: entry " + core::UserDetails::userNumberId.value_or("(none)")
            + " or question " + questionId.value_or("(none)") + " is not a number");
        Report(isSuccess, false);
        co_return;
    }
    auto request = JsonRequest(core::Constraints::submitQuizURL, *details, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Submit Quiz Response=", Log());
    if (!Accepted(answer, QuizDetails::postStatus)) {
        Report(isSuccess, false);
        co_return;
    }
    auto entry = answer.Result()["userNumber"];
    QuizDetails::amountWon = entry["AmountWon"].AsInt();
    QuizDetails::gameCategory = entry["GameCategory"].AsInt();
    Report(isSuccess, true);
}

// ---- Wallet, jackpot, winners and picture calls ----------------------------

engine::Task API::GetCoinsEnumerator(Text userId, FlagCallback isSuccess)
{
    auto request = ServerRequest::Read(Path(core::Constraints::getCoinsURL, ServerRequest::Segment(userId)));
    ServerRequest::AuthorizeWithStoredToken(request);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, GetCoinsTransaction::status)) {
        Report(isSuccess, false);
        co_return;
    }
    GetCoinsTransaction::totalAmount = answer.Result()["TotalAmount"].AsText();
    Report(isSuccess, true);
}

engine::Task API::SetCoinsEnumerator(std::int32_t userId, std::int32_t gameType, std::int32_t amount,
    std::int32_t transactionType, Text description, Text userNumberId, std::int32_t contestId,
    bool isBonus, FlagCallback isSuccess)
{
    auto request = JsonRequest(core::Constraints::setCoinsURL,
        SetCoinDetails::Make(userId, gameType, amount, transactionType, std::move(description),
            userNumberId, contestId, isBonus),
        true);
    ServerAnswer answer(co_await Services().http->Send(request), " Set Coin Response=", Log());
    if (!Accepted(answer, SetCoinsTransaction::status)) {
        Report(isSuccess, false);
        co_return;
    }
    SetCoinsTransaction::totalAmount = answer.Result()["TotalAmount"].AsText();
    Report(isSuccess, true);
}

engine::Task API::GetJackpotEnumerator(FlagCallback isSuccess)
{
    auto request = ServerRequest::Read(core::Constraints::getJackpotURL);
    ServerRequest::AuthorizeWithStoredToken(request);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, GetTodayJackpot::status)) {
        Report(isSuccess, false);
        co_return;
    }
    auto result = answer.Result();
    GetTodayJackpot::jackpot100Amount = result["Coin100"]["JackpotAmount"].AsText();
    GetTodayJackpot::jackpot500Amount = result["Coin500"]["JackpotAmount"].AsText();
    Report(isSuccess, true);
}

engine::Task API::GetMyTransactionsEnumerator(Text userId, std::int32_t gameType,
    FlagCallback isSuccess)
{
    auto details = DetailsForGetMyTransactions::Make(userId, gameType);
    if (!details) {
        // Before the first sign-in the stored identifier is empty.
        Log().Error("Error 1:transactions not requested: user " + userId.value_or("(none)")
            + " is not a number");
        Report(isSuccess, false);
        co_return;
    }
    auto request = JsonRequest(core::Constraints::getMyTransactionsURL, *details, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Get My Transactions Response=", Log());
    if (!Accepted(answer, GetMyTransactions::status)) {
        Report(isSuccess, false);
        co_return;
    }
    auto result = answer.Result();
    GetMyTransactions::totalCoin = result["TotalCoin"].AsText();
    GetMyTransactions::winning = result["Winning"].AsText();
    GetMyTransactions::lastMonthWinning = result["LastMonthWinning"].AsText();
    auto list = result["CoinList"];
    GetMyTransactions::coinListCount = FillRows(TransactionRows::transactionsDict, list,
        {"CoinTransactionId", "UserId", "GameType", "TransactionType", "Amount", "TransactionDate",
            "Description", "IsBonus", "UserNumberId", "RefNumber"},
        maxTransactionRows, "Transactions");
    Report(isSuccess, true);
}

engine::Task API::GetWinnerListEnumerator(std::int32_t gameType, FlagCallback isSuccess)
{
    auto request = JsonRequest(core::Constraints::getWinnerListURL, DetailsForGetWinner{gameType}, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Get Winner List Response=", Log());
    if (!Accepted(answer, GetWinners::status)) {
        Report(isSuccess, false);
        co_return;
    }
    FillRows(GetWinners::winnerDict, answer.Json()["Results"], {"UserName", "ProfilePic", "Amount"},
        maxWinnerRows, "Winners");
    Report(isSuccess, true);
}

engine::Task API::SetUserDPEnumerator(Text userId, Text userDP, FlagCallback isSuccess)
{
    auto request = UpdateUserRequest({
        {"UserId", userId},
        {"ProfilePic", userDP},
    });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, core::UserDetails::updateStatus)) {
        Report(isSuccess, false);
        co_return;
    }
    UserRecordReader::Read(answer.Result(), Keys::WithEmail);
    core::UserManager::SetUserDetailsToPrefs();
    Report(isSuccess, true);
}

engine::Task API::GetUserDPEnumerator(Text userId, FlagCallback isSuccess)
{
    auto request = UpdateUserRequest({
        {"UserId", userId},
    });
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    if (!Accepted(answer, core::UserDetails::updateStatus)) {
        Report(isSuccess, false);
        co_return;
    }
    UserRecordReader::Read(answer.Result(), Keys::Complete);
    core::UserManager::SetUserDetailsToPrefs();
    Report(isSuccess, true);
}

// ---- Contest calls ---------------------------------------------------------

engine::Task API::CreateContest(std::int32_t coinValue, std::int32_t gameType, std::int32_t userId,
    std::int32_t condition, FlagCallback isSuccess)
{
    auto request = JsonRequest(core::Constraints::createContestURL,
        CreateContestDetails{coinValue, gameType, userId, condition}, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Created Contest Response=", Log());
    if (!Accepted(answer, CreatedContestDetails::status)) {
        Report(isSuccess, false);
        co_return;
    }
    auto r = answer.Result();
    CreatedContestDetails::contestId = r["ContestId"].AsInt();
    CreatedContestDetails::userId = r["UserId"].AsInt();
    CreatedContestDetails::gameDate = r["GameDate"].AsText();
    CreatedContestDetails::gameType = r["GameType"].AsText();
    CreatedContestDetails::coinValue = r["CoinValue"].AsText();
    CreatedContestDetails::addedOn = r["AddedOn"].AsText();
    CreatedContestDetails::amountWon = r["AmountWon"].AsInt();
    CreatedContestDetails::gameNumber = r["GameNumber"].AsText();
    CreatedContestDetails::lastMultiplier = r["LastMultiplier"].AsText();
    CreatedContestDetails::updatedOn = r["UpdatedOn"].AsText();
    CreatedContestDetails::isGameCompleted = r["IsGameCompleted"].AsText();
    CreatedContestDetails::refNumber = r["RefNumber"].AsText();
    CreatedContestDetails::userName = r["UserName"].AsText();
    CreatedContestDetails::profilePic = r["ProfilePic"].AsText();
    CreatedContestDetails::mobileNo = r["MobileNo"].AsText();
    CreatedContestDetails::condition = r["Condition"].AsText();
    Report(isSuccess, true);
}

engine::Task API::SaveContest(std::int32_t contestId, std::int32_t myUserNo, FlagCallback isSuccess)
{
    auto request = JsonRequest(core::Constraints::saveContestURL, SaveContestDetails{contestId, myUserNo}, true);
    ServerAnswer answer(co_await Services().http->Send(request), "Saved Contest Response=", Log());
    if (!Accepted(answer, SavedContestDetails::status)) {
        Report(isSuccess, false);
        co_return;
    }
    auto r = answer.Result();
    SavedContestDetails::contestDetailId = r["ContestDetailId"].AsText();
    SavedContestDetails::contestId = r["ContestId"].AsInt();
    SavedContestDetails::systemNo = r["SystemNo"].AsInt();
    SavedContestDetails::myUserNo = r["MyUserNo"].AsInt();
    SavedContestDetails::otherUserNo = r["OtherUserNo"].AsInt();
    SavedContestDetails::isGameWon = r["IsGameWon"].AsFlag();
    SavedContestDetails::addedOn = r["AddedOn"].AsText();
    Report(isSuccess, true);
}

// ---- Transaction detail ----------------------------------------------------

engine::Task API::GetTransactionDetailEnumerator(Text userNumberId,
    TransactionDetailDelegate detailAction, Action failureAction)
{
    auto request = ServerRequest::Read(
        Path(core::Constraints::getTransactionElementDetail, ServerRequest::Segment(userNumberId)));
    // The session's token when it has one; after a restart only the stored one exists.
    const auto& sessionToken = core::UserDetails::token;
    if (sessionToken && !sessionToken->empty())
        ServerRequest::Authorize(request, *sessionToken);
    else
        ServerRequest::AuthorizeWithStoredToken(request);
    ServerAnswer answer(co_await Services().http->Send(request), accountLabel, Log());
    IndividualDetail detail;
    if (!Accepted(answer, detail.status)) {
        Run(failureAction);
        co_return;
    }
    auto result = answer.Result();
    auto u = result["userNumber"];
    auto w = result["winningNumber"];
    detail.userNumberId = u["UserNumberId"].AsText();
    detail.UserNo.clear();
    detail.WinningNo.clear();
    detail.gameType = u["GameType"].AsText();
    detail.gameCategory = u["GameCategory"].AsText();
    detail.coinValue = u["CoinValue"].AsText();
    detail.gameDate = u["GameDate"].AsText();
    for (const char* key : {"B1", "B2", "B3", "B4", "B5", "R1"})
        detail.UserNo.push_back(u[key].AsText());
    for (const char* key : {"B1", "B2", "B3", "B4", "B5", "R1"})
        detail.WinningNo.push_back(w[key].AsText());
    detail.isCorrectAnswer = u["IsCorrectAnswer"].AsText();
    detail.amountWon = u["AmountWon"].AsText();
    detail.refNumber = u["RefNumber"].AsText();
    if (detailAction)
        detailAction(detail);
}

}  // namespace api
