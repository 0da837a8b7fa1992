#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/records/RowMap.h"
#include "api/records/TransactionRows.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
}  // namespace core
namespace i18n {
class I18N;
}  // namespace i18n

// The transactions list: the coin balance and one row per row of the last transactions answer.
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
    std::vector<engine::GameObject*> tempTransacElements;
    float rowSpacing = 14;

    static const engine::FieldTable<MyTransactionsManager>& Fields();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetTransactionDetails();
    void ResetContentList();

private:
    void PlaceRow(engine::GameObject& row, std::size_t index);
};
