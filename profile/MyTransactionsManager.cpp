/*
 * Fetches one wallet's transactions and shows them in a scrolling list with a small set of reused
 * rows. A tab change goes through ShowWallet() to FetchWallet(), whose answer
 * SetTransactionDetails() reads from static records. That rebuilds keys, sizes the content for the
 * whole list and has Recycle() bind the rows in view. Scrolling by wheel, drag or key ends in
 * Recycle() as well. tempTransacElements and shown run in parallel, so they have to grow, shrink
 * and be cleared together.
 */
#include "profile/MyTransactionsManager.h"

#include <algorithm>
#include <cmath>

#include "api/Calls.h"
#include "api/records/GetMyTransactions.h"
#include "core/Amounts.h"
#include "core/LoadingOverlay.h"
#include "core/QuickData.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/PreferenceStore.h"
#include "profile/TransactionElementManager.h"

const engine::FieldTable<MyTransactionsManager>& MyTransactionsManager::Fields() {
    static const engine::FieldTable<MyTransactionsManager> table =
        engine::FieldTable<MyTransactionsManager>()
            .Field("transactionContent", &MyTransactionsManager::transactionContent)
            .Ref("transactionTemplate", &MyTransactionsManager::transactionTemplate)
            .Field("coinBalance", &MyTransactionsManager::coinBalance)
            .Field("winningBalance", &MyTransactionsManager::winningBalance)
            .Field("coinsToggle", &MyTransactionsManager::coinsToggle)
            .Field("cashToggle", &MyTransactionsManager::cashToggle)
            .Field("noRecordFoundObject", &MyTransactionsManager::noRecordFoundObject)
            .List("tempTransacElements", &MyTransactionsManager::tempTransacElements);
    return table;
}

void MyTransactionsManager::Awake() { instance = this; }

void MyTransactionsManager::Start() {
    // A tab change may report the tab switched off as well; just the one switched on fetches.
    coinsToggle->onValueChanged += [this](bool on) {
        if (on) ShowWallet(0);
    };
    cashToggle->onValueChanged += [this](bool on) {
        if (on) ShowWallet(1);
    };
    if (engine::ScrollView* scroll = Scroll()) {
        scroll->onValueChanged += [this](engine::Vec2) { Recycle(false); };
    }
}

void MyTransactionsManager::OnDestroy() {
    // A newer instance may have taken the pointer in Awake(), and must keep it.
    if (instance == this) {
        instance = nullptr;
    }
}

engine::ScrollView* MyTransactionsManager::Scroll() const {
    engine::GameObject* viewport = transactionContent ? transactionContent->Parent() : nullptr;
    return viewport ? viewport->GetComponent<engine::ScrollView>() : nullptr;
}

void MyTransactionsManager::Update() {
    // Keys move the list while it is on screen and no field is being typed in.
    const bool onScreen = gameObject->ActiveInHierarchy() &&
                          (data == nullptr || (gameObject->rect.anchoredPosition - data->inPos).Length() < 1);
    if (keys.empty() || !onScreen) return;
    if (engine::Input::GetKeyDown(engine::Key::Down)) ScrollBy(1);
    if (engine::Input::GetKeyDown(engine::Key::Up)) ScrollBy(-1);
    if (engine::Input::GetKeyDown(engine::Key::PageDown)) ScrollBy(4);
    if (engine::Input::GetKeyDown(engine::Key::PageUp)) ScrollBy(-4);
    if (engine::Input::GetKeyDown(engine::Key::Home)) ScrollToRow(0);
    // One past the last row is fine here, since ScrollToRow() clamps to the end of the list.
    if (engine::Input::GetKeyDown(engine::Key::End)) ScrollToRow(RowCount());
    // A drag or the wheel moves the content; rows follow whatever moved it.
    if (transactionContent != nullptr && transactionContent->rect.anchoredPosition.y != lastOffset) Recycle(false);
}

void MyTransactionsManager::ShowWallet(int wallet) {
    // The earlier fetch is stopped first, so a late answer for the other wallet cannot replace
    // this one.
    StopTask(fetch);
    fetch = StartTask(FetchWallet(wallet), "transactions of a wallet");
}

engine::Task MyTransactionsManager::FetchWallet(int wallet) {
    auto busy = core::LoadingOverlay::Hold();
    auto& prefs = *Services().prefs;
    auto list = co_await api::call::GetMyTransactions(prefs.GetString("userId"), wallet);
    busy.Release();
    if (!list) {
        api::TellFailure(list, [this, wallet] { ShowWallet(wallet); });
        // Nothing of the other wallet's stays under this tab.
        ResetContentList();
        keys.clear();
        coinBalance->text.clear();
        winningBalance->text.clear();
        noRecordFoundObject->SetActive(true);
        co_return;
    }
    // Set only once the answer is in, since SetTransactionDetails() picks the tab and titles by
    // it.
    api::GetMyTransactions::gameType = wallet;
    SetTransactionDetails();
}

