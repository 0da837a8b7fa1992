// UIManager: the joining and loss bonuses, the winners and prize panels, the review prompt, quitting.
#include "shell/UIManager.h"

#include "api/API.h"
#include "api/Calls.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/GetWinners.h"
#include "api/records/TransactionRows.h"
#include "core/Amounts.h"
#include "core/PrefKeys.h"
#include "engage/OfferSplashManager.h"
#include "engage/QuickPlayStoreReviewManager.h"
#include "engine/services/Dates.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "i18n/I18N.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/PrizeManager.h"
#include "profile/WinnersManager.h"
#include "shell/UIManagerHelpers.h"

using api::API;
using api::GetMyTransactions;
using api::GetWinners;
using api::TransactionRows;
using core::PrefKeys;
using shell::SetLabel;
using shell::TextOrEmpty;

// Decides when the bonus, winners, prize and review panels appear, and handles quitting. What
// needs the server runs as a coroutine that holds the loading overlay, awaits its call and then
// mostly reads static records such as GetMyTransactions and GetWinners; only the loss bonus credit
// reads its own answer. Preferences carry what must outlast a call: the loss count, the accounts
// already welcomed, the last top winner and the review count.
void UIManager::CheckForJoinnigBonus() { StartTask(JoiningBonusCheck()); }

engine::Task UIManager::JoiningBonusCheck() {
    auto busy = core::LoadingOverlay::Hold();
    // Whatever the answer, the figures of the last one stand.
    co_await api::call::GetMyTransactions(StoredUserId(), Services().prefs->GetInt(PrefKeys::GameType));
    // Filled before the bonus tests, so the winning figure is shown even when no bonus is due.
    if (gameplayManager != nullptr)
        SetLabel(gameplayManager->prizeAmountText, core::Grouped(TextOrEmpty(GetMyTransactions::winning)));
    // Only a count of exactly 1 goes on; 0, 2 or more end here.
    if (GetMyTransactions::coinListCount != 1) co_return;

    auto& log = *Services().log;
    auto& dates = *Services().dates;
    // Nothing is marked as shown on this way out or the next ones, so a later check can still open
    // the panel.
    if (!core::UserDetails::currentDateTime.has_value()) {
        log.Info("Joining bonus check skipped: today's draw date is not known yet");
        co_return;
    }
    const auto today = dates.Parse(*core::UserDetails::currentDateTime);
    if (!today) {
        log.Warning("Joining bonus check skipped: draw date is not a date: " + *core::UserDetails::currentDateTime);
        co_return;
    }
    const auto rows = TransactionRows::transactionsDict.find(0);
    const std::string joined = rows == TransactionRows::transactionsDict.end()
                                   ? std::string()
                                   : TextOrEmpty(rows->second.at("TransactionDate"));
    const auto joinedDate = dates.Parse(joined);
    log.Info("Current Date= " + dates.ShortDate(*today));
    if (!joinedDate) {
        log.Warning("Joining bonus check skipped: transaction date is not a date: " + joined);
        co_return;
    }
    log.Info("User Date= " + dates.ShortDate(*joinedDate));
    // Only the days are compared: 09:00 and 21:30 of one day match, 23:59 and 00:01 of the next do
    // not.
    if (today->Date() != joinedDate->Date()) co_return;
    // Once per account (a phone may serve several): the joining day brings a player home many times.
    auto& prefs = *Services().prefs;
    const std::string shownTo = prefs.GetString(PrefKeys::WelcomeBonusShownTo);
    // The commas on both sides make the search match whole ids: with "12,345" stored, a bare "34"
    // would be found inside 345, but ",34," is not.
    const std::string account = "," + StoredUserId() + ",";
    if (("," + shownTo + ",").find(account) != std::string::npos) co_return;
    prefs.SetString(PrefKeys::WelcomeBonusShownTo, shownTo.empty() ? StoredUserId() : shownTo + "," + StoredUserId());
    ActivePanel(welcomeBonusPanel, true);
}

void UIManager::CheckForConsecutiveLostBonus() {
    // The count is reset by the credit's success, so a failed credit keeps the earned bonus due.
    if (Services().prefs->GetInt(PrefKeys::ConsecutiveLostCount) >= data->consecutiveLostCountLimit)
        SetCoinToServer(500);
}

void UIManager::SetCoinToServer(int bonusAmount) { StartTask(CreditLossBonus(bonusAmount)); }

