// The number-draw game's result and reward: the match, the settlement, the debit, the dice and the end panel. The class
// is split by stage as its controller reads: set-up and settings (GameplayManager.cpp), picking
// (GameplayManagerPicking.cpp), result and reward (GameplayManagerResult.cpp).

#include "numberdraw/GameplayManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "api/API.h"
#include "api/Calls.h"
#include "api/records/AppVersionDetails.h"
#include "api/records/BlindUserDrawNumbers.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/GetTodayJackpot.h"
#include "api/records/QuizDetails.h"
#include "api/records/RemainingTime.h"
#include "api/records/SetCoinsTransaction.h"
#include "api/records/TransactionRows.h"
#include "api/records/UserDrawNumbers.h"
#include "core/Amounts.h"
#include "core/Constraints.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "core/RewardTable.h"
#include "core/SoundManager.h"
#include "core/Theme.h"
#include "core/UserDetails.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/services/Dates.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/PanelSlide.h"
#include "i18n/I18NRichText.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManagerHelpers.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/HowToPlayManager.h"
#include "numberdraw/PrizeManager.h"

using core::PrefKeys;

// ---------------------------------------------------------------------------------------------
// Result

engine::GameObject* GameplayManager::PartOf(engine::GameObject* of, const std::string& path) {
    // A null parent returns null without a log line, so lookups can be chained on optional
    // objects; a child missing under a real parent is logged as an error and also returns null.
    if (of == nullptr) return nullptr;
    engine::GameObject* part = of->Find(path);
    if (part == nullptr) Services().log->Error("Error 1:no screen object '" + path + "' under '" + of->Path() + "'");
    return part;
}

// Marks the drawn numbers against the winning ones and leaves the counts that ShowLost,
// RewardAmount and the settlement read later. The counters are added to and not cleared here, so
// they must be zero when a round is matched.
void GameplayManager::CheckMatch() {
    const auto paint = [this](engine::GameObject* mark, bool matched) {
        if (auto* image = mark != nullptr ? mark->GetComponent<engine::Image>() : nullptr) {
            image->sprite = matched ? matchSprite : unMatchSprite;
            image->color = matched ? kMatched : kUnmatched;
        }
    };
    // Each number's entry shows it with its match mark; tick n is the n-th number's (black first).
    const auto mark = [&](engine::GameObject* entry, std::int32_t number, bool matched, std::size_t tick) {
        if (engine::GameObject* label = PartOf(entry, "label"))
            SetText(label->GetComponent<engine::Label>(), std::to_string(number));
        paint(PartOf(entry, "match"), matched);
        // The tick row is one run across both colours: with five black numbers, black uses tik0 to
        // tik4 and the red number uses tik5.
        paint(PartOf(tikObject, "tik" + std::to_string(tick) + "/image"), matched);
    };
    for (std::size_t i = 0; i < drawnBlackNumbers.size(); ++i) {
        const bool matched = Contains(winningBlackNumbers, drawnBlackNumbers[i]);
        if (matched) ++blackMatchCount;
        // When there are more numbers than entries on the panel, a null entry is passed: the label
        // and match mark are skipped quietly, while the tick is still painted and the match still
        // counted.
        mark(i < yourBlackNumbers.size() ? yourBlackNumbers[i] : nullptr, drawnBlackNumbers[i], matched, i);
    }
    for (std::size_t j = 0; j < drawnRedNumbers.size(); ++j) {
        const bool matched = Contains(winningRedNumbers, drawnRedNumbers[j]);
        if (matched) ++redMatchCount;
        mark(j < yourRedNumbers.size() ? yourRedNumbers[j] : nullptr, drawnRedNumbers[j], matched,
             j + drawnBlackNumbers.size());
    }
    // Three black matches win, and so does a single red one: 2 black and 0 red loses, 0 black and
    // 1 red wins.
    isCombinationMatched = blackMatchCount >= 3 || redMatchCount > 0;
}

