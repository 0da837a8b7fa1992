#pragma once

#include "api/records/ContestDetail.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

// The detail view of one duel, copied over the transactions list by a duel row: the variant, the
// stake on its wallet, the opponent, the three sets' numbers and the outcome.
class ContestItemManager : public engine::Behaviour {
public:
    ContestItemManager() = default;
    ContestItemManager(const ContestItemManager&) = default;
    VANDREL_CLONEABLE(ContestItemManager)

    engine::Button* backButton = nullptr;
    engine::GameObject* aasPaasTitle = nullptr;
    engine::GameObject* byPaasTitle = nullptr;
    engine::Label* dateText = nullptr;
    engine::Label* stakeText = nullptr;
    engine::Label* opponentText = nullptr;
    engine::Label* setsText = nullptr;
    engine::Label* outcomeText = nullptr;
    engine::Label* refNo = nullptr;

    static const engine::FieldTable<ContestItemManager>& Fields();

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
    void Show(const api::ContestDetail& detail);
};
