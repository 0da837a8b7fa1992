#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/ui/Label.h"

namespace api {

// Keeps a label on the balance of one wallet as the server last told it (WalletBalances): every
// answer that carries a balance reaches every label of that wallet in the next frame.
class BalanceLabel : public engine::Behaviour {
public:
    std::int32_t wallet = 0;  // 0 coins, 1 rupees
    engine::Label* label = nullptr;

    void Start() override { Refresh(); }
    void Update() override {
        if (seen != Version()) Refresh();
    }
    // Attaches one to the label's object (or finds the one there) for `wallet`.
    static BalanceLabel* On(engine::Label& label, std::int32_t wallet);

private:
    static std::uint64_t Version();
    void Refresh();
    std::uint64_t seen = ~std::uint64_t{0};
};

}  // namespace api
