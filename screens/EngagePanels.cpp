#include "engage/QuickPingPong.h"
#include "engine/ui/FontMaterials.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "screens/AnimatorStateView.h"
#include "screens/GameRooms.h"
#include "screens/Require.h"
#include "screens/Widgets.h"

namespace screens {

using engine::GameObject;

GameObject* BuildOfferSplash(GameObject* canvas, const core::QuickData&) {
    // The animator's "On" and "Off" decide whether the body is shown; it starts hidden.
    GameObject* panel = FillNode(canvas, "offerSplashPanel");
    AnimatorStateView* view = AnimatorStateView::AddTo(panel, "SplashIdle", "SplashShown");
    GameObject* body = FillNode(panel, "offerSplashBody");
    view->body = body;
    Paint(body, theme::kDim, true);

    GameObject* frame = Node(body, "offerSplashFrame", Box{0, 0, 940, 1500});
    Paint(frame, theme::kCard, true, "rounded");
    // The sprite sits under the picture: it shows through while the picture has no pixels.
    GameObject* sprite = Node(frame, "splashImage", Box{0, 0, 900, 1460});
    Paint(sprite, theme::kCardRaised, false, "offer_splash");
    // The whole picture is its "Play now": a tap anywhere on it but Close opens the game.
    sprite->AddComponent<engine::Button>();
    GameObject* picture = Node(frame, "splashPicture", Box{0, 0, 900, 1460});
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    MakeButton(frame, "closeButton", Box{390, 700, 130, 110}, "^close", ButtonStyle::Primary, 28);
    body->SetActive(false);
    return panel;
}

GameObject* BuildPushPermission(GameObject* canvas, const core::QuickData& data) {
    GameObject* panel = nullptr;
    // The card takes the contents, but the whole panel comes back through the last argument. The
    // panel is what must be returned, since it is the part parked at outPos and moved as one.
    GameObject* card = MakeDialogPanel(canvas, "pushPermissionPanel", data.outPos, Box{0, 0, 900, 560}, &panel);
    KeyLabel(card, "pushPermissionText", Box{0, 100, 820, 260}, "^push_permission_text", theme::kBodyFont,
             theme::kText);
    MakeButton(card, "pushPermissionLater", Box{-210, -170, 380, 130}, "^push_not_now", ButtonStyle::Secondary);
    MakeButton(card, "pushPermissionAllow", Box{210, -170, 380, 130}, "^push_allow");
    return panel;
}

const std::vector<std::string>& PulsingObjects() {
    static const std::vector<std::string> names = {"mainPlayButton"};
    return names;
}

const std::vector<std::string>& GlowingLabels() {
    static const std::vector<std::string> names = {"jackpot20AmountText", "jackpot100AmountText", "jackpot20Text",
                                                   "jackpot100Text"};
    return names;
}

void AddHighlightPulses(GameObject& root) {
    // Only inside the games: the sign-in form and home stay still, so that they cost nothing idle.
    for (const std::string& name : PulsingObjects())
        Require(&root, name, "QuickPingPong").AddComponent<QuickPingPong>();
    const auto material = engine::FontMaterials::Shared(kJackpotFontAsset);
    for (const std::string& name : GlowingLabels())
        RequireComponent<engine::Label>(&root, name, "jackpot glow")->material = material;
    GameObject* driver = root.CreateChild("jackpotGlowDriver");
    auto* glow = driver->AddComponent<QuickTextUnderlayPingPong>();
    glow->richFontAsset = kJackpotFontAsset;
}

}  // namespace screens
