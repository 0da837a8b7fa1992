#pragma once

#include <string>
#include <vector>

#include "core/QuickData.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/ReviewService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "screens/Widgets.h"

class GameplayManager;
class GameplayDataManager;
class GameplaySetingManager;
class PrizeManager;
class HowToPlayManager;
class QuizManager;
class AasPaasGameplayManager;
class AasPaasGameplaySettingsManager;
class ProfileManager;
class PlayerChoicesManager;
class DPManager;
class WinnersManager;
class QuickPlayStoreReviewManager;
class OfferSplashManager;
class RealPaymentManager;
class QuickYoutubePlayerManager;
class QuickFirebaseMessaging;
namespace i18n {
class I18N;
}  // namespace i18n
namespace core {
class SoundManager;
}  // namespace core

// The game rooms' part of the main screen: the two game areas, the account menu and profile
// panels, the prize and winners panels and the offer splash, with their controllers.
//
// MainScreen calls the Build functions in drawing order, then AddGameRooms once every panel
// exists, then wires the shell's references (UIManager's fields) from the answer.
namespace screens {

// Under parent (the game area's entry 0, 1): the number-draw game and the duel.
engine::GameObject* BuildNumberDrawArea(engine::GameObject* parent, const core::QuickData& data);
engine::GameObject* BuildDuelArea(engine::GameObject* parent, const core::QuickData& data);
// Under the canvas, above the game area: they are opened from home as well.
engine::GameObject* BuildPrizePanel(engine::GameObject* canvas, const core::QuickData& data);
engine::GameObject* BuildProfilePanels(engine::Screen& screen, engine::GameObject* canvas, const core::QuickData& data);
engine::GameObject* BuildWinnersPanel(engine::Screen& screen, engine::GameObject* canvas, const core::QuickData& data);
// Above home, below the loading overlay and the error popup.
engine::GameObject* BuildOfferSplash(engine::GameObject* canvas, const core::QuickData& data);
// The font asset whose shared material makes every jackpot figure glow together.
inline constexpr const char* kJackpotFontAsset = "JackpotGlow";
// The objects that swell and the labels that glow to draw the eye, by name.
const std::vector<std::string>& PulsingObjects();
const std::vector<std::string>& GlowingLabels();
void AddHighlightPulses(engine::GameObject& root);
// The game's question about notifications, asked once; above the splash.
// "Play responsibly": its panel, the break's confirmation and the session reminder.
class PlayLimitsManager* BuildPlayPanels(engine::GameObject* canvas, const core::QuickData& data);
engine::GameObject* BuildPushPermission(engine::GameObject* canvas, const core::QuickData& data);

// The roots the Build functions answered.
struct GameRoomPanels {
    engine::GameObject* numberDrawArea = nullptr;
    engine::GameObject* duelArea = nullptr;
    engine::GameObject* prizePanel = nullptr;
    engine::GameObject* profilePanels = nullptr;
    engine::GameObject* winnersListPanel = nullptr;
    engine::GameObject* offerSplashPanel = nullptr;
    engine::GameObject* pushPermissionPanel = nullptr;
};

// What the shell hands over: its overlay and its own copies of the player's figures.
struct ShellObjects {
    engine::GameObject* loadingPanel = nullptr;
    engine::Label* playerNameText = nullptr;
    engine::Label* coinsAmountText = nullptr;
    engine::Label* prizeAmountText = nullptr;
    i18n::I18N* languageManager = nullptr;
    core::SoundManager* soundManager = nullptr;
    // Null: the platform's (ReviewPlatform: the fake the driver answers when headless).
    engine::ReviewService* reviewService = nullptr;
    std::string offerSplashImageURL;
    // The window's own picker and crop view instead of the platform's (the driver's fakes).
    bool desktopPlugins = false;
    std::string assetsDir;  // where the packaged web pages are
};

struct GameRooms {
    GameplayManager* gameplayManager = nullptr;
    GameplayDataManager* gameplayDataManager = nullptr;
    GameplaySetingManager* gameplaySetingManager = nullptr;
    PrizeManager* prizeManager = nullptr;
    HowToPlayManager* howToPlayManager = nullptr;
    QuizManager* quizManager = nullptr;
    AasPaasGameplayManager* aasPaasGameplayManager = nullptr;
    AasPaasGameplaySettingsManager* aasPaasGameplaySettingsManager = nullptr;
    ProfileManager* profileManager = nullptr;
    PlayerChoicesManager* playerChoicesManager = nullptr;
    DPManager* dpManager = nullptr;
    WinnersManager* winnersManager = nullptr;
    QuickPlayStoreReviewManager* playStoreReviewManager = nullptr;
    OfferSplashManager* offerSplashManager = nullptr;
    RealPaymentManager* realPaymentManager = nullptr;
    QuickYoutubePlayerManager* youtubePlayerManager = nullptr;
    QuickFirebaseMessaging* firebaseMessaging = nullptr;
};

// A "watch the video" button at `box` on a how-to-play panel, opening the pop-up player.
engine::Button* AddHowToVideoButton(engine::GameObject* panel, QuickYoutubePlayerManager& player, Box box);

// Adds the controllers to the built panels, binds their fields (throws naming what is missing)
// and registers their tables for the driver.
GameRooms AddGameRooms(engine::Screen& screen, core::QuickData& data, const GameRoomPanels& panels,
                       const ShellObjects& shell);

}  // namespace screens
