#include "api/CallSupport.h"

#include "api/ApiServices.h"
#include "core/Constraints.h"
#include "engine/services/Device.h"

#include <algorithm>

namespace api::support {

std::string Path(std::string_view prefix, std::string_view rest)
{
    return std::string(prefix) + std::string(rest);
}

std::string DeviceToken()
{
    return ApiServices::Get().device->DeviceUniqueIdentifier();
}

engine::HttpRequest JsonBody(std::string_view path, std::string body, bool authorize)
{
    auto request = ServerRequest::Json(path, std::move(body), *ApiServices::Get().log);
    if (authorize)
        ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

engine::HttpRequest UpdateUserRequest(const std::vector<ServerRequest::Field>& fields)
{
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "UpdateUser"), fields);
    ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

std::array<Text, 6> ReadNumbers(const engine::JsonValue& result)
{
    return {result["B1"].AsText(), result["B2"].AsText(), result["B3"].AsText(),
        result["B4"].AsText(), result["B5"].AsText(), result["R1"].AsText()};
}

void FillRows(RowMap& rows, const engine::JsonValue& list, std::initializer_list<const char*> keys)
{
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    const int count = static_cast<int>(list.Count());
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
}

}  // namespace api::support
