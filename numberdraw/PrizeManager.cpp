/*
 * Binds the prize panel's labels by name and fills the two jackpot ones from the amounts held in
 * api::GetTodayJackpot, an absent amount becoming an empty string before grouping. The winnings
 * labels are bound here but not written.
 */
#include "numberdraw/PrizeManager.h"

#include "api/records/GetTodayJackpot.h"
#include "core/Amounts.h"

const engine::FieldTable<PrizeManager>& PrizeManager::Fields() {
    static const engine::FieldTable<PrizeManager> table =
        engine::FieldTable<PrizeManager>()
            .Field("jackpot20Text", &PrizeManager::jackpot20Text)
            .Field("jackpot100Text", &PrizeManager::jackpot100Text)
            .Field("myWinningsText", &PrizeManager::myWinningsText)
            .Field("myLastMonthWinningsText", &PrizeManager::myLastMonthWinningsText);
    return table;
}

void PrizeManager::SetJackpotForPrize() {
    jackpot20Text->text = core::Grouped(api::GetTodayJackpot::jackpot100Amount.value_or(std::string{}));
    jackpot100Text->text = core::Grouped(api::GetTodayJackpot::jackpot500Amount.value_or(std::string{}));
}
