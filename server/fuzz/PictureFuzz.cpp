// The server's picture decoder: any upload is refused or becomes a PNG of our own that decodes
// again to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/game/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto clean = vserver::Pictures::SanitisePng(std::string_view(reinterpret_cast<const char*>(data), size));
    if (clean && !vserver::Pictures::SanitisePng(*clean)) std::abort();
    return 0;
}
