/*
 * Fills one row of the transaction list from the server's key and text pairs, and opens a detail
 * view over the list when its button is pressed. SetRow writes the labels, chooses sprites and
 * headers, and keeps userNumberId and contestId. OnMoreDetails later uses those two ids to choose
 * between FetchDetail and FetchContestDetail, so SetRow has to come before a press. Each fetch
 * holds the loading overlay, then instantiates its template and fills the copy.
 */
#include "profile/TransactionElementManager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "api/Calls.h"
#include "core/Amounts.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/Dates.h"
#include "engine/services/Log.h"
#include "profile/ContestItemManager.h"
#include "profile/MyTransactionsManager.h"
#include "profile/TransactionItemManager.h"

namespace {

// A missing key and a key with a null value both come back as empty text, so callers need only one
// test for "nothing there".
std::string TextOf(const TransactionElementManager::Row& row, const std::string& key) {
    const auto it = row.find(key);
    return it == row.end() ? std::string{} : it->second.value_or(std::string{});
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Null is accepted, so a header or symbol that the layout does not provide is simply skipped.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Returns a reference into the optional, or to one shared empty string. The optional must outlive
// the result, so don't pass a temporary whose text is kept.
const std::string& Or(const std::optional<std::string>& text) {
    static const std::string empty;
    return text ? *text : empty;
}

}  // namespace

const engine::FieldTable<TransactionElementManager>& TransactionElementManager::Fields() {
    using T = TransactionElementManager;
    static const engine::FieldTable<T> table =
        engine::FieldTable<T>()
            .Field("moreDetailsButton", &T::moreDetailsButton)
            .Field("dateText", &T::dateText)
            .Field("timeText", &T::timeText)
            .Field("transactionAmountText", &T::transactionAmountText)
            .Field("transactionIdText", &T::transactionIdText)
            .Field("referanceIdText", &T::referanceIdText)
            .Field("gameTypeImage", &T::gameTypeImage)
            .Field("transactionTypeImage", &T::transactionTypeImage)
            .Field("freeGameHeader", &T::freeGameHeader)
            .Field("freeGameBlindHeader", &T::freeGameBlindHeader)
            .Field("freeGameSeenHeader", &T::freeGameSeenHeader)
            .Field("freeGameJoiningBonusHeader", &T::freeGameJoiningBonusHeader)
            .Field("freeGameOtherBonusHeader", &T::freeGameOtherBonusHeader)
            .Field("freeGameCashbackReceivedHeader", &T::freeGameCashbackReceivedHeader)
            .Field("realGameHeader", &T::realGameHeader)
            .Field("aasPaasHeader", &T::aasPaasHeader)
            .Field("byPaasHeader", &T::byPaasHeader)
            .Field("aasPaasCashTransacHeader", &T::aasPaasCashTransacHeader)
            .Field("byPaasCashTransacHeader", &T::byPaasCashTransacHeader)
            .Field("coinsTransactionDetails", &T::coinsTransactionDetails)
            .Field("cashTransactionDetails", &T::cashTransactionDetails)
            .Field("cashTransactionSymbol", &T::cashTransactionSymbol)
            .Field("coinTransactionSymbol", &T::coinTransactionSymbol)
            .Ref("transactionItem", &T::transactionItem)
            .Ref("contestItem", &T::contestItem);
    return table;
}

void TransactionElementManager::Start() {
    // Its localised labels took the current language when the copy was enabled.
    moreDetailsButton->onClick += [this] { OnMoreDetails(); };
}

// transactionItem and contestItem are not remapped: they are the templates that the two fetches
// instantiate. A new reference to an object inside the row needs a line here as well as one in
// Fields.
void TransactionElementManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(moreDetailsButton);
    map.Remap(dateText);
    map.Remap(timeText);
    map.Remap(transactionAmountText);
    map.Remap(transactionIdText);
    map.Remap(referanceIdText);
    map.Remap(gameTypeImage);
    map.Remap(transactionTypeImage);
    map.Remap(freeGameHeader);
    map.Remap(freeGameBlindHeader);
    map.Remap(freeGameSeenHeader);
    map.Remap(freeGameJoiningBonusHeader);
    map.Remap(freeGameOtherBonusHeader);
    map.Remap(freeGameCashbackReceivedHeader);
    map.Remap(realGameHeader);
    map.Remap(aasPaasHeader);
    map.Remap(byPaasHeader);
    map.Remap(aasPaasCashTransacHeader);
    map.Remap(byPaasCashTransacHeader);
    map.Remap(coinsTransactionDetails);
    map.Remap(cashTransactionDetails);
    map.Remap(cashTransactionSymbol);
    map.Remap(coinTransactionSymbol);
}

