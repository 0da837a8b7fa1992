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

void BuildServerTrouble(GameObject* canvas) {
    // Over every panel and under the spinner: a retry shows its spinner over the card.
    GameObject* panel = FillNode(canvas, "serverTroublePanel");
    Paint(panel, theme::kDim, true);
    GameObject* card = Node(panel, "serverTroubleCard", Box{0, 0, 940, 700});
    Paint(card, theme::kCard, true, "popup");
    KeyLabel(card, "serverTroubleTitle", Box{0, 230, 860, 150}, "^trouble_title", theme::kHeadingFont, theme::kText);
    GameObject* causes = Node(card, "serverTroubleCauses", Box{0, 40, 860, 230});
    for (core::ErrorMessage cause :
         {core::ErrorMessage::NoNetwork, core::ErrorMessage::ServerDown, core::ErrorMessage::ServerError}) {
        const int index = static_cast<int>(cause);
        KeyLabel(causes, "serverTroubleCause" + std::to_string(index), Box{0, 0, 860, 230},
                 std::string(core::ErrorMessageKey(cause)), theme::kBodyFont, theme::kText)
            ->gameObject->SetActive(false);
    }
    MakeButton(card, "serverTroubleRetryButton", Box{-220, -220, 380, 130}, "^retry");
    MakeButton(card, "serverTroubleCloseButton", Box{220, -220, 380, 130}, "^close", ButtonStyle::Secondary);
    panel->SetActive(false);
}

void BuildServerSetup(GameObject* canvas) {
    // A first start whose settings name no real game server asks for one before anything else.
    GameObject* panel = FillNode(canvas, "serverSetupPanel");
    Paint(panel, theme::kPage, true);
    GameObject* card = Node(panel, "serverSetupCard", Box{0, 60, 980, 1200});
    Paint(card, theme::kCard, true, "popup");
    KeyLabel(card, "serverSetupTitle", Box{0, 480, 900, 130}, "^server_setup_title", theme::kTitleFont, theme::kText);
    KeyLabel(card, "serverSetupText", Box{0, 250, 900, 330}, "^server_setup_text", theme::kBodyFont, theme::kText);
    MakeInput(card, "serverAddressField", Box{0, 20, 900, 130}, "^server_setup_placeholder", 200);
    ValueLabel(card, "serverSetupProblem", Box{0, -110, 900, 120}, "", theme::kSmallFont, theme::kGold);
    KeyLabel(card, "serverSetupFile", Box{0, -285, 900, 200}, "^server_setup_file", theme::kSmallFont, theme::kText);
    MakeButton(card, "serverSetupSaveButton", Box{0, -465, 560, 130}, "^server_setup_connect")->isDefault = true;
    GameObject* languages = Node(panel, "serverSetupLanguages", Box{0, -720, 880, 110});
    MakeButton(languages, "serverSetupEnButton", Box{-222, 0, 420, 110}, "^lang_en", ButtonStyle::Quiet);
    MakeButton(languages, "serverSetupHiButton", Box{222, 0, 420, 110}, "^lang_hi", ButtonStyle::Quiet);
    panel->SetActive(false);
}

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
