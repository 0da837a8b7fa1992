/*
 * Runs the detail view of one game entry: the back button destroys it, and a coroutine checks the
 * entry's draw. CheckDraw shows the waiting state and starts Check, which ends either in
 * ShowVerdict or, when no proof comes, in the unreachable state. Each of these states is shown
 * through a DrawCheckView put together on the spot from the five draw widgets. Fields binds the
 * widget members by name and RemapReferences redirects them in a copy, so a new widget member has
 * to be added to both.
 */
#include "profile/TransactionItemManager.h"

#include "api/PlayCalls.h"
#include "engine/Screen.h"

const engine::FieldTable<TransactionItemManager>& TransactionItemManager::Fields() {
    // Built once, on the first call, and shared by every instance. The three sprite names are not
    // in the table, so they keep the defaults from the header unless code sets them.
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

// backButton is used without a null check, so it must be bound before the view starts. The click
// destroys the whole object, this component included, so nothing may use the view after it.
void TransactionItemManager::Start() {
    // Its localised labels took the current language when the copy was enabled.
    backButton->onClick += [this] { GetScreen()->Destroy(gameObject); };
    DrawCheck().Wire();
}

void TransactionItemManager::CheckDraw(std::string userNumberId) {
    // The waiting state goes up before the task starts; in the other order it could paint over a
    // result that came at once.
    DrawCheck().Checking();
    StartTask(Check(std::move(userNumberId)));
}

// The identifier is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the caller's string is gone while this waits.
engine::Task TransactionItemManager::Check(std::string userNumberId) {
    // The listing first: a day seen now is kept before any proof of it is read.
    co_await api::call::RememberCommitments();
    auto proof = co_await api::call::CheckEntryDraw(userNumberId);
    // An empty result means there is nothing to judge, which is shown apart from a verdict that
    // went against the draw.
    if (!proof) {
        DrawCheck().Unreachable();
        co_return;
    }
    ShowVerdict(*proof);
}

void TransactionItemManager::ShowVerdict(const api::ProofVerdict& v) { DrawCheck().Show(v); }

// Made anew on each call from the current pointers, so after RemapReferences it works on the
// copy's own widgets.
DrawCheckView TransactionItemManager::DrawCheck() const {
    return {drawCheckText, drawDetailsButton, drawProofView, drawProofText, drawProofCloseButton};
}

// The defaulted copy constructor copies plain pointers, so a copy starts out aimed at the
// template's widgets. A member left out here would make the copy write into the template.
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
    // The vectors were copied with their old pointers inside, so their elements need redirecting
    // too.
    map.RemapAll(userNoList);
    map.RemapAll(winningNoList);
    map.RemapAll(matchImageList);
    map.Remap(drawCheckText);
    map.Remap(drawDetailsButton);
    map.Remap(drawProofView);
    map.Remap(drawProofText);
    map.Remap(drawProofCloseButton);
}
