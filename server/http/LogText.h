#pragma once

#include <string>
#include <string_view>

namespace vserver {

// A value as it may appear in a log line: printable ASCII stays, every other byte (and the
// backslash) is written as \xNN, so no value can end a line or forge one.
std::string LogText(std::string_view value);

}  // namespace vserver
