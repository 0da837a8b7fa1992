/*
 * Shows the result of the draw check: a coloured one-line verdict and a longer proof text that a
 * button opens. Checking() is the waiting state, which Show() or Unreachable() then replaces. The
 * texts are language keys starting with '^', looked up in I18N; without a language the key or the
 * English line is shown instead.
 */
#include "profile/DrawCheckView.h"

#include <string>
#include <vector>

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

// A line of the check in the player's language; its key parameters too.
std::string Line(const api::ProofLine& line) {
    if (i18n::I18N::instance() == nullptr) return line.English();
    std::vector<std::string> parameters;
    // A parameter starting with '^' is itself a key and is translated first; one such as "42" goes
    // in as it is.
    for (const std::string& p : line.params) parameters.push_back(p.starts_with('^') ? Localised(p) : p);
    return Localised(line.key, std::move(parameters));
}

}  // namespace

void DrawCheckView::Wire() const {
    // By value: the view is a short-lived copy of the controller's fields.
    detailsButton->onClick += [proof = proofView] { proof->SetActive(true); };
    closeButton->onClick += [proof = proofView] { proof->SetActive(false); };
}

void DrawCheckView::Checking() const {
    checkText->text = Localised("^draw_checking");
    checkText->color = kMutedText;
    detailsButton->gameObject->SetActive(false);
}

// Leaves the details button as it was, hidden if Checking() ran before, as there is no new proof
// to open.
void DrawCheckView::Unreachable() const {
    checkText->text = Localised("^draw_check_failed");
    checkText->color = kMutedText;
}

void DrawCheckView::Show(const api::ProofVerdict& v) const {
    // A fault is red and names itself; a seed still secret is only muted.
    switch (v.state) {
        case api::ProofVerdict::State::Verified:
            checkText->text = Localised("^draw_verified");
            checkText->color = kVerifiedText;
            break;
        case api::ProofVerdict::State::NotYet:
            checkText->text = Localised("^draw_not_yet", {Line(v.reasonLine)});
            checkText->color = kMutedText;
            break;
        case api::ProofVerdict::State::NotVerified:
            checkText->text = Localised("^draw_not_verified", {Line(v.reasonLine)});
            checkText->color = kFaultText;
            break;
    }
    // Built from empty on every call, so nothing of an earlier draw stays. An empty commitment or
    // seed leaves out its whole paragraph.
    std::string text;
    if (!v.commitment.empty()) text += Localised("^draw_proof_commitment", {v.commitment}) + "\n\n";
    if (!v.seed.empty()) text += Localised("^draw_proof_seed", {v.seed}) + "\n\n";
    text += Localised("^draw_proof_how") + "\n";
    for (const api::ProofLine& step : v.stepLines) text += "\n" + Line(step);
    // The proof ends on the verdict when there is a reason, so checkText must be set before this.
    if (!v.reason.empty()) text += "\n\n" + checkText->text;
    proofText->text = text;
    detailsButton->gameObject->SetActive(true);
}
