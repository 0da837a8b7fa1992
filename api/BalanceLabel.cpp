/*
 * Copies one wallet's balance into a label's text, comparing a shared version number to skip
 * frames without news.
 */
#include "api/BalanceLabel.h"

#include "api/records/WalletBalances.h"
#include "core/Amounts.h"
#include "engine/GameObject.h"

namespace api {

BalanceLabel* BalanceLabel::On(engine::Label& label, std::int32_t wallet) {
    auto* kept = label.gameObject->GetComponent<BalanceLabel>();
    if (kept == nullptr) kept = label.gameObject->AddComponent<BalanceLabel>();
    kept->label = &label;
    kept->wallet = wallet;
    // All bits set forces a refresh on the next Update, even when only the wallet changed.
    kept->seen = ~std::uint64_t{0};
    return kept;
}

std::uint64_t BalanceLabel::Version() { return WalletBalances::version; }

void BalanceLabel::Refresh() {
    // Recorded before the early return, so an unknown balance is not looked up again every frame.
    seen = Version();
    const auto& balance = WalletBalances::Of(wallet);
    // Until the server has told it, the label keeps what it shows.
    if (label == nullptr || !balance) return;
    const std::string shown = core::Grouped(*balance);
    if (label->text != shown) label->text = shown;
}

}  // namespace api
