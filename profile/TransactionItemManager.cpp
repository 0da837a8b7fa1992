#include "profile/TransactionItemManager.h"

#include <vector>

#include "api/PlayCalls.h"
#include "engine/Screen.h"
#include "i18n/I18N.h"

namespace {

constexpr engine::Color kMutedText{0.72f, 0.74f, 0.80f, 1};
constexpr engine::Color kVerifiedText{0.40f, 0.86f, 0.52f, 1};
constexpr engine::Color kFaultText{0.95f, 0.40f, 0.40f, 1};

std::string Localised(const std::string& key, std::vector<std::string> parameters = {}) {
    const i18n::I18N* language = i18n::I18N::instance();
    if (language == nullptr) return key;
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

}  // namespace

const engine::FieldTable<TransactionItemManager>& TransactionItemManager::Fields() {
    static const engine::FieldTable<TransactionItemManager> table =
        engine::FieldTable<TransactionItemManager>()
            .Field("backButton", &TransactionItemManager::backButton)
            .Field("freeGameBlindHeader", &TransactionItemManager::freeGameBlindHeader)
            .Field("freeGameSeenHeader", &TransactionItemManager::freeGameSeenHeader)
            .Field("freeGameJoiningBonusHeader", &TransactionItemManager::freeGameJoiningBonusHeader)
            .Field("dateText", &TransactionItemManager::dateText)
            .Field("timeText", &TransactionItemManager::timeText)
            .Field("amountText", &TransactionItemManager::amountText)
            .Field("refNo", &TransactionItemManager::refNo)
            .Field("coinPlayedText", &TransactionItemManager::coinPlayedText)
            .Field("amountWonText", &TransactionItemManager::amountWonText)
            .Field("freeTransac", &TransactionItemManager::freeTransac)
            .Field("realTransac", &TransactionItemManager::realTransac)
            .Field("rupeeSymbolAtAmount", &TransactionItemManager::rupeeSymbolAtAmount)
            .Field("coinSymbolAtAmount", &TransactionItemManager::coinSymbolAtAmount)
            .Field("rightAnswerText", &TransactionItemManager::rightAnswerText)
            .Field("wrongAnswerText", &TransactionItemManager::wrongAnswerText)
            .List("userNoList", &TransactionItemManager::userNoList, "userNoList")
            .List("winningNoList", &TransactionItemManager::winningNoList, "winningNoList")
            .List("matchImageList", &TransactionItemManager::matchImageList, "matchImageList")
            .Field("drawCheckText", &TransactionItemManager::drawCheckText)
            .Field("drawDetailsButton", &TransactionItemManager::drawDetailsButton)
            .Field("drawProofView", &TransactionItemManager::drawProofView)
            .Field("drawProofText", &TransactionItemManager::drawProofText)
            .Field("drawProofCloseButton", &TransactionItemManager::drawProofCloseButton);
    return table;
}

void TransactionItemManager::Start() {
    // Its localised labels took the current language when the copy was enabled.
    backButton->onClick += [this] { GetScreen()->Destroy(gameObject); };
    drawDetailsButton->onClick += [this] { drawProofView->SetActive(true); };
    drawProofCloseButton->onClick += [this] { drawProofView->SetActive(false); };
}

void TransactionItemManager::CheckDraw(std::string userNumberId) {
    drawCheckText->text = Localised("^draw_checking");
    drawCheckText->color = kMutedText;
    StartTask(Check(std::move(userNumberId)));
}

engine::Task TransactionItemManager::Check(std::string userNumberId) {
    auto proof = co_await api::call::CheckEntryDraw(userNumberId);
    if (!proof) {
        drawCheckText->text = Localised("^draw_check_failed");
        drawCheckText->color = kMutedText;
        co_return;
    }
    ShowVerdict(*proof);
}

void TransactionItemManager::ShowVerdict(const api::ProofVerdict& v) {
    // Green only for a check that passed here; a fault is red and names itself.
    switch (v.state) {
        case api::ProofVerdict::State::Verified:
            drawCheckText->text = Localised("^draw_verified");
            drawCheckText->color = kVerifiedText;
            break;
        case api::ProofVerdict::State::NotYet:
            drawCheckText->text = Localised("^draw_not_yet", {v.reason});
            drawCheckText->color = kMutedText;
            break;
        case api::ProofVerdict::State::NotVerified:
            drawCheckText->text = Localised("^draw_not_verified", {v.reason});
            drawCheckText->color = kFaultText;
            break;
    }
    std::string text;
    if (!v.commitment.empty()) text += Localised("^draw_proof_commitment", {v.commitment}) + "\n\n";
    if (!v.seed.empty()) text += Localised("^draw_proof_seed", {v.seed}) + "\n\n";
    text += Localised("^draw_proof_how") + "\n";
    for (const std::string& step : v.steps) text += "\n" + step;
    if (!v.reason.empty()) text += "\n\n" + drawCheckText->text;
    drawProofText->text = text;
    drawDetailsButton->gameObject->SetActive(true);
}

void TransactionItemManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(backButton);
    map.Remap(freeGameBlindHeader);
    map.Remap(freeGameSeenHeader);
    map.Remap(freeGameJoiningBonusHeader);
    map.Remap(dateText);
    map.Remap(timeText);
    map.Remap(amountText);
    map.Remap(refNo);
    map.Remap(coinPlayedText);
    map.Remap(amountWonText);
    map.Remap(freeTransac);
    map.Remap(realTransac);
    map.Remap(rupeeSymbolAtAmount);
    map.Remap(coinSymbolAtAmount);
    map.Remap(rightAnswerText);
    map.Remap(wrongAnswerText);
    map.RemapAll(userNoList);
    map.RemapAll(winningNoList);
    map.RemapAll(matchImageList);
    map.Remap(drawCheckText);
    map.Remap(drawDetailsButton);
    map.Remap(drawProofView);
    map.Remap(drawProofText);
    map.Remap(drawProofCloseButton);
}