// Branches on isCombinationMatched for a Seen round, so CheckMatch has to run first. The result
// appears at once from the client's own count, and SettledAmountRound corrects it afterwards if
// the server's ledger differs.
void GameplayManager::OnRightAnswer() {
    switch (data->gameplayType) {
        case Type::Blind:
            StartTask(BlindSubmitRound(), "BlindSubmit");
            break;
        case Type::Seen:
            if (isCombinationMatched) {
                // The win panel is not opened here: the dice roll first, and ShowDiceEffect calls
                // ShowWin when the last die has started.
                SetDiceOnNumber(drawnBlackNumbers, drawnRedNumbers);
                Show(blindResultPanel, false);
            } else {
                SetTextOnNumber(drawnBlackNumbers, drawnRedNumbers, true);
                Show(blindResultPanel, false);
                // A quarter of the stake comes back on a lost draw, so a stake of 500 shows 125.
                SetText(cashbackAmountText, std::to_string(CashBackAmount(RoundStake().amount, 25)));
            }
            // The task is told which result was put on screen, because that is what it compares
            // with the ledger.
            StartTask(SettledAmountRound(isCombinationMatched), "SettledAmount");
            break;
        case Type::None:
            break;
    }
}

// Sends the picks of a Blind round. The result panels are cleared and the right-answer panel is
// put up before the call, so the player sees it while the numbers are being saved.
engine::Task GameplayManager::BlindSubmitRound() {
    auto busy = core::LoadingOverlay::Hold();
    for (engine::GameObject* part :
         {lostResultPanel, winResultPanel, blindWrongAnswerPanel, aasPaasOverPanel, aasPaasWinPanel}) {
        Show(part, false);
    }
    Show(blindResultPanel, true);
    Show(blindRightAnswerPanel, true);
    // The call below reads b[0] to b[4] and the first red number, so a shorter pick must leave
    // before it.
    if (drawnBlackNumbers.size() < 5 || drawnRedNumbers.empty()) co_return;
    const Stake& round = RoundStake();
    const auto& b = drawnBlackNumbers;
    auto saved = co_await api::call::SetBlindDrawNumber(round.amount, round.gameType, round.category, round.userId,
                                                        b[0], b[1], b[2], b[3], b[4], drawnRedNumbers[0]);
    busy.Release();
    if (!saved) {
        // The picked numbers stay; the player may send them again.
        core::ErrorPopup::Show(api::MessageFor(saved));
        // OnRightAnswer leads back to this round for a Blind game, so a retry repeats the whole
        // submission with the same picks.
        OfferRetry([this] { OnRightAnswer(); });
        co_return;
    }
    // Reached only once the numbers are saved: the end panel is filled in and the dice start, then
    // the quiz report goes out on its own task.
    AfterSubmitUserNumberOnBlind();
    StartTask(QuizReportRound(), "QuizReport");
}

// Compares the result on screen with the ledger row for this entry and changes the screen only
// where they disagree. Each early return leaves the client's figures standing.
engine::Task GameplayManager::SettledAmountRound(bool shownAsWon) {
    // The server settles the entry when it takes the quiz report; its ledger row is what was paid.
    QuizReport report;
    // The report has to finish before the ledger is read, since the payment row is written in
    // answer to it. If it does not succeed, there is no row to look for.
    if (reportQuiz) co_await reportQuiz(report);
    if (!report) co_return;
    // The entry id is copied before the ledger call, so a change to the user's details during the
    // wait does not alter which rows are matched.
    const Text entry = core::UserDetails::userNumberId;
    const Stake& round = RoundStake();
    auto ledger = co_await api::call::GetMyTransactions(round.userIdText, round.gameType);
    if (!ledger) co_return;
    // The balance is refreshed even if no payment row for this entry turns up below.
    SetText(coinsAmountText, core::Grouped(ledger->totalCoin.value_or(std::string{})));
    std::optional<int> credited;
    bool won = false;
    for (const auto& entryRow : api::TransactionRows::transactionsDict) {
        const auto& row = entryRow.second;
        const auto field = [&row](const char* key) {
            auto it = row.find(key);
            return it == row.end() ? Text{} : it->second;
        };
        // Rows of other entries are passed over, and so are rows of this entry whose description
        // is neither a win nor a cashback. The search ends at the first payment row.
        if (field("UserNumberId") != entry) continue;
        const Text description = field("Description");
        if (description == std::optional<std::string>("Seen Game Won") ||
            description == std::optional<std::string>("Cashback")) {
            // An amount that does not parse leaves credited empty, which ends the round below with
            // the screen unchanged.
            credited = ParseInt(field("Amount"));
            won = description == std::optional<std::string>("Seen Game Won");
            break;
        }
    }
    if (!credited) co_return;
    // Recomputes the figure the player was shown. For a loss at a stake of 500 that is 125, so a
    // Cashback row of 125 ends the round here, while one of 100 goes on to the correction.
    const int shown = shownAsWon ? RewardAmount(blackMatchCount, redMatchCount) : CashBackAmount(round.amount, 25);
    if (won == shownAsWon && *credited == shown) co_return;
    Services().log->Warning("Server credited " + std::to_string(*credited) + (won ? " (won)" : " (cashback)") +
                            " for entry " + entry.value_or("") + "; the client computed " + std::to_string(shown) +
                            (shownAsWon ? " (won)" : " (cashback)"));
    // The dice may still be rolling, with ShowWin yet to come; it takes this amount in place of
    // the client's own.
    settledAmount = *credited;
    if (won) {
        wonAmount = *credited;
        SetText(wonCoinsAmount, core::Grouped(std::to_string(*credited)));
        // The panels are swapped directly and not through ShowWin, so a late correction plays none
        // of the win sounds or the coin animation.
        if (!shownAsWon) {
            Show(lostResultPanel, false);
            Show(winResultPanel, true);
        }
    } else {
        SetText(cashbackAmountText, core::Grouped(std::to_string(*credited)));
        if (shownAsWon) {
            ShowLost(true);
            // ShowWin may still be waiting behind the dice. This flag makes it return at once, so
            // it cannot cover the lost panel with a win.
            settledAsLoss = true;
        }
    }
}

