#pragma once

#include <string>

namespace i18n::testing {

// The conversion written out step by step as it is defined, every replace-all a
// fresh pass over the whole text. Slow on purpose: it is the yardstick for the
// indexed converter.
std::u32string ReferenceUnicodeToKrutiDev(std::u32string s);

}  // namespace i18n::testing
