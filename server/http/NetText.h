#pragma once

#include <string>
#include <string_view>

namespace vserver {

// A request target's path with its %XX escapes decoded ("+" stays itself).
std::string DecodePath(std::string_view path);

}  // namespace vserver