engine::Task GameplayManager::QuizReportRound() {
    // Nothing waits on this report's answer: the quiz keeps what it needs of it.
    QuizReport report;
    if (reportQuiz) co_await reportQuiz(report);
}

// There is one retry slot: a new offer replaces the action of an earlier one. The action is stored
// even when there is no panel to show it on.
void GameplayManager::OfferRetry(std::function<void()> retry) {
    retryAction = std::move(retry);
    if (retryPanel != nullptr) {
        retryPanel->SetAsLastSibling();
        Show(retryPanel, true);
    }
}

// A failed quiz still costs the stake, so the debit starts here as well. The lost panel comes up
// without waiting for the server, and the end panel follows after lostShowTime.
void GameplayManager::OnWrongAnswer() {
    ActivePanel(quizGameplayPanel, false);
    SetCoinToServer();
    ShowLost(false);
    Show(blindResultPanel, false);
    ActivePanelAfterWait(endGamePanel, true, data->lostShowTime);
}

void GameplayManager::SetCoinToServer() { StartTask(DebitRound(), "SetCoinToServer"); }

// Charges the stake, then continues by quiz result. A failed quiz has its report sent and the
// blocker stays; a passed one either reads back its numbers or has the blocker lifted.
engine::Task GameplayManager::DebitRound() {
    auto busy = core::LoadingOverlay::Hold();
    const Stake& round = RoundStake();
    auto paid = co_await api::call::SetCoins(round.userId, round.gameType, round.amount, 0,
                                             std::string(TypeName(data->gameplayType)) + " Game Played",
                                             core::UserDetails::userNumberId, 0, false);
    busy.Release();
    const bool quizPassed = isQuizSuccess && isQuizSuccess();
    if (!quizPassed) {
        // This stands before the payment check, so a failed quiz is reported even if the debit was
        // refused.
        StartTask(QuizReportRound(), "QuizReport");
    }
    // The balance of the server's last successful coin answer.
    if (api::SetCoinsTransaction::totalAmount)
        SetText(coinsAmountText, core::Grouped(*api::SetCoinsTransaction::totalAmount));
    if (!paid) {
        core::ErrorPopup::Show(paid.status == std::optional<std::string>("InsufficientBalance")
                                   ? core::ErrorMessage::NotEnoughCoins
                                   : api::MessageFor(paid));
        // A retry is offered only after a passed quiz, where the game cannot go on unpaid. After a
        // failed one the error popup is all that is shown.
        if (quizPassed) OfferRetry([this] { SetCoinToServer(); });
        co_return;
    }
    // A Seen round without numbers gets them through the payment, so the blocker stays up until
    // PaidNumbersRound has a playable draw.
    if (quizPassed && drawnBlackNumbers.empty() && data->gameplayType == Type::Seen) {
        co_await PaidNumbersRound();
        co_return;
    }
    if (quizPassed) Show(blocker, false);
}

