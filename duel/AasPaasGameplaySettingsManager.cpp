/*
 * Runs the stake panel that stands before a duel, from its opening to the paid contest. OnPlay
 * opens the panel after its checks, OnGamePrice records the chosen stake in the shared data and
 * the preferences, and OnContinue checks that the balance covers it. CreateAndPay then makes the
 * contest on the server, pays the stake on it and hands the result to the duel manager, which
 * starts the duel. A price has to be picked before continuing, because the later steps read the
 * stored amount, and once stakePaid is set no further entry starts.
 */
#include "duel/AasPaasGameplaySettingsManager.h"

#include <string>

#include "api/BalanceLabel.h"
#include "api/Calls.h"
#include "api/records/AppVersionDetails.h"
#include "api/records/GetMyTransactions.h"
#include "api/requests/DecimalText.h"
#include "core/Amounts.h"
#include "core/EnumNames.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/RewardTable.h"
#include "core/SoundManager.h"
#include "duel/AasPaasGameplayManager.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "i18n/I18N.h"
#include "i18n/MoneyText.h"

using Self = AasPaasGameplaySettingsManager;
using ContestPrice = core::QuickData::ContestPrice;

// The table is built on the first call and the same instance is returned from then on, so the
// reference stays valid for callers to keep.
const engine::FieldTable<Self>& Self::Fields() {
    static const engine::FieldTable<Self> table =
        engine::FieldTable<Self>()
            .Field("gameSettingsPanel", &Self::gameSettingsPanel, "aasPaasGameSettingsPanel")
            .Field("continueButton", &Self::continueButton, "duelContinueButton")
            .Field("backButton", &Self::backButton, "duelSettingsBackButton")
            .List("priceButtons", &Self::priceButtons, "duelPriceButtons")
            .Field("coinsAmountText", &Self::coinsAmountText, "duelCoinsAmountText")
            .Field("prizeText", &Self::prizeText, "duelPrizeText")
            .List("coinObjects", &Self::coinObjects, "duelCoinObjects")
            .List("rupeeObjects", &Self::rupeeObjects, "duelRupeeObjects");
    return table;
}

// Continue starts disabled, so no contest can be entered before OnGamePrice has stored an amount.
void Self::Start() {
    continueButton->onClick += [this] { OnContinue(); };
    backButton->onClick += [this] { OnBack(); };
    continueButton->interactable = false;
    static constexpr ContestPrice kStakes[] = {ContestPrice::Rs100, ContestPrice::Rs500, ContestPrice::Rs1000};
    // Buttons and stakes are paired by position: the first bound button plays Rs100, the second
    // Rs500, the third Rs1000. Reordering the list changes what each button costs. The double
    // bound tolerates a shorter list and leaves surplus buttons without a handler.
    for (std::size_t i = 0; i < priceButtons.size() && i < std::size(kStakes); ++i) {
        priceButtons[i]->onClick += [this, i] { OnGamePrice(kStakes[i], static_cast<int>(i)); };
    }
}

// A total that is missing or does not parse as a 32-bit integer counts as 0, so the checks that
// use it treat the player as having no coins.
int Self::Balance() { return api::DecimalText::ParseInt32(api::GetMyTransactions::totalCoin).value_or(0); }

// The checks run in order and the first that fails ends the call: app version, lowest balance,
// then the guest count.
void Self::OnPlay() {
    auto& prefs = *Services().prefs;
    if (data->appVersionCode < api::AppVersionDetails::minimumAppVersion) {
        engine::ActivePanel(*aasPaasGameplayManager->forceUpdaterPanel, true, Positions());
        return;
    }
    if (Balance() < kLowestBalance) {
        HighlightAddCoins();
        return;
    }
    // With a limit of 3, counts 0 to 2 open the panel. At 3 the count goes back to 0 and the guest
    // message shows instead, so the next press finds 0 and gets through.
    if (prefs.GetInt("GuestGameCount") < data->guestGameCountLimit) {
        engine::ActivePanel(*gameSettingsPanel, true, Positions());
        panelState = 1;
        SetRupeeOrCoinObjects(prefs.GetInt("GameType"));
        if (coinsAmountText != nullptr) {
            coinsAmountText->text = core::Grouped(api::GetMyTransactions::totalCoin.value_or("0"));
            api::BalanceLabel::On(*coinsAmountText, prefs.GetInt("GameType") == 1 ? 1 : 0);
        }
        return;
    }
    prefs.SetInt("GuestGameCount", 0);
    core::ErrorPopup::Show(core::ErrorMessage::Guest);
}

// A type other than 0 or 1 leaves both groups as they were; otherwise one group is shown and the
// other hidden.
void Self::SetRupeeOrCoinObjects(int gameType) {
    if (gameType != 0 && gameType != 1) return;
    for (engine::GameObject* o : coinObjects) o->SetActive(gameType == 0);
    for (engine::GameObject* o : rupeeObjects) o->SetActive(gameType == 1);
}