engine::Task UIManager::CreditLossBonus(int bonusAmount) {
    auto busy = core::LoadingOverlay::Hold();
    auto& prefs = *Services().prefs;
    int userId = 0;
    try {
        // std::stoi throws on empty or non-numeric text and on a number beyond int; the call then
        // goes out with id 0.
        userId = std::stoi(prefs.GetString(PrefKeys::userId));
    } catch (const std::exception&) {
        userId = 0;
    }
    auto credit = co_await api::call::SetCoins(userId, prefs.GetInt(PrefKeys::GameType), bonusAmount, 1, "Bonus",
                                               core::UserDetails::userNumberId, 0, true);
    if (!Accepted(credit)) co_return;
    // The panel tells what the server booked, which may be less than was asked; the balance
    // labels take the answer's balance by themselves.
    if (lostBonusText != nullptr && languageManager != nullptr) {
        // An answer that names no amount falls back to the amount asked for, so the text would say
        // 500.
        const std::vector<std::string> amount{credit->amount.value_or(std::to_string(bonusAmount))};
        lostBonusText->text = languageManager->getValue("^lost_bonus_text", &amount);
    }
    // Kept outside the label test above: a missing label must not leave the count standing, or the
    // same losses would be credited again.
    Services().prefs->SetInt(PrefKeys::ConsecutiveLostCount, 0);
    ActivePanel(consecutiveLostBonusPanel, true);
}

void UIManager::CheckForWinnersList() {
    // Neither task waits for the other, so their answers may come in either order.
    StartTask(API::GetMinimumAppVersionEnumerator());
    StartTask(WinnersCheck());
}

engine::Task UIManager::WinnersCheck() {
    auto busy = core::LoadingOverlay::Hold();
    co_await api::call::GetWinnerList(Services().prefs->GetInt(PrefKeys::GameType));
    auto& prefs = *Services().prefs;
    const auto top = GetWinners::winnerDict.find(0);
    // Without a row 0 the stored name and amount stay, and the labels below show that earlier
    // winner again.
    if (top != GetWinners::winnerDict.end()) {
        const auto& row = top->second;
        const auto field = [&row](const char* key) {
            const auto it = row.find(key);
            return it == row.end() ? std::string() : TextOrEmpty(it->second);
        };
        prefs.SetString(PrefKeys::LastTopWinner, field("UserName"));
        prefs.SetString(PrefKeys::LastTopWinnerAmount, field("Amount"));
    }
    if (gameplayManager != nullptr) {
        SetLabel(gameplayManager->winnerNameText, prefs.GetString(PrefKeys::LastTopWinner));
        SetLabel(gameplayManager->winnerAmountText, core::Grouped(prefs.GetString(PrefKeys::LastTopWinnerAmount)));
    }
    if (winnersManager != nullptr) winnersManager->OnWinnersList();
}

void UIManager::OnPrizeButton() { StartTask(ShowPrizes()); }

engine::Task UIManager::ShowPrizes() {
    auto busy = core::LoadingOverlay::Hold();
    co_await api::call::GetMyTransactions(StoredUserId(), Services().prefs->GetInt(PrefKeys::GameType));
    if (prizeManager != nullptr) {
        SetLabel(prizeManager->myWinningsText, TextOrEmpty(GetMyTransactions::winning));
        SetLabel(prizeManager->myLastMonthWinningsText, TextOrEmpty(GetMyTransactions::lastMonthWinning));
        // The day's jackpots are known from sign-in on; the panel would show empty boxes until a game's set-up.
        if (prizeManager->jackpot20Text != nullptr && prizeManager->jackpot100Text != nullptr) {
            prizeManager->SetJackpotForPrize();
        }
    }
    // Opened last, so the panel comes up with its labels filled, and opened even if the call
    // failed.
    if (gameplayManager != nullptr) ActivePanel(gameplayManager->prizePanel, true);
}

void UIManager::RequestForStoreReview() {
    auto& prefs = *Services().prefs;
    const int count = prefs.GetInt(PrefKeys::GamePlayCountForReview);
    Services().log->Info("Review Requested for " + std::to_string(count));
    // Below the limit the count is kept: with a limit of 10, a count of 9 waits and 10 asks.
    if (count < data->storeReviewCountLimit) return;
    // Reset before the request, so the next prompt needs a full count again whatever becomes of
    // this one.
    prefs.SetInt(PrefKeys::GamePlayCountForReview, 0);
    Services().log->Info("Review Shown " + std::to_string(prefs.GetInt(PrefKeys::GamePlayCountForReview)));
    if (playStoreReviewManager != nullptr) playStoreReviewManager->RequestReview();
}

void UIManager::ShowOfferSplash() {
    if (offerSplashManager != nullptr) offerSplashManager->ShowOffersSplasah("On");
}

void UIManager::OnQuitYes() {
    // Written before Quit, since code after it may not get to run.
    Services().prefs->SetInt(PrefKeys::IsReplay, 0);
    Services().device->Quit();
}