engine::Task GameplayManager::PaidNumbersRound() {
    // The payment drew this entry's numbers; they are read back once it is done.
    auto busy = core::LoadingOverlay::Hold();
    const Text entry = core::UserDetails::userNumberId;
    auto detail = co_await api::call::GetTransactionDetail(entry);
    busy.Release();
    std::vector<std::int32_t> black, red;
    // The record must hold exactly six numbers, five black followed by one red. One that does not
    // parse is left out, so IsPlayableDraw then gets a short list.
    if (detail && detail->UserNo.size() == 6) {
        for (std::size_t i = 0; i < 5; ++i)
            if (auto n = ParseInt(detail->UserNo[i])) black.push_back(*n);
        if (auto n = ParseInt(detail->UserNo[5])) red.push_back(*n);
    }
    if (!IsPlayableDraw(black, red)) {
        // A call that succeeded but brought unusable numbers has no error of its own, so the
        // general refusal text is shown.
        core::ErrorPopup::Show(detail ? core::ErrorMessage::Refused : api::MessageFor(detail));
        // The retry repeats the read alone. Going back through SetCoinToServer would charge the
        // stake a second time.
        OfferRetry([this] { StartTask(PaidNumbersRound(), "PaidNumbers"); });
        co_return;
    }
    // The numbers go into gameplayDataManager before GetDrawnNumbers runs, and the blocker is
    // lifted last, so the player cannot act on a round without its draw.
    gameplayDataManager->drawBlackNumbers = black;
    gameplayDataManager->drawRedNumbers = red;
    GetDrawnNumbers();
    Show(blocker, false);
}

int GameplayManager::RewardCalculation(int correctBlackNo, int correctRedNo, bool isHundrade) {
    return core::rewards::Base(correctBlackNo, correctRedNo, isHundrade ? 100 : 500);
}

int GameplayManager::RewardAmount(int correctBlackNo, int correctRedNo) const {
    return core::rewards::Reward(correctBlackNo, correctRedNo, GameplaySetingManager::StakeOf(data->gameplayPrice));
}

// Multiplying before dividing keeps small stakes from becoming zero: 50 * 25 / 100 gives 12, with
// the half dropped, whereas 50 / 100 would already be 0. The product must fit an int, which at 25
// percent allows stakes up to about 85 million.
int GameplayManager::CashBackAmount(int gamePrice, int percentValue) { return gamePrice * percentValue / 100; }

// Runs when the dice have started, by which time the server may have settled the round as a loss;
// the lost panel is then left in place.
void GameplayManager::ShowWin() {
    if (settledAsLoss) return;
    Show(winResultPanel, true);
    for (engine::GameObject* part : {lostResultPanel, aasPaasOverPanel, aasPaasWinPanel}) Show(part, false);
    // The server's amount is used if it has already arrived. Otherwise the client's own figure
    // stands until SettledAmountRound overwrites it.
    wonAmount = settledAmount.value_or(RewardAmount(blackMatchCount, redMatchCount));
    SetText(wonCoinsAmount, core::Grouped(std::to_string(wonAmount)));
    const float w = data->winShowTime;
    const float d = data->duration;
    // The effects are spaced in steps of the dice duration after winShowTime. With w = 1 and d =
    // 0.5, the zoop and the coin animation come at 1.5 seconds, the win sound at 2.5 and the
    // crackers at 4.
    PlaySoundAfterWait(soundManager ? soundManager->zoopSound : nullptr, w + d);
    StartTask(WonCoinTextAfter(w + d), "PlayWonCoinTextAnim");
    PlaySoundAfterWait(soundManager ? soundManager->winSound : nullptr, w + 3 * d);
    PlaySoundAfterWait(soundManager ? soundManager->crackersSound : nullptr, w + 6 * d);
}