void Self::OnGamePrice(ContestPrice contestPrice, int buttonIndex) {
    // Must be set first: GetGamePlayAmount below derives both the stored amount and the shown
    // prize from it.
    data->contestPrice = contestPrice;
    for (std::size_t i = 0; i < priceButtons.size(); ++i) {
        const bool chosen = static_cast<int>(i) == buttonIndex;
        if (auto* label = priceButtons[i]->gameObject->GetComponentInChildren<engine::Label>()) {
            label->color = chosen ? data->checkColor : data->uncheckColor;
        }
        if (auto* image = priceButtons[i]->gameObject->GetComponent<engine::Image>()) {
            image->sprite = chosen ? checkPriceSprite : uncheckPriceSprite;
        }
    }
    panelState = 1;
    if (soundManager != nullptr)
        engine::PlaySoundImmediately(*GetScreen(), soundManager->gameTypeClickSound, Services().sound);
    auto& prefs = *Services().prefs;
    prefs.SetInt("GameplayAmount", GetGamePlayAmount());
    // By the value's name, in this order, so "Rs1000" ends at 1000 although it also holds "100".
    const std::string name = core::EnumName(contestPrice);
    if (name.find("100") != std::string::npos) prefs.SetInt("GamePrice", 100);
    if (name.find("500") != std::string::npos) prefs.SetInt("GamePrice", 500);
    if (name.find("1000") != std::string::npos) prefs.SetInt("GamePrice", 1000);
    if (prizeText != nullptr) {
        // The formatted payout serves twice: as the argument of the translated sentence, and as
        // the whole text when no language instance exists.
        const std::vector<std::string> won{
            i18n::MoneyText(core::rewards::DuelPayout(GetGamePlayAmount()), prefs.GetInt("GameType"))};
        const i18n::I18N* language = i18n::I18N::instance();
        prizeText->text = language != nullptr ? language->getValue("^duel_prize", &won) : won[0];
    }
    // A price tapped after the stake is paid must not bring the button back to life.
    continueButton->interactable = !stakePaid;
}

int Self::GetGamePlayAmount() const { return core::QuickData::StakeCoins(data->contestPrice); }

void Self::OnContinue() {
    if (Balance() < Services().prefs->GetInt("GameplayAmount")) {
        HighlightAddCoins();
        return;
    }
    SetCoinToServer();
}

void Self::SetCoinToServer() {
    // A second press while the contest is being made would create and pay a second one, and a
    // press while the paid panel slides away would start another contest.
    if (entryRound.Running() || stakePaid) return;
    entryRound = StartTask(CreateAndPay(), "contest entry");
}

// The payment needs the contest id from the creation answer, so the two calls run strictly one
// after the other.
engine::Task Self::CreateAndPay() {
    auto& prefs = *Services().prefs;
    // Amount and type are read once, before the first wait, so both calls use the same stake even
    // if the preferences change meanwhile.
    const int amount = prefs.GetInt("GameplayAmount");
    const int gameType = prefs.GetInt("GameType");
    const int userId = api::DecimalText::ParseInt32(std::string_view(prefs.GetString("userId"))).value_or(0);
    // One hold spans both calls, keeping the overlay up between them. Each path releases it before
    // showing a popup or sliding the panel.
    auto busy = core::LoadingOverlay::Hold();
    const auto created =
        co_await api::call::CreateContest(amount, gameType, userId, aasPaasGameplayManager->contestNumber);
    if (!created) {
        // Nothing is paid on a contest that was not made: the previous one's record is stale.
        busy.Release();
        // A refusal gets a plain message. Other failures carry a retry that goes back through
        // SetCoinToServer, so its guard is checked again.
        if (created.Refused())
            core::ErrorPopup::Show(core::ErrorMessage::SomethingWrong);
        else
            api::TellFailure(created, [this] { SetCoinToServer(); });
        co_return;
    }
    const std::string description = core::EnumName(data->game) + " Game Played";
    const std::string noEntry = "0";
    const auto paid =
        co_await api::call::SetCoins(userId, gameType, amount, 0, description, noEntry, created->contestId, false);
    busy.Release();
    if (!paid) {
        if (paid.Refused())
            core::ErrorPopup::Show(paid.status == "InsufficientBalance" ? core::ErrorMessage::NotEnoughCoins
                                                                        : core::ErrorMessage::SomethingWrong);
        else
            // The stake may have reached the server: no Retry that could pay twice, only the cause.
            api::TellFailure(paid, nullptr);
        co_return;
    }
    // Nothing waits from here to the end, so the flag, the disabled button and the duel manager's
    // record change together. The contest is recorded before the duel's opening task starts.
    stakePaid = true;
    continueButton->interactable = false;
    aasPaasGameplayManager->MarkContestPaid(*created);
    ResetGamePriceSetting();
    engine::ActivePanel(*gameSettingsPanel, false, Positions());
    aasPaasGameplayManager->playButtonOverley->SetActive(false);
    if (coinsAmountText != nullptr) coinsAmountText->text = core::Grouped(paid->totalAmount.value_or(""));
    aasPaasGameplayManager->StartTask(aasPaasGameplayManager->OnAasPaasByPaasEnable(), "contest start");
}

// Only an open panel reacts, so a second press while it slides out does nothing.
void Self::OnBack() {
    if (panelState != 1) return;
    engine::ActivePanel(*gameSettingsPanel, false, Positions());
    panelState = 0;
    ResetGamePriceSetting();
    if (soundManager != nullptr)
        engine::PlaySoundImmediately(*GetScreen(), soundManager->backClickSound, Services().sound);
    continueButton->interactable = false;
}

// Resets only the look of the buttons. The chosen price and stored amounts stay, which is why
// callers disable the continue button themselves.
void Self::ResetGamePriceSetting() {
    for (engine::Button* button : priceButtons) {
        if (auto* label = button->gameObject->GetComponentInChildren<engine::Label>())
            label->color = data->uncheckColor;
        if (auto* image = button->gameObject->GetComponent<engine::Image>()) image->sprite = uncheckPriceSprite;
    }
}

// Both balance checks end here. The animator is only switched on; nothing in this class switches
// it off.
void Self::HighlightAddCoins() {
    if (aasPaasGameplayManager->plusButtonAnimator != nullptr)
        aasPaasGameplayManager->plusButtonAnimator->SetEnabled(true);
}

// Read from the shared data at each call, so a changed position or duration applies from the next
// slide.
engine::PanelPositions Self::Positions() const { return {data->inPos, data->outPos, data->duration}; }
