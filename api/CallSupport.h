#pragma once

// The pieces the awaited calls are built from, for a call in any file of api/ (see
// docs/awaited-calls.md, "Adding a call").

#include "api/Call.h"
#include "api/requests/RequestJson.h"
#include "api/records/RowMap.h"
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
engine::HttpRequest JsonRequest(std::string_view path, const Record& record, bool authorize)
{
    return JsonBody(path, RequestJson::Write(record), authorize);
}

// Every UpdateUser request names an account, so it carries the token when
// one is stored: the server must know who changes it.
engine::HttpRequest UpdateUserRequest(const std::vector<ServerRequest::Field>& fields);

// An answer that could not be read leaves the call's status as it was; any
// other stores its status, and only "OK" goes on to read the result.
template <class Record>
bool Accepted(const Outcome<Record>& outcome, Text& status)
{
    if (outcome.Failed())
        return false;
    status = outcome.status;
    return outcome.Accepted();
}

// The six numbers of a winning-number or draw answer, B1 … R1.
std::array<Text, 6> ReadNumbers(const engine::JsonValue& result);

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

// Empties and refills a process-wide row map (the same object, never
// replaced). Rows that already hold exactly these keys are overwritten in
// place: a 10,000-row list then costs no node allocations on a refresh.
void FillRows(RowMap& rows, const engine::JsonValue& list, std::initializer_list<const char*> keys);

}  // namespace api::support
