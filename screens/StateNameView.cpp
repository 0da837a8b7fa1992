/*
 * Shows the chosen state in the list row's wording, checked every frame, and hides the label while
 * nothing is chosen.
 */
#include "screens/StateNameView.h"

namespace screens {

void StateNameView::Update() {
    if (value == nullptr || shown == nullptr) return;
    const bool chosen = value->gameObject->ActiveSelf() && !value->text.empty();
    if (shown->gameObject->ActiveSelf() != chosen) shown->gameObject->SetActive(chosen);
    if (!chosen) return;
    engine::GameObject* row = rows != nullptr ? rows->Find(value->text) : nullptr;
    engine::Label* name = row != nullptr ? row->GetComponentInChildren<engine::Label>(true) : nullptr;
    // Without a row or a caption, the English name is shown.
    const std::string& text = name != nullptr && !name->text.empty() ? name->text : value->text;
    if (shown->text != text) shown->text = text;
}

}  // namespace screens
