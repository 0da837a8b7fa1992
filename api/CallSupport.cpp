/*
 * Builds requests for the awaited calls and turns the JSON of their answers into numbers and rows.
 * Services are looked up when a helper runs, not kept. FillRows trims the shared map first and
 * then walks it in step with the list, so that surviving rows can be reused.
 */
#include "api/CallSupport.h"

#include "api/ApiServices.h"
#include "core/Constraints.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <limits>

namespace api::support {

std::string Path(std::string_view prefix, std::string_view rest) { return std::string(prefix) + std::string(rest); }

std::string DeviceToken() { return ApiServices::Get().device->DeviceUniqueIdentifier(); }

engine::HttpRequest JsonBody(std::string_view path, std::string body, bool authorize) {
    auto request = ServerRequest::Json(path, std::move(body), *ApiServices::Get().log);
    if (authorize) ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

engine::HttpRequest UpdateUserRequest(const std::vector<ServerRequest::Field>& fields) {
    auto request = ServerRequest::Form(Path(core::Constraints::userBaseURL, "UpdateUser"), fields);
    ServerRequest::AuthorizeWithStoredToken(request);
    return request;
}

std::array<Text, 6> ReadNumbers(const engine::JsonValue& result) {
    // StoreNumbers assigns by index, so the two orders must stay the same.
    return {result["B1"].AsText(), result["B2"].AsText(), result["B3"].AsText(),
            result["B4"].AsText(), result["B5"].AsText(), result["R1"].AsText()};
}

int FillRows(RowMap& rows, const engine::JsonValue& list, std::initializer_list<const char*> keys, int maxRows,
             std::string_view what) {
    // Sorted to match the order of a row's cells, so that index k means the same key in sorted,
    // cells and seen. The keys must be distinct, or a row would have fewer cells than sorted has
    // entries.
    std::vector<std::string_view> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    int count = static_cast<int>(std::min<std::size_t>(list.Count(), std::numeric_limits<int>::max()));
    if (count > maxRows) {
        ApiServices::Get().log->Warning(std::string(what) + ": the answer has " + std::to_string(count) +
                                        " rows; the first " + std::to_string(maxRows) + " are kept");
        count = maxRows;
    }
    // Only keys 0 to count - 1 survive: with rows -1 to 4 and a count of 3, rows -1, 3 and 4 go.
    rows.erase(rows.begin(), rows.lower_bound(0));
    rows.erase(rows.lower_bound(count), rows.end());
    std::vector<std::optional<std::string>*> cells(sorted.size());
    std::vector<char> seen(sorted.size());
    auto next = rows.begin();
    for (int i = 0; i < count; ++i) {
        auto element = list[static_cast<std::size_t>(i)];
        // After the trim, next is never behind i, so a gap is filled just before it: rows 0 and 2
        // with a count of 3 gain row 1 when i is 1.
        if (next == rows.end() || next->first != i) next = rows.emplace_hint(next, i, RowMap::mapped_type{});
        auto& row = next->second;
        ++next;
        bool sameKeys = row.size() == sorted.size() &&
                        std::equal(row.begin(), row.end(), sorted.begin(),
                                   [](const auto& cell, std::string_view key) { return cell.first == key; });
        if (!sameKeys) {
            row.clear();
            for (const char* key : keys) row.emplace(key, std::nullopt);
        }
        // One pass over the element's members, each cell refilled in place (the first of a
        // repeated key wins); the keys it lacks read as absent.
        std::size_t k = 0;
        for (auto& cell : row) cells[k++] = &cell.second;
        std::fill(seen.begin(), seen.end(), 0);
        for (const auto& [name, value] : element) {
            auto at = std::lower_bound(sorted.begin(), sorted.end(), name);
            // lower_bound may land on a different key when the name is not a wanted one, hence the
            // second test.
            if (at == sorted.end() || *at != name || seen[static_cast<std::size_t>(at - sorted.begin())]) continue;
            seen[static_cast<std::size_t>(at - sorted.begin())] = 1;
            value.ReadText(*cells[static_cast<std::size_t>(at - sorted.begin())]);
        }
        for (k = 0; k < seen.size(); ++k) {
            // A reused cell still holds the previous fill's text, which would otherwise show up in
            // the new row.
            if (!seen[k]) cells[k]->reset();
        }
    }
    return count;
}

}  // namespace api::support
