#pragma once

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/ui/Label.h"

// The prize panel of the number-draw screen: the day's jackpots and the player's winnings.
class PrizeManager : public engine::Behaviour {
public:
    engine::Label* jackpot20Text = nullptr;   // the 100-price game's jackpot
    engine::Label* jackpot100Text = nullptr;  // the 500-price game's jackpot
    engine::Label* myWinningsText = nullptr;
    engine::Label* myLastMonthWinningsText = nullptr;

    static const engine::FieldTable<PrizeManager>& Fields();

    void SetJackpotForPrize();
};
