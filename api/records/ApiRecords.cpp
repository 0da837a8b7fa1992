/*
 * Answers text queries for the static response records. Register ties each record type to a name
 * in the registry; a query then walks that record's Visit, and the matching field is turned to
 * JSON by the Json overload for its type. Row maps also accept a dotted path, which RowPath
 * resolves. Because the fields are static and read at query time, an answer shows their values at
 * that moment, and an unmatched field gives nothing.
 */
#include "api/records/ApiRecords.h"

#include "api/JsonText.h"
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
#include "api/records/WalletBalances.h"
#include "core/RecordRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace api {

namespace {

std::string Json(const std::optional<std::string>& text) { return JsonText::Quote(text); }
std::string Json(std::int32_t value) { return std::to_string(value); }
std::string Json(const std::optional<std::int32_t>& value) { return value ? std::to_string(*value) : "null"; }
// A raw char pointer would pick this overload, since pointer to bool is a built-in conversion;
// wrap texts in std::optional<std::string> first.
std::string Json(bool value) { return value ? "true" : "false"; }
std::string Json(const RowMap& rows) { return JsonText::Rows(rows); }

// A row map also answers one row ("transactionsDict.3") or one cell
// ("transactionsDict.3.Amount").
std::optional<std::string> RowPath(const RowMap& rows, std::string_view rest) {
    // For "3.Amount" dot is 1 and index is "3". Without a dot, npos makes substr take the whole
    // rest.
    auto dot = rest.find('.');
    std::string index(rest.substr(0, dot));
    int row = 0;
    try {
        std::size_t used = 0;
        row = std::stoi(index, &used);
        // stoi stops at the first character that is not part of the number: "3x" gives 3 with one
        // of two characters used, and is refused here.
        if (used != index.size()) return std::nullopt;
    } catch (...) {
        // stoi throws on text without a leading number and on values beyond int; both count as no
        // such row.
        return std::nullopt;
    }
    auto found = rows.find(row);
    if (found == rows.end()) return std::nullopt;
    if (dot == std::string_view::npos) return JsonText::Row(found->second);
    // Splitting at the first dot alone keeps later dots as part of the column name.
    auto cell = found->second.find(std::string(rest.substr(dot + 1)));
    if (cell == found->second.end()) return std::nullopt;
    return JsonText::Quote(cell->second);
}

template <class Record>
void Add(core::RecordRegistry& registry, const char* name) {
    // The lambda captures nothing: the record type is fixed by the template, and its Visit is
    // static.
    registry.Register(name, [](std::string_view field) -> std::optional<std::string> {
        std::optional<std::string> answer;
        Record::Visit([&](const char* key, const auto& value) {
            std::string_view k(key);
            if (field == k) {
                answer = Json(value);
            } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, RowMap>) {
                // "transactionsDict.3" has 18 characters against a key of 16, so "3" is passed on.
                // A bare trailing dot makes 17, fails the size test and stays unanswered.
                if (field.size() > k.size() + 1 && field.substr(0, k.size()) == k && field[k.size()] == '.')
                    answer = RowPath(value, field.substr(k.size() + 1));
            }
        });
        return answer;
    });
}

}  // namespace

void ApiRecords::Register(core::RecordRegistry& registry) {
    Add<AppVersionDetails>(registry, "AppVersionDetails");
    Add<RemainingTime>(registry, "RemainingTime");
    Add<SeenWinningNumbers>(registry, "SeenWinningNumbers");
    Add<BlindWinningNumbers>(registry, "BlindWinningNumbers");
    Add<UserDrawNumbers>(registry, "UserDrawNumbers");
    Add<BlindUserDrawNumbers>(registry, "BlindUserDrawNumbers");
    Add<QuizDetails>(registry, "QuizDetails");
    Add<GetCoinsTransaction>(registry, "GetCoinsTransaction");
    Add<SetCoinsTransaction>(registry, "SetCoinsTransaction");
    Add<GetTodayJackpot>(registry, "GetTodayJackpot");
    Add<GetMyTransactions>(registry, "GetMyTransactions");
    Add<GetWinners>(registry, "GetWinners");
    Add<WalletBalances>(registry, "WalletBalances");
    Add<CreatedContestDetails>(registry, "CreatedContestDetails");
    Add<SavedContestDetails>(registry, "SavedContestDetails");
    // Registered under a name other than its type, so queries must use "MyTransactionsManager".
    Add<TransactionRows>(registry, "MyTransactionsManager");
}

}  // namespace api
