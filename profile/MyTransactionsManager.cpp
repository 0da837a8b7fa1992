#include "profile/MyTransactionsManager.h"

#include "api/records/GetMyTransactions.h"
#include "core/Amounts.h"
#include "engine/Screen.h"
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
    coinsToggle->onValueChanged += [this](bool on) {
        if (on) {
            SetTransactionDetails();
        }
    };
    cashToggle->onValueChanged += [this](bool on) {
        if (on) {
            // Cash transactions are not listed here.
            ResetContentList();
            noRecordFoundObject->SetActive(true);
        }
    };
}

void MyTransactionsManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void MyTransactionsManager::SetTransactionDetails() {
    // The rows are the Coins tab's: a list opened again after the Cash tab shows that tab chosen.
    cashToggle->SetIsOnWithoutNotify(false);
    coinsToggle->SetIsOnWithoutNotify(true);
    coinBalance->text = core::Grouped(api::GetMyTransactions::totalCoin.value_or(std::string{}));
    winningBalance->text = "0";
    ResetContentList();
    noRecordFoundObject->SetActive(false);
    const int count = static_cast<int>(transactionsDict.size());
    tempTransacElements.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto row = transactionsDict.find(i);
        if (row == transactionsDict.end()) {
            continue;  // keyed 0..n-1; a gap is a broken record, not a reason to stop
        }
        engine::GameObject* copy = GetScreen()->Instantiate(*transactionTemplate, transactionContent);
        copy->SetActive(true);
        PlaceRow(*copy, tempTransacElements.size());
        tempTransacElements.push_back(copy);
        if (auto* element = copy->GetComponent<TransactionElementManager>()) {
            element->SetRow(row->second);
        }
    }
}

void MyTransactionsManager::PlaceRow(engine::GameObject& row, std::size_t index) {
    // Rows stack downwards from the top of the list; the content grows to hold them.
    const float height = row.rect.sizeDelta.y + rowSpacing;
    row.rect.anchoredPosition = engine::Vec2{0, -height * static_cast<float>(index)};
    transactionContent->rect.sizeDelta.y = height * static_cast<float>(index + 1);
}

void MyTransactionsManager::ResetContentList() {
    for (engine::GameObject* row : tempTransacElements) {
        GetScreen()->Destroy(row);
    }
    tempTransacElements.clear();
    transactionContent->rect.sizeDelta.y = 0;
}
