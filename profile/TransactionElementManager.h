#pragma once

#include <map>
#include <optional>
#include <string>

#include "api/records/IndividualDetail.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class TransactionItemManager;

// One row of the transactions list; it also fetches and opens the detail of its game entry.
class TransactionElementManager : public engine::Behaviour {
public:
    using Row = std::map<std::string, std::optional<std::string>>;

    // Declared because the copy constructor below would otherwise suppress it.
    TransactionElementManager() = default;
    // Copies the pointers as they are; RemapReferences has to follow before the copy is filled.
    TransactionElementManager(const TransactionElementManager&) = default;
    VANDREL_CLONEABLE(TransactionElementManager)

    engine::Button* moreDetailsButton = nullptr;
    std::string userNumberId;
    // The duel's contest of the row, when it is a duel's.
    std::string contestId;
    std::string coinValueAmount;
    engine::Label* dateText = nullptr;
    engine::Label* timeText = nullptr;
    engine::Label* transactionAmountText = nullptr;
    engine::Label* transactionIdText = nullptr;
    engine::Label* referanceIdText = nullptr;
    engine::Image* gameTypeImage = nullptr;
    engine::Image* transactionTypeImage = nullptr;
    engine::GameObject* freeGameHeader = nullptr;
    engine::GameObject* freeGameBlindHeader = nullptr;
    engine::GameObject* freeGameSeenHeader = nullptr;
    engine::GameObject* freeGameJoiningBonusHeader = nullptr;
    engine::GameObject* freeGameOtherBonusHeader = nullptr;
    engine::GameObject* freeGameCashbackReceivedHeader = nullptr;
    engine::GameObject* realGameHeader = nullptr;
    engine::GameObject* aasPaasHeader = nullptr;
    engine::GameObject* byPaasHeader = nullptr;
    engine::GameObject* aasPaasCashTransacHeader = nullptr;
    engine::GameObject* byPaasCashTransacHeader = nullptr;
    engine::GameObject* coinsTransactionDetails = nullptr;
    engine::GameObject* cashTransactionDetails = nullptr;
    engine::GameObject* cashTransactionSymbol = nullptr;
    engine::GameObject* coinTransactionSymbol = nullptr;
    // The detail view's template; a copy is made per request.
    engine::GameObject* transactionItem = nullptr;
    // The duel detail view's template.
    engine::GameObject* contestItem = nullptr;

    static const engine::FieldTable<TransactionElementManager>& Fields();

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Fills the row from one row of the transactions answer.
    void SetRow(const Row& row);
    void OnMoreDetails();
    // Writes the item's labels without null checks, so they must be bound; its game objects may be
    // null. Number places beyond the item's lists are ignored.
    void SetIndividualTransactionDetails(TransactionItemManager& transactionItemManager,
                                         const api::IndividualDetail& individualDetail);
    // Gives "00" for a value it has no text for.
    static std::string GetFormattedAmountValue(const std::string& coinVal);

    // A positive decimal identifier: something the server can look up.
    static bool IsId(const std::string& text);

private:
    engine::Task FetchDetail();
    engine::Task FetchContestDetail();
    engine::GameObject* OverTheList() const;
    void ShowDate(engine::Label* date, engine::Label* time, const std::string& text) const;
};