void TransactionElementManager::ShowDate(engine::Label* date, engine::Label* time, const std::string& text) const {
    const auto when = Services().dates->Parse(text);
    if (!when) {
        // The format comes from the server; what cannot be read is shown as it came.
        date->text = text;
        // Cleared so that a label filled earlier does not keep a time that belongs to another
        // date.
        time->text.clear();
        return;
    }
    date->text = Services().dates->ShortDate(*when);
    time->text = Services().dates->ShortTime(*when);
}

// MyTransactionsManager::instance must be set before this runs, since the sprites are read from it
// without a test. The labels and images are needed too; only what goes through Show may be null.
void TransactionElementManager::SetRow(const Row& row) {
    userNumberId = TextOf(row, "UserNumberId");
    ShowDate(dateText, timeText, TextOf(row, "TransactionDate"));
    coinValueAmount = TextOf(row, "Amount");
    transactionAmountText->text = core::Grouped(coinValueAmount);

    // Only the exact text "0" means coins. Any other value, a missing one included, is shown as
    // cash.
    const bool coins = TextOf(row, "GameType") == "0";
    gameTypeImage->sprite =
        coins ? MyTransactionsManager::instance->coinSprite : MyTransactionsManager::instance->cashSprite;
    Show(freeGameHeader, coins);
    Show(coinsTransactionDetails, coins);
    Show(coinTransactionSymbol, coins);
    Show(realGameHeader, !coins);
    Show(cashTransactionDetails, !coins);
    Show(cashTransactionSymbol, !coins);

    transactionIdText->text = TextOf(row, "CoinTransactionId");
    const std::string reference = TextOf(row, "RefNumber");
    // The reference can arrive as the literal word "null", which would otherwise be printed in the
    // row.
    referanceIdText->text = reference == "null" ? std::string{} : reference;

    // Each header by its own case-sensitive test: several may show at once.
    const std::string description = TextOf(row, "Description");
    const std::string_view d = description;
    Show(freeGameSeenHeader, Contains(d, "Seen") || Contains(d, "seen"));
    Show(freeGameBlindHeader, Contains(d, "Blind") || Contains(d, "blind"));
    Show(freeGameJoiningBonusHeader, Contains(d, "Joining Bonus"));
    // Tests the whole text, unlike its neighbours. "Joining Bonus" therefore lights the joining
    // header alone, and a longer text that merely contains "Bonus" does not light this one.
    Show(freeGameOtherBonusHeader, d == "Bonus");
    Show(freeGameCashbackReceivedHeader, Contains(d, "Cashback"));
    Show(aasPaasHeader, Contains(d, "AasPaas"));
    Show(byPaasHeader, Contains(d, "ByPaas"));
    // "AasPass" here and "AasPaas" above are different texts, and neither contains the other. A
    // description with one spelling lights only that spelling's header; the same goes for "ByPass"
    // and "ByPaas". Making the spellings alike would change which headers appear.
    Show(aasPaasCashTransacHeader, Contains(d, "AasPass"));
    Show(byPaasCashTransacHeader, Contains(d, "ByPass"));

    const auto* list = MyTransactionsManager::instance;
    // Only "0" is a debit; a missing type gets the credit sprite.
    transactionTypeImage->sprite = TextOf(row, "TransactionType") != "0" ? list->creditSprite : list->debitSprite;
    // Details only where something is behind the row: a game entry or a duel's contest. Bonus
    // rows, the joining bonus among them, and payments belong to neither.
    contestId = TextOf(row, "ContestId");
    // For example, user number "57" with the description "Joining Bonus" and no contest gives
    // entry = false and contest = false, so the button is hidden. The same number with "Blind"
    // gives entry = true and shows it.
    const bool entry = IsId(userNumberId) && !Contains(d, "Bonus");
    const bool contest = IsId(contestId);
    moreDetailsButton->interactable = entry || contest;
    Show(moreDetailsButton->gameObject, entry || contest);
}

