#pragma once

#include <string>
#include <vector>

#include "api/ProofCheck.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "profile/DrawCheckView.h"

// The detail view of one game entry, copied over the transactions list by a row's detail request.
class TransactionItemManager : public engine::Behaviour {
public:
    TransactionItemManager() = default;
    // Memberwise copy: the lists are duplicated, but the pointers in them still name the source's
    // widgets until they are remapped.
    TransactionItemManager(const TransactionItemManager&) = default;
    VANDREL_CLONEABLE(TransactionItemManager)

    engine::Button* backButton = nullptr;
    // Sprites are held by name, so a copy owns its strings and they need no remapping.
    std::string matchSprite = "mark_match";
    std::string noMatchSprite = "mark_miss";
    std::string blankSprite = "ring";
    engine::GameObject* freeGameBlindHeader = nullptr;
    engine::GameObject* freeGameSeenHeader = nullptr;
    engine::GameObject* freeGameJoiningBonusHeader = nullptr;
    engine::Label* dateText = nullptr;
    engine::Label* timeText = nullptr;
    engine::Label* amountText = nullptr;
    engine::Label* refNo = nullptr;
    engine::Label* coinPlayedText = nullptr;
    engine::Label* amountWonText = nullptr;
    engine::GameObject* freeTransac = nullptr;
    engine::GameObject* realTransac = nullptr;
    engine::GameObject* rupeeSymbolAtAmount = nullptr;
    engine::GameObject* coinSymbolAtAmount = nullptr;
    engine::GameObject* rightAnswerText = nullptr;
    engine::GameObject* wrongAnswerText = nullptr;
    // Six each, B1 … B5, R1.
    std::vector<engine::Label*> userNoList;
    std::vector<engine::Label*> winningNoList;
    std::vector<engine::Image*> matchImageList;

    // The draw's check: a "Verified" mark only once this client has derived the numbers itself.
    engine::Label* drawCheckText = nullptr;
    engine::Button* drawDetailsButton = nullptr;
    engine::GameObject* drawProofView = nullptr;
    engine::Label* drawProofText = nullptr;
    engine::Button* drawProofCloseButton = nullptr;

    static const engine::FieldTable<TransactionItemManager>& Fields();

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
    // Fetches the entry's proof and checks it here; shows the verdict and keeps its steps.
    void CheckDraw(std::string userNumberId);
    // Shows the verdict of a check (what CheckDraw shows once the proof has come).
    void ShowVerdict(const api::ProofVerdict& verdict);

private:
    engine::Task Check(std::string userNumberId);
    DrawCheckView DrawCheck() const;
};
