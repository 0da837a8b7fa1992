#include <string>

#include "core/ErrorMessages.h"
#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "screens/AnimatorStateView.h"
#include "screens/Panels.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;

// How long an error notice stays before it leaves by itself.
constexpr float kErrorNoticeSeconds = 3.0f;
// Where the notice stands: at the top, or at the bottom when a field is shown under the top.
constexpr float kPopupTop = 680;
constexpr float kPopupBottom = -790;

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
    // Tall enough to hide the panel titles under it whole, Devanagari marks included.
    GameObject* body = Node(popup, "errorPopupBody", Box{0, kPopupTop, 980, 290});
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

    // A notice looks unlike an error, and the popup moves to the bottom rather than cover a field
    // shown at the top (the field the message is about, on the details form).
    auto* image = body->GetComponent<engine::Image>();
    view->onMessageShown = [body, image](int message) {
        if (message < 0) return;
        if (image != nullptr)
            image->color =
                core::IsNotice(static_cast<core::ErrorMessage>(message)) ? theme::kNoticeToast : theme::kToast;
        body->rect.anchoredPosition = engine::Vec2{0, kPopupTop};
        engine::EventSystem* events = engine::EventSystem::Current();
        engine::Engine* engine = engine::Engine::Current();
        if (events == nullptr || engine == nullptr) return;
        const engine::Rect notice = body->rect.ScreenRect();
        for (engine::PointerHandler* h : events->FocusOrder(engine->MainScreen())) {
            const engine::Rect field = h->gameObject->rect.ScreenRect();
            const bool overlaps = field.min.x < notice.max.x && notice.min.x < field.max.x &&
                                  field.min.y < notice.max.y && notice.min.y < field.max.y;
            if (dynamic_cast<engine::InputField*>(h) != nullptr && overlaps) {
                body->rect.anchoredPosition = engine::Vec2{0, kPopupBottom};
                return;
            }
        }
    };
}

}  // namespace screens
