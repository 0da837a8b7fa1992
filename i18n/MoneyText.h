#pragma once

#include <string>
#include <vector>

#include "core/Amounts.h"
#include "i18n/I18N.h"

namespace i18n {

// An amount with the mark of its wallet in the current language: "180 coins" for the coin
// wallet (game type 0), "₹180" for the rupee wallet (1). Coins are never shown as rupees.
inline std::string MoneyText(long long amount, int gameType) {
    const std::string key = gameType == 1 ? "^amount_rupees" : "^amount_coins";
    const std::vector<std::string> parameters{core::Grouped(std::to_string(amount))};
    const I18N* language = I18N::instance();
    if (language == nullptr) return gameType == 1 ? "\xE2\x82\xB9" + parameters[0] : parameters[0] + " coins";
    return language->getValue(key, &parameters);
}

}  // namespace i18n
