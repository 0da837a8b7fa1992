#pragma once

#include <string>
#include <string_view>

namespace vserver {

// Text as it may stand in an HTML page or attribute: what a player or an operator typed is shown,
// never read as markup.
std::string HtmlEscape(std::string_view text);

}  // namespace vserver
