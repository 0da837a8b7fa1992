#pragma once

#include "api/records/ContestDetail.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "profile/DrawCheckView.h"

// The detail view of one duel, copied over the transactions list by a duel row: the variant, the
// stake on its wallet, the opponent, the three sets' numbers, the outcome and the check of its draw.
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
    // The contest's draw, checked here as an entry's is.
    engine::Label* drawCheckText = nullptr;
    engine::Button* drawDetailsButton = nullptr;
    engine::GameObject* drawProofView = nullptr;
    engine::Label* drawProofText = nullptr;
    engine::Button* drawProofCloseButton = nullptr;

    static const engine::FieldTable<ContestItemManager>& Fields();

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
    void Show(const api::ContestDetail& detail);
    // Fetches the contest's proof and checks it here; shows the verdict and keeps its steps.
    void CheckDraw(std::string contestId);

private:
    engine::Task Check(std::string contestId);
    DrawCheckView DrawCheck() const;
};