// Serves both kinds of loss: true means the quiz was passed but the numbers lost, false means the
// quiz itself failed. The panel opens immediately; only the sound and the ticks wait for
// lostShowTime.
void GameplayManager::ShowLost(bool isRightOption) {
    if (lostPopupImage != nullptr) {
        lostPopupImage->sprite = isRightOption ? lostPopupSpriteRed : lostPopupSpritePurple;
        // The failed quiz's banner is a shape tinted here: the raised purple under white text.
        lostPopupImage->color =
            isRightOption ? engine::Color{1, 1, 1, 1} : core::ToColor(core::kTheme.color.surfaceRaised);
    }
    // A failed quiz pays no cashback: the line is not shown at all rather than shown empty.
    if (cashbackAmountText != nullptr && cashbackAmountText->gameObject->Parent() != nullptr)
        Show(cashbackAmountText->gameObject->Parent(), isRightOption);
    // The first message belongs to a lost draw and the second to a failed quiz, so one is shown as
    // the other is hidden. Either may be absent.
    if (lostMessages.size() > 0) {
        Show(lostMessages[0], isRightOption);
        // A loss says how many matched and what that pays; a count that would have won (the
        // server settled otherwise) keeps the plain message.
        auto* message = lostMessages[0] != nullptr ? lostMessages[0]->GetComponent<i18n::I18NRichText>() : nullptr;
        if (message != nullptr && isRightOption) {
            // With 2 black and 0 red matches the message takes the parameter "2". With 3 black,
            // which reaches this point when the server settled a win as a loss, the plain key is
            // used.
            const bool counted = blackMatchCount < 3 && redMatchCount == 0;
            message->_params = {std::to_string(blackMatchCount)};
            if (auto* label = lostMessages[0]->GetComponent<engine::Label>())
                label->text = counted ? "^lost_numbers_matched" : "^lost_numbers";
            // The parameters and the key are both in place before this call, so the translated
            // text is built from the new values.
            message->updateTranslation(true);
        }
    }
    if (lostMessages.size() > 1) Show(lostMessages[1], !isRightOption);
    Show(winResultPanel, false);
    Show(lostResultPanel, true);
    Show(aasPaasOverPanel, false);
    Show(aasPaasWinPanel, false);
    const float wait = data->lostShowTime;
    PlaySoundAfterWait(soundManager ? (isRightOption ? soundManager->lose2Sound : soundManager->loseSound) : nullptr,
                       wait);
    if (isRightOption) {
        // The ticks carry the marks set by CheckMatch, so they are animated for a lost draw and
        // not for a failed quiz.
        StartTask(TikOnLostAfter(wait), "ShowTikOnLost");
    }
}

engine::Task GameplayManager::WonCoinTextAfter(float seconds) {
    co_await engine::Wait(seconds);
    PlayWonCoinTextAnim();
}

engine::Task GameplayManager::TikOnLostAfter(float seconds) {
    co_await engine::Wait(seconds);
    ShowTikOnLost();
}

void GameplayManager::ShowTikOnLost() {
    if (tikObject == nullptr) return;
    for (std::size_t i = 0; i < tikObject->ChildCount(); ++i) {
        // A tick without an image is logged by PartOf and skipped, and the remaining ticks still
        // animate.
        engine::GameObject* mark = PartOf(tikObject->GetChild(i), "image");
        if (auto* anim = mark ? mark->GetComponent<engine::Animator>() : nullptr) anim->SetTrigger("Tik");
    }
}

void GameplayManager::PlayWonCoinTextAnim() {
    if (wonCoinsAnim != nullptr) wonCoinsAnim->SetTrigger("CoinHit");
}

// Writes the numbers straight into the target slots without rolling dice, then shows the loss and
// schedules the end panel. Red follows black in the slots: after five black numbers, the red one
// goes into slot 5.
void GameplayManager::SetTextOnNumber(const std::vector<std::int32_t>& blackNumberList,
                                      const std::vector<std::int32_t>& redNumberList, bool isRightAnswer) {
    const auto label = [this](std::size_t slot) -> engine::Label* {
        engine::GameObject* target = targetNos ? targetNos->GetChild(slot) : nullptr;
        engine::GameObject* child = target ? target->GetChild(0) : nullptr;
        return child ? child->GetComponent<engine::Label>() : nullptr;
    };
    for (std::size_t i = 0; i < blackNumberList.size(); ++i) SetText(label(i), std::to_string(blackNumberList[i]));
    for (std::size_t i = 0; i < redNumberList.size(); ++i) {
        SetText(label(i + blackNumberList.size()), std::to_string(redNumberList[i]));
    }
    // While the pending-result panel is up, the lost panel is held back, but the end panel is
    // still scheduled.
    const bool pending = pendingResultPanel != nullptr && pendingResultPanel->ActiveSelf();
    if (data->gameplayType == Type::Seen && !pending) ShowLost(isRightAnswer);
    ActivePanelAfterWait(endGamePanel, true, data->lostShowTime);
}