void MyTransactionsManager::SetTransactionDetails() {
    const bool cash = api::GetMyTransactions::gameType == 1;
    // Without notifying, or an answer could call ShowWallet() and fetch again.
    coinsToggle->SetIsOnWithoutNotify(!cash);
    cashToggle->SetIsOnWithoutNotify(cash);
    if (engine::GameObject* title = gameObject->FindDescendant("coinBalanceTitle")) title->SetActive(!cash);
    if (engine::GameObject* title = gameObject->FindDescendant("cashBalanceTitle")) title->SetActive(cash);
    coinBalance->text = core::Grouped(api::GetMyTransactions::totalCoin.value_or(std::string{}));
    winningBalance->text = core::Grouped(api::GetMyTransactions::winning.value_or("0"));
    keys.clear();
    keys.reserve(transactionsDict.size());
    for (int i = 0; i < static_cast<int>(transactionsDict.size()); ++i) {
        // Keyed 0..n-1; a gap is a broken record, not a reason to stop.
        if (transactionsDict.count(i) != 0) keys.push_back(i);
    }
    noRecordFoundObject->SetActive(keys.empty());
    // Full height although few rows are built: a pitch of 100 and 30 rows give 3000, so the scroll
    // range fits the list.
    transactionContent->rect.sizeDelta.y = Pitch() * static_cast<float>(keys.size());
    if (engine::ScrollView* scroll = Scroll()) scroll->SetNormalizedPositionWithoutNotify({0, 1});
    // Forced, because row 0 may now hold another record though its index is the same.
    Recycle(true);
}

float MyTransactionsManager::Pitch() const { return transactionTemplate->rect.sizeDelta.y + rowSpacing; }

// Works out which rows the view covers and gives each built one an index. With a pitch of 100, a
// view of 450 and an offset of 250, first is 2 and six are built, for rows 2 to 7.
void MyTransactionsManager::Recycle(bool force) {
    if (transactionContent == nullptr) return;
    const float pitch = Pitch();
    engine::GameObject* viewport = transactionContent->Parent();
    const float height = viewport != nullptr ? viewport->rect.LocalSize().y : pitch * 5;
    // Pulled past the top the offset is negative, and counts as 0. lastOffset keeps the raw value,
    // because Update() compares it with the raw position.
    const float offset = std::max(0.0f, transactionContent->rect.anchoredPosition.y);
    lastOffset = transactionContent->rect.anchoredPosition.y;
    const int count = RowCount();
    // The inner max keeps the upper bound at 0 for an empty list, as clamp needs it not to be
    // below the lower one.
    const int first = std::clamp(static_cast<int>(std::floor(offset / pitch)), 0, std::max(0, count - 1));
    // One more than fits, for the row sliding in at the bottom.
    const int needed = std::min(count, static_cast<int>(std::ceil(height / pitch)) + 1);
    while (static_cast<int>(tempTransacElements.size()) < needed) {
        engine::GameObject* copy = GetScreen()->Instantiate(*transactionTemplate, transactionContent);
        tempTransacElements.push_back(copy);
        shown.push_back(-1);
    }
    // Rows beyond what a shorter list needs go: the list has as many rows as it shows.
    while (static_cast<int>(tempTransacElements.size()) > needed) {
        GetScreen()->Destroy(tempTransacElements.back());
        tempTransacElements.pop_back();
        shown.pop_back();
    }
    for (std::size_t k = 0; k < tempTransacElements.size(); ++k) {
        engine::GameObject* row = tempTransacElements[k];
        const int index = first + static_cast<int>(k);
        // At the end of a list of ten such rows the offset is 550 and first is 5, so the sixth
        // slot would be row 10, which does not exist, and is hidden.
        if (index >= count) {
            row->SetActive(false);
            shown[k] = -1;
            continue;
        }
        if (!force && shown[k] == index) continue;
        shown[k] = index;
        row->rect.anchoredPosition = engine::Vec2{0, -pitch * static_cast<float>(index)};
        if (auto* element = row->GetComponent<TransactionElementManager>()) {
            element->SetRow(transactionsDict[keys[static_cast<std::size_t>(index)]]);
        }
        row->SetActive(true);
    }
}

void MyTransactionsManager::ScrollBy(float rows) {
    engine::ScrollView* scroll = Scroll();
    if (scroll == nullptr) return;
    scroll->Drag(engine::Vec2{0, rows * Pitch()});
    Recycle(false);
}

void MyTransactionsManager::ScrollToRow(int index) {
    engine::ScrollView* scroll = Scroll();
    engine::GameObject* viewport = transactionContent ? transactionContent->Parent() : nullptr;
    if (scroll == nullptr || viewport == nullptr) return;
    const float range = transactionContent->rect.LocalSize().y - viewport->rect.LocalSize().y;
    // A list that fits its view has nothing to scroll, and a range of 0 would be divided by below.
    if (range <= 0) return;
    // The normalized position runs from 1 at the top to 0 at the end. Content of 1000 in a view of
    // 450 leaves a range of 550, so row 2 gives 1 - 200/550, about 0.64, and row 9 is held at the
    // end.
    const float offset = std::clamp(Pitch() * static_cast<float>(index), 0.0f, range);
    scroll->SetNormalizedPosition({0, 1 - offset / range});
    Recycle(false);
}

void MyTransactionsManager::ResetContentList() {
    for (engine::GameObject* row : tempTransacElements) {
        GetScreen()->Destroy(row);
    }
    tempTransacElements.clear();
    shown.clear();
    transactionContent->rect.sizeDelta.y = 0;
}
