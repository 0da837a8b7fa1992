/*
 * Turns a duel's record into the texts of its detail view and runs the check of its draw. Fields
 * names the widget pointers for binding and RemapReferences redirects them in a clone; both must
 * be settled before Start, Show or CheckDraw use them. Show fills its labels at once, while
 * CheckDraw starts a task that reports later through a DrawCheckView. The two write to different
 * widgets, so neither has to wait for the other.
 */
#include "profile/ContestItemManager.h"

#include <string>
#include <vector>

#include "api/PlayCalls.h"
#include "core/Theme.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/Dates.h"
#include "i18n/I18N.h"
#include "i18n/MoneyText.h"

namespace {

// Without a language instance the key itself is shown, so "^contest_lost" would appear as it
// stands.
std::string Localised(const std::string& key, const std::vector<std::string>& parameters = {}) {
    const i18n::I18N* language = i18n::I18N::instance();
    if (language == nullptr) return key;
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

// Absent, non-numeric and overflowing text all give 0. Since stoll stops at the first character
// that does not fit, "12.50" gives 12.
long long Number(const std::optional<std::string>& text) {
    if (!text) return 0;
    try {
        return std::stoll(*text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

const engine::FieldTable<ContestItemManager>& ContestItemManager::Fields() {
    using C = ContestItemManager;
    // Built on the first call and shared by later ones. A new widget pointer needs an entry here
    // and a line in RemapReferences.
    static const engine::FieldTable<C> table =
        engine::FieldTable<C>()
            .Field("backButton", &C::backButton, "contestBackButton")
            .Field("aasPaasTitle", &C::aasPaasTitle, "contestAasPaasTitle")
            .Field("byPaasTitle", &C::byPaasTitle, "contestByPaasTitle")
            .Field("dateText", &C::dateText, "contestDateText")
            .Field("stakeText", &C::stakeText, "contestStakeText")
            .Field("opponentText", &C::opponentText, "contestOpponentText")
            .Field("setsText", &C::setsText, "contestSetsText")
            .Field("outcomeText", &C::outcomeText, "contestOutcomeText")
            .Field("refNo", &C::refNo, "contestRefNo")
            .Field("drawCheckText", &C::drawCheckText, "contestDrawCheckText")
            .Field("drawDetailsButton", &C::drawDetailsButton, "contestDrawDetailsButton")
            .Field("drawProofView", &C::drawProofView, "contestDrawProofView")
            .Field("drawProofText", &C::drawProofText, "contestDrawProofText")
            .Field("drawProofCloseButton", &C::drawProofCloseButton, "contestDrawProofCloseButton");
    return table;
}

void ContestItemManager::Start() {
    backButton->onClick += [this] { GetScreen()->Destroy(gameObject); };
    DrawCheck().Wire();
}

// The checking state is set before the task starts, so the view shows it while the answers are on
// their way.
void ContestItemManager::CheckDraw(std::string contestId) {
    DrawCheck().Checking();
    StartTask(Check(std::move(contestId)));
}

// Takes the id by value so that the coroutine owns it across its suspensions; a reference could
// dangle by the time the second call uses it.
engine::Task ContestItemManager::Check(std::string contestId) {
    // The listing first: a day seen now is kept before any proof of it is read.
    co_await api::call::RememberCommitments();
    auto proof = co_await api::call::CheckContestDraw(contestId);
    // No proof to read is shown as unreachable, which is kept apart from a verdict on the draw.
    if (!proof) {
        DrawCheck().Unreachable();
        co_return;
    }
    DrawCheck().Show(*proof);
}

// Made afresh from the current pointers, so a clone's check works on the clone's own widgets. The
// order must match the members of DrawCheckView.
DrawCheckView ContestItemManager::DrawCheck() const {
    return {drawCheckText, drawDetailsButton, drawProofView, drawProofText, drawProofCloseButton};
}

// Copying a view copies its pointers, which still lead to the original's widgets. One left out
// here would make the clone write into the original.
void ContestItemManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(backButton);
    map.Remap(aasPaasTitle);
    map.Remap(byPaasTitle);
    map.Remap(dateText);
    map.Remap(stakeText);
    map.Remap(opponentText);
    map.Remap(setsText);
    map.Remap(outcomeText);
    map.Remap(refNo);
    map.Remap(drawCheckText);
    map.Remap(drawDetailsButton);
    map.Remap(drawProofView);
    map.Remap(drawProofText);
    map.Remap(drawProofCloseButton);
}

void ContestItemManager::Show(const api::ContestDetail& detail) {
    // An absent condition counts as not "1", so exactly one of the two titles is active.
    const bool byPaas = detail.condition == std::optional<std::string>("1");
    aasPaasTitle->SetActive(!byPaas);
    byPaasTitle->SetActive(byPaas);
    const int wallet = detail.gameType == std::optional<std::string>("1") ? 1 : 0;
    const std::string when = detail.gameDate.value_or(std::string{});
    // A date that cannot be parsed is shown as it came, and an absent one leaves the label blank.
    if (const auto parsed = Services().dates->Parse(when)) {
        dateText->text = Services().dates->ShortDate(*parsed) + "  " + Services().dates->ShortTime(*parsed);
    } else {
        dateText->text = when;
    }
    stakeText->text = Localised("^contest_stake", {i18n::MoneyText(Number(detail.coinValue), wallet)});
    opponentText->text = Localised("^contest_opponent", {detail.userName.value_or(std::string{})});
    std::string sets;
    // Sets are numbered from 1 and parted by line breaks, with "?" for a number that is missing.
    for (std::size_t i = 0; i < detail.sets.size(); ++i) {
        const auto& set = detail.sets[i];
        if (!sets.empty()) sets += "\n";
        sets += Localised(set.won ? "^contest_set_won" : "^contest_set_lost",
                          {std::to_string(i + 1), set.myUserNo.value_or("?"), set.otherUserNo.value_or("?"),
                           set.systemNo.value_or("?")});
    }
    setsText->text = sets.empty() ? Localised("^contest_no_sets") : sets;
    const long long won = Number(detail.amountWon);
    // A loss must not look like a win: the outcome takes the colour of what it says.
    const auto& palette = core::kTheme.color;
    // Completion is tested first because an unfinished duel also has no winnings and would
    // otherwise read as lost. Once it is completed, an absent or unreadable amount counts as 0 and
    // so as a loss.
    if (!detail.completed) {
        outcomeText->text = Localised("^contest_not_over");
        outcomeText->color = core::ToColor(palette.textPrimary);
    } else if (won > 0) {
        outcomeText->text = Localised("^contest_won", {i18n::MoneyText(won, wallet)});
        outcomeText->color = core::ToColor(palette.success);
    } else {
        outcomeText->text = Localised("^contest_lost");
        outcomeText->color = core::ToColor(palette.dangerLight);
    }
    refNo->text = detail.refNumber.value_or(std::string{});
}