// Fills the end panel before the dice start, because ShowDiceEffect opens that panel when they are
// done. No match marks are painted, as these numbers have not been drawn against yet.
void GameplayManager::AfterSubmitUserNumberOnBlind() {
    // The end panel names the numbers that wait for the draw, and when it is.
    const auto show = [this](const std::vector<engine::GameObject*>& entries,
                             const std::vector<std::int32_t>& numbers) {
        // Stops at the shorter of the two lists, so spare entries keep their text and spare
        // numbers are not shown.
        for (std::size_t i = 0; i < entries.size() && i < numbers.size(); ++i) {
            engine::GameObject* label = PartOf(entries[i], "label");
            SetText(label ? label->GetComponent<engine::Label>() : nullptr, std::to_string(numbers[i]));
        }
    };
    show(yourBlackNumbers, drawnBlackNumbers);
    show(yourRedNumbers, drawnRedNumbers);
    SetDiceOnNumber(drawnBlackNumbers, drawnRedNumbers);
    ShowBlindDraw();
}

void GameplayManager::ShowBlindDraw() {
    if (endGamePanel == nullptr) return;
    // Today's Seen numbers decide nothing here: the row gives way to the draw that will.
    for (const char* seen : {"endTodaysTitle", "winBlackNumbers", "winRedNumbers"}) {
        if (engine::GameObject* part = endGamePanel->FindDescendant(seen)) part->SetActive(false);
    }
    engine::GameObject* text = endGamePanel->FindDescendant("blindDrawText");
    if (text == nullptr) return;
    const std::optional<int> left = numberdraw::ClockSeconds(api::RemainingTime::remainingTime.value_or(std::string{}));
    auto* localised = text->GetComponent<i18n::I18NRichText>();
    auto* label = text->GetComponent<engine::Label>();
    // Without a readable remaining time there is no date to name, so the draw text is left as it
    // was; the Seen rows above are already hidden by then.
    if (!left || localised == nullptr || label == nullptr) return;
    const engine::Dates& dates = *Services().dates;
    // The date comes from adding the remaining time to the current time, so it can fall on a later
    // day: at 23:00 with 7200 seconds left, it names tomorrow.
    localised->_params = {dates.ShortDate(numberdraw::SecondsLater(dates.Now(), *left))};
    // Enabled first: enabling translates what the label holds, and the key is put back after.
    text->SetActive(true);
    label->text = "^blind_draw_of";
    localised->updateTranslation(true);
}

void GameplayManager::ShowEndGamePanel(float waitTime) { ActivePanelAfterWait(endGamePanel, true, waitTime); }

// Replay and Home both end in a screen reload and differ in the flags they leave behind. The flags
// are written before the reload is requested, so the new run can read them.
void GameplayManager::OnReplay() {
    auto& prefs = *Services().prefs;
    prefs.SetInt(PrefKeys::IsReplay, 1);
    // Replay goes back into the game even after an earlier Home in this run.
    prefs.SetInt(PrefKeys::IsFromHome, 0);
    GetScreen()->RequestReload();
}

void GameplayManager::OnHomeClick() {
    Services().prefs->SetInt(PrefKeys::IsFromHome, 1);
    GetScreen()->RequestReload();
}

void GameplayManager::OnPrizeButton() { StartTask(PrizeRound(), "OnPrizeButton"); }

