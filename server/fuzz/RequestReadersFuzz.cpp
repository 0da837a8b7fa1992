// The game server's readers of request bodies: a form or a JSON record of any bytes is read or
// refused with ApiError (a 400 answer), never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/game/ApiError.h"
#include "server/http/RequestFields.h"

namespace {

template <class F>
void Refusable(F read) {
    try {
        read();
    } catch (const vserver::ApiError& e) {
        if (e.http != 400) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Refusable([&] {
        const auto form = vserver::RequestFields::ParseForm(body);
        for (const auto& [name, value] : form) {
            if (!vserver::RequestFields::IsUtf8(name) || !vserver::RequestFields::IsUtf8(value)) std::abort();
        }
    });
    Refusable([&] { (void)vserver::RequestFields::Id(body, "UserId"); });
    Refusable([&] {
        const vserver::JsonBody json(body);
        for (const char* key :
             {"UserId", "GameType", "Amount", "Description", "IsBonus", "UserNumberId", "ContestId"}) {
            Refusable([&] { (void)json.Int(key); });
            Refusable([&] { (void)json.Text(key, 64); });
            Refusable([&] { (void)json.Flag(key); });
        }
    });
    return 0;
}
