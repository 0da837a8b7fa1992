#pragma once

// The pieces the awaited calls are built from, for a call in any file of api/ (see
// docs/awaited-calls.md, "Adding a call").

#include "api/Call.h"
#include "api/records/RowMap.h"
#include "api/requests/RequestJson.h"
#include "api/requests/ServerRequest.h"
#include "engine/services/Json.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api::support {

using Text = std::optional<std::string>;

// Most answers are logged after this label.
inline constexpr Reading accountReading{"Response="};

std::string Path(std::string_view prefix, std::string_view rest = {});
std::string DeviceToken();

// A JSON POST of the record, authorised with the stored token when asked.
engine::HttpRequest JsonBody(std::string_view path, std::string body, bool authorize);
template <class Record>
engine::HttpRequest JsonRequest(std::string_view path, const Record& record, bool authorize) {
    return JsonBody(path, RequestJson::Write(record), authorize);
}

// Every UpdateUser request names an account, so it carries the token when
// one is stored: the server must know who changes it.
engine::HttpRequest UpdateUserRequest(const std::vector<ServerRequest::Field>& fields);

// An answer that could not be read leaves the call's status as it was; any
// other stores its status, and only "OK" goes on to read the result.
template <class Record>
bool Accepted(const Outcome<Record>& outcome, Text& status) {
    if (outcome.Failed()) return false;
    status = outcome.status;
    return outcome.Accepted();
}

// The six numbers of a winning-number or draw answer, B1 … R1.
std::array<Text, 6> ReadNumbers(const engine::JsonValue& result);

template <class Record>
void StoreNumbers(const std::array<Text, 6>& numbers) {
    Record::B1 = numbers[0];
    Record::B2 = numbers[1];
    Record::B3 = numbers[2];
    Record::B4 = numbers[3];
    Record::B5 = numbers[4];
    Record::R1 = numbers[5];
}

// The most rows each list's server ever sends. A longer list keeps its first
// rows and says so in the log: a hostile answer of a million rows must not
// become a million rows of text in the client. The quiz shows three questions
// and refuses any other count (it then plays its own), so it must see a
// fourth to refuse it: questions keep a few rows past the three.
inline constexpr int maxQuestionRows = 8;
inline constexpr int maxWinnerRows = 20;
inline constexpr int maxTransactionRows = 1000;

// Empties and refills a process-wide row map (the same object, never
// replaced), with at most maxRows rows (a longer list is logged as `what`);
// answers how many it holds. Rows that already hold exactly these keys are
// refilled in place, cell storage kept: a refreshed list costs no allocation
// per row or cell.
int FillRows(RowMap& rows, const engine::JsonValue& list, std::initializer_list<const char*> keys, int maxRows,
             std::string_view what);

}  // namespace api::support
