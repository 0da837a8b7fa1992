#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/records/RowMap.h"
#include "api/records/TransactionRows.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
}  // namespace core
namespace i18n {
class I18N;
}  // namespace i18n

// The transactions list: a wallet's balance and winnings and its rows, newest first. Coins and
// Cash are the two wallets, each fetched when its tab is chosen. Rows are built only for the
// rows in view and reused as the list scrolls, so a long history scrolls as fast as a short one.
class MyTransactionsManager : public engine::Behaviour {
public:
    // The rows live with the wallet call, below this room; this is their name on the screen.
    static inline api::RowMap& transactionsDict = api::TransactionRows::transactionsDict;
    static inline MyTransactionsManager* instance = nullptr;

    core::QuickData* data = nullptr;
    i18n::I18N* languageManager = nullptr;

    engine::GameObject* transactionContent = nullptr;
    engine::GameObject* transactionTemplate = nullptr;
    engine::Label* coinBalance = nullptr;
    engine::Label* winningBalance = nullptr;
    engine::Toggle* coinsToggle = nullptr;
    engine::Toggle* cashToggle = nullptr;
    engine::GameObject* noRecordFoundObject = nullptr;
    std::string coinSprite = "coin";
    std::string cashSprite = "rupee";
    std::string debitSprite = "debit";
    std::string creditSprite = "credit";
    // The rows built, in the order they stand on screen: [0] is the top one in view.
    std::vector<engine::GameObject*> tempTransacElements;
    float rowSpacing = 14;

    static const engine::FieldTable<MyTransactionsManager>& Fields();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the rows of the last transactions answer under the tab of their wallet.
    void SetTransactionDetails();
    void ResetContentList();
    // Fetches the wallet's list (0 coins, 1 cash) and shows it.
    void ShowWallet(int wallet);
    // The list's rows in order and the one a built row shows (-1 for none).
    int RowCount() const { return static_cast<int>(keys.size()); }
    int ShownIndex(std::size_t built) const { return built < shown.size() ? shown[built] : -1; }
    engine::ScrollView* Scroll() const;
    // Puts the row `index` at the top of the view (as far as the list goes).
    void ScrollToRow(int index);

private:
    float Pitch() const;
    // Binds the built rows to the rows now in view; `force` refills them all.
    void Recycle(bool force);
    void ScrollBy(float rows);
    engine::Task FetchWallet(int wallet);

    std::vector<int> keys;   // the answer's row keys, in list order
    std::vector<int> shown;  // per built row, the key index it shows
    float lastOffset = -1;
    engine::TaskHandle fetch;
};