// Accepts plain digits only, because "0", "null" and empty text all stand for "no id" in a row.
// "57" passes, while "-5" and "5a" do not.
bool TransactionElementManager::IsId(const std::string& text) {
    return !text.empty() && text != "0" && text != "null" &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TransactionElementManager::OnMoreDetails() {
    // A duel's row has no game entry: its detail is the contest's.
    if (IsId(contestId) && !IsId(userNumberId)) {
        StartTask(FetchContestDetail());
    } else {
        // A row with both ids valid comes here too: the game entry goes before the contest.
        StartTask(FetchDetail());
    }
}

engine::GameObject* TransactionElementManager::OverTheList() const {
    // The row's fourth ancestor, so that the view lies over the whole list.
    engine::GameObject* over = gameObject;
    // Stops early at the top of the tree, so a row with only two ancestors yields the upper one,
    // and a row without a parent yields itself.
    for (int up = 0; up < 4 && over->Parent() != nullptr; ++up) {
        over = over->Parent();
    }
    return over;
}

engine::Task TransactionElementManager::FetchContestDetail() {
    auto busy = core::LoadingOverlay::Hold();
    auto detail = co_await api::call::GetContestDetail(contestId);
    if (!detail) {
        // The callback starts the whole request anew as its own task, since this one ends on the
        // next line.
        api::TellFailure(detail, [this] { StartTask(FetchContestDetail()); });
        co_return;
    }
    // Without a contest template the answer is dropped and no view opens.
    if (contestItem == nullptr) co_return;
    engine::GameObject* view = GetScreen()->Instantiate(*contestItem, OverTheList());
    view->SetActive(true);
    if (auto* item = view->GetComponent<ContestItemManager>()) {
        item->Show(*detail);
        item->CheckDraw(contestId);
    }
}

engine::Task TransactionElementManager::FetchDetail() {
    // Held to the end of the fill, and lowered however the request ends.
    auto busy = core::LoadingOverlay::Hold();
    auto detail = co_await api::call::GetTransactionDetail(userNumberId);
    if (!detail) {
        api::TellFailure(detail, [this] { StartTask(FetchDetail()); });
        co_return;
    }
    engine::GameObject* view = GetScreen()->Instantiate(*transactionItem, OverTheList());
    view->SetActive(true);
    if (auto* item = view->GetComponent<TransactionItemManager>()) {
        SetIndividualTransactionDetails(*item, *detail);
        item->CheckDraw(userNumberId);
    }
}

void TransactionElementManager::SetIndividualTransactionDetails(TransactionItemManager& item,
                                                                const api::IndividualDetail& detail) {
    ShowDate(item.dateText, item.timeText, Or(detail.gameDate));

    const std::string& category = Or(detail.gameCategory);
    // Category "0" is blind, "1" seen and "2" the joining bonus. Any other value, or none, hides
    // all three headers.
    Show(item.freeGameBlindHeader, category == "0");
    Show(item.freeGameSeenHeader, category == "1");
    Show(item.freeGameJoiningBonusHeader, category == "2");
    const std::string& gameType = Or(detail.gameType);
    // Both kinds are tested by name here, so an unknown or missing game type hides the rupee and
    // the coin parts alike. SetRow differs: there everything but "0" counts as cash.
    Show(item.rupeeSymbolAtAmount, gameType == "1");
    Show(item.realTransac, gameType == "1");
    Show(item.coinSymbolAtAmount, gameType == "0");
    Show(item.freeTransac, gameType == "0");

    item.refNo->text = Or(detail.refNumber);
    // The same coin value is shown twice, once through the table and once as it came: "200" gives
    // "100+2x" here and "200" in coinPlayedText.
    item.amountText->text = GetFormattedAmountValue(Or(detail.coinValue));
    item.coinPlayedText->text = Or(detail.coinValue);
    item.amountWonText->text = Or(detail.amountWon);

    // Only the exact text "true" counts as correct; a missing answer shows the wrong-answer text.
    // In that case the number and match fields below are left as the new view has them.
    const bool correct = Or(detail.isCorrectAnswer) == "true";
    Show(item.rightAnswerText, correct);
    Show(item.wrongAnswerText, !correct);
    if (correct) {
        // Position by position: B1 with B1, …, R1 with R1. Extra numbers beyond the six places are
        // a broken answer and are not drawn.
        for (std::size_t k = 0; k < detail.UserNo.size() && k < item.userNoList.size(); ++k) {
            item.userNoList[k]->text = Or(detail.UserNo[k]);
        }
        for (std::size_t k = 0; k < detail.WinningNo.size() && k < item.winningNoList.size(); ++k) {
            const std::string& winning = Or(detail.WinningNo[k]);
            item.winningNoList[k]->text = winning == "null" ? std::string{} : winning;
        }
        for (std::size_t k = 0; k < detail.UserNo.size() && k < item.matchImageList.size(); ++k) {
            // A place beyond the end of WinningNo is treated like "null" and gets the blank
            // sprite. With user numbers 7, 3, 9 and winning numbers 7, "null", the sprites are
            // match, blank, blank. The comparison is of text, so "07" does not match "7".
            const std::string winning = k < detail.WinningNo.size() ? Or(detail.WinningNo[k]) : "null";
            item.matchImageList[k]->sprite = winning == "null"                 ? item.blankSprite
                                             : Or(detail.UserNo[k]) == winning ? item.matchSprite
                                                                               : item.noMatchSprite;
        }
    }
}

// Looks the value up by its exact text, with no number parsing. "1000" gives "500+2x", while
// "300", "200.0" and empty text fall through to "00".
std::string TransactionElementManager::GetFormattedAmountValue(const std::string& coinVal) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> shown{{
        {"100", "100"},
        {"200", "100+2x"},
        {"500", "500"},
        {"1000", "500+2x"},
    }};
    for (const auto& [value, text] : shown) {
        if (coinVal == value) {
            return std::string(text);
        }
    }
    return "00";
}