// The call's own result is ignored and the texts are read from the shared record, where a missing
// value becomes an empty text. The panel opens even without a prize manager.
engine::Task GameplayManager::PrizeRound() {
    auto busy = core::LoadingOverlay::Hold();
    const auto& prefs = *Services().prefs;
    const std::string userId = prefs.GetString(PrefKeys::userId);
    // Whatever the answer, the panel opens with what the wallet record holds.
    co_await api::call::GetMyTransactions(userId, prefs.GetInt(PrefKeys::GameType));
    if (prizeManager != nullptr) {
        SetText(prizeManager->myWinningsText, api::GetMyTransactions::winning.value_or(std::string{}));
        SetText(prizeManager->myLastMonthWinningsText,
                api::GetMyTransactions::lastMonthWinning.value_or(std::string{}));
    }
    ActivePanel(prizePanel, true);
}

// ---------------------------------------------------------------------------------------------
// Dice

void GameplayManager::SetDiceOnNumber(const std::vector<std::int32_t>& blackNumberList,
                                      const std::vector<std::int32_t>& redNumberList) {
    engine::Screen* screen = GetScreen();
    if (screen == nullptr || numberTemplate == nullptr || targetNos == nullptr) return;
    const auto place = [&](std::int32_t n, engine::GameObject* grid, std::vector<engine::Button*>& buttons,
                           std::size_t slot, engine::Color color, const std::string& freeSprite) -> DiceShowEffect* {
        // Number n sits at child n - 1, so 1 is index 0. For n = 0 the cast wraps to a huge index,
        // but the n < 1 test rejects it before the index is used.
        const std::size_t index = static_cast<std::size_t>(n - 1);
        if (n < 1 || grid == nullptr || index >= grid->ChildCount() || index >= buttons.size()) return nullptr;
        engine::GameObject* die = screen->Instantiate(*numberTemplate, grid);
        if (die == nullptr) return nullptr;
        die->SetActive(true);
        // The die is still a child of the grid here, so both positions are in the same frame and
        // their difference moves it onto its number's cell. This has to happen before the die
        // changes parent below.
        die->localPosition += grid->GetChild(index)->PositionInParent() - die->PositionInParent();
        auto* effect = die->GetComponent<DiceShowEffect>();
        die->SetParent(targetNos, true);
        effect->target = targetNos->GetChild(slot);
        if (effect->numberText != nullptr) {
            effect->numberText->color = color;
            effect->numberText->text = std::to_string(n);
        }
        // The cell goes back to its unselected sprite and loses its caption, so the number appears
        // to leave the grid with the die.
        if (auto* image = buttons[index]->gameObject->GetComponent<engine::Image>()) image->sprite = freeSprite;
        SetText(CaptionOf(buttons[index]->gameObject), "");
        return effect;
    };
    for (std::size_t i = 0; i < blackNumberList.size(); ++i) {
        // A number that gets no die is skipped, but the slot comes from its place in the list, so
        // the other dice keep their own targets. Red slots start after the whole black list,
        // including numbers skipped there.
        if (auto* die = place(blackNumberList[i], blackNos, balckDiceButtonsList, i, kBlack, unselectedBlackSprite)) {
            blackEffectDices.push_back(die);
        }
    }
    for (std::size_t i = 0; i < redNumberList.size(); ++i) {
        if (auto* die = place(redNumberList[i], redNos, redDiceButtonsList, i + blackNumberList.size(),
                              data->checkColor, unselectedRedSprite)) {
            redEffectDices.push_back(die);
        }
    }
    StartTask(ShowDiceEffect(blackEffectDices, redEffectDices, data->duration), "ShowDiceEffect");
}

// The lists are taken by value, so the task keeps its own copies across the waits even if the
// member lists change meanwhile. The dice themselves are not owned and must outlive the roll.
engine::Task GameplayManager::ShowDiceEffect(std::vector<DiceShowEffect*> blackDiceList,
                                             std::vector<DiceShowEffect*> redDiceList, float waitTime) {
    for (auto* list : {&blackDiceList, &redDiceList}) {
        for (DiceShowEffect* die : *list) {
            // The wait comes before each die, black first and then red: six dice at 0.5 seconds
            // start from 0.5 to 3.0 seconds.
            co_await engine::Wait(waitTime);
            die->effectState = DiceShowEffect::EffectState::Start;
        }
    }
    // Both game types get the end panel after the roll. ShowWin is for Seen alone, whose dice are
    // rolled only for a matched combination; a Blind round has no result yet.
    ShowEndGamePanel(data->winShowTime);
    if (data->gameplayType == Type::Seen) ShowWin();
    co_await engine::NextFrame();
}
