#include <string>

#include "core/ErrorMessages.h"
#include "screens/AnimatorStateView.h"
#include "screens/Panels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;

// How long an error notice stays before it leaves by itself.
constexpr float kErrorNoticeSeconds = 3.0f;

void BuildLoading(GameObject* canvas) {
  GameObject* loading = FillNode(canvas, "loadingPanel");
  Paint(loading, theme::kDim, true);
  GameObject* card = Node(loading, "loadingCard", Box{0, 0, 640, 260});
  Paint(card, theme::kCard, true, "popup");
  GameObject* spinner = Node(card, "loadingSpinner", Box{0, 60, 90, 90});
  Paint(spinner, theme::kGold, false, "spinner");
  KeyLabel(card, "loadingText", Box{0, -55, 600, 100}, "^loading", theme::kHeadingFont, theme::kText);
  loading->SetActive(false);
}

void BuildErrorPopup(GameObject* canvas) {
  // A notice at the top of the screen; it does not catch the pointer, so it never blocks play.
  GameObject* popup = FillNode(canvas, "errorPopup");
  AnimatorStateView* view = AnimatorStateView::AddTo(popup, "PopUpIdle", "PopUpShown");
  view->autoHideSeconds = kErrorNoticeSeconds;
  GameObject* body = Node(popup, "errorPopupBody", Box{0, 700, 980, 230});
  Paint(body, theme::kToast, false, "popup");
  view->body = body;
  GameObject* messages = FillNode(body, "errorMessagesList");
  view->messages = messages;
  for (int i = 0; i < core::kErrorMessageCount; ++i) {
    engine::Label* message = KeyLabel(messages, "errorMessage" + std::to_string(i), Box{0, 0, 920, 200},
                                      std::string(core::kErrorMessageKeys[i]), theme::kBodyFont, theme::kText);
    message->gameObject->SetActive(false);
  }
  body->SetActive(false);
}

}  // namespace screens
