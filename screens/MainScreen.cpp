/*
 * Assembles the main screen: the language manager first, then the sound, then the panels in
 * drawing order, and last the controllers, whose fields are bound from the finished tree. The
 * roots answered by the room builders go to AddGameRooms together with the shell's own labels, and
 * the controllers it answers are copied into UIManager. The settings record is passed around by
 * reference and pointer, never copied, so it must outlive the screen. MainScreenBuilder wraps the
 * whole build in a callable.
 */
#include "screens/MainScreen.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/Constraints.h"
#include "core/QuickUtil.h"
#include "core/SoundManager.h"
#include "duel/AasPaasGameplayManager.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/SoundOnClick.h"
#include "i18n/I18N.h"
#include "numberdraw/GameplayManager.h"
#include "profile/PlayLimitsManager.h"
#include "profile/ProfileManager.h"
#include "screens/GameRooms.h"
#include "screens/Panels.h"
#include "screens/Require.h"
#include "screens/Widgets.h"
#include "shell/UIManager.h"

namespace screens {

using engine::GameObject;

namespace {

constexpr const char* kOfferPicturePath = "/admin/pic/offer.png";
// Fallback lengths, used for clips the sound table gives no length for.
constexpr float kMusicSeconds = 96;
constexpr float kEffectSeconds = 0.6f;

// Searches the tree under root by name, so it works only after the panel holding the label has
// been built.
engine::Label* LabelAt(GameObject& root, const char* name) {
    return RequireComponent<engine::Label>(&root, name, "main screen");
}

// Clip lengths from the sound folder's table ("name<TAB>seconds"); a missing table or line
// leaves the default length, so a one-shot still removes itself.
std::map<std::string, float> ClipLengths(const std::filesystem::path& assetsDir) {
    std::map<std::string, float> lengths;
    std::ifstream in(assetsDir / "sounds" / "sounds.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        try {
            // The right side is evaluated first, so when stof throws, no entry is created and the
            // default still applies. stof ignores whatever follows the number, and a repeated name
            // keeps its last length.
            lengths[line.substr(0, tab)] = std::stof(line.substr(tab + 1));
        } catch (const std::exception&) {
            // The heading line and anything malformed.
        }
    }
    return lengths;
}

// The music, the effect templates (kept off the tree, copied to play) and the click sound.
core::SoundManager* BuildSound(engine::Screen& screen, core::QuickData& data, const std::filesystem::path& assetsDir) {
    const auto lengths = ClipLengths(assetsDir);
    const auto length = [&lengths](const std::string& name, float fallback) {
        const auto it = lengths.find(name);
        return it == lengths.end() ? fallback : it->second;
    };
    GameObject& root = screen.Root();
    GameObject* object = root.CreateChild("SoundManager");
    auto* util = object->AddComponent<core::QuickUtil>();
    util->data = &data;
    auto* sound = object->AddComponent<core::SoundManager>();
    GameObject* music = object->CreateChild("gameMusicAS");
    sound->gameMusicAS =
        core::SoundManager::MakeMusicSource(*music, engine::AudioClip{"gameMusic", length("gameMusic", kMusicSeconds)});
    // Template(name) answers a pointer to the manager's slot for that name, and it is written
    // through unchecked, so each listed name needs a slot.
    for (std::string_view name : core::SoundManager::kTemplateNames) {
        GameObject* templ = screen.CreateTemplate(std::string(name));
        core::SoundManager::MakeSoundTemplate(
            *templ, engine::AudioClip{std::string(name), length(std::string(name), kEffectSeconds)});
        *sound->Template(name) = templ;
    }
    // Stays after the loop: the pointer is copied at this moment, and the loop is what puts the
    // templates in place.
    root.AddComponent<engine::SoundOnClick>()->soundObject = sound->commonClickSound;
    return sound;
}

}  // namespace

void BuildMainScreen(engine::Screen& screen, engine::Services&, const MainScreenSettings& settings) {
    // Checked before anything is created, so a missing record leaves the tree untouched.
    if (settings.data == nullptr) throw std::runtime_error("main screen: no settings record");
    core::QuickData& data = *settings.data;
    GameObject& root = screen.Root();

    // The language manager comes first: every localised label asks it when it wakes.
    GameObject* languageObject = root.CreateChild("I18N");
    auto* language = languageObject->AddComponent<i18n::I18N>();
    // A language file given in the settings wins. With none given and an assetsDir of "assets",
    // the path becomes assets/lang/strings.tsv.
    language->_languageFile =
        (settings.languageFile.empty() ? settings.assetsDir / "lang" / "strings.tsv" : settings.languageFile).string();

    core::SoundManager* sound = BuildSound(screen, data, settings.assetsDir);

    // Drawing order: later panels cover earlier ones.
    BuildSplash(&root);
    BuildSignIn(&root, data);
    BuildOtp(&root, data);
    BuildUserDetails(&root, data);
    BuildHome(&root, data);
    GameObject* games = BuildGameArea(&root, data);
    GameRoomPanels rooms;
    // The index must match the order in which BuildGameArea creates the areas: 0 for the number
    // draw, 1 for the duel.
    rooms.numberDrawArea = BuildNumberDrawArea(games->GetChild(0), data);
    rooms.duelArea = BuildDuelArea(games->GetChild(1), data);
    BuildAccount(&root, data);
    rooms.prizePanel = BuildPrizePanel(&root, data);
    rooms.profilePanels = BuildProfilePanels(screen, &root, data);
    rooms.winnersListPanel = BuildWinnersPanel(screen, &root, data);
    BuildBonusAndQuit(&root, data);
    PlayLimitsManager* playLimits = BuildPlayPanels(&root, data);
    rooms.offerSplashPanel = BuildOfferSplash(&root, data);
    rooms.pushPermissionPanel = BuildPushPermission(&root, data);
    BuildServerTrouble(&root);
    BuildServerSetup(&root);
    BuildLoading(&root);
    BuildErrorPopup(&root);

    GameObject* controllers = root.CreateChild("UIManager");
    auto* ui = controllers->AddComponent<UIManager>();
    // Fills the manager's fields from the tree, so the panels must exist by now. The loadingPanel
    // read just below comes from this call.
    UIManager::Fields().Bind(*ui, root, "UIManager");

    ShellObjects shell;
    shell.loadingPanel = ui->loadingPanel;
    shell.playerNameText = LabelAt(root, "homePlayerNameText");
    shell.coinsAmountText = LabelAt(root, "homeCoinsAmountText");
    shell.prizeAmountText = LabelAt(root, "homePrizeAmountText");
    shell.languageManager = language;
    shell.soundManager = sound;
    shell.reviewService = settings.reviewService;
    shell.desktopPlugins = settings.desktopPlugins;
    shell.offerSplashImageURL = core::Constraints::serviceBaseURL + kOfferPicturePath;
    // Resolved against the working directory at build time, so a later change of directory does
    // not affect it.
    shell.assetsDir = std::filesystem::absolute(settings.assetsDir).string();
    GameRooms controllersOfRooms = AddGameRooms(screen, data, rooms, shell);
    AddHighlightPulses(root);

    ui->data = &data;
    ui->languageManager = language;
    // The answer's fields default to null, so a controller that was not made arrives here as null.
    ui->gameplayManager = controllersOfRooms.gameplayManager;
    ui->gameplaySetingManager = controllersOfRooms.gameplaySetingManager;
    ui->aasPaasGameplayManager = controllersOfRooms.aasPaasGameplayManager;
    ui->profileManager = controllersOfRooms.profileManager;
    ui->quizManager = controllersOfRooms.quizManager;
    ui->prizeManager = controllersOfRooms.prizeManager;
    ui->dpManager = controllersOfRooms.dpManager;
    ui->winnersManager = controllersOfRooms.winnersManager;
    ui->playStoreReviewManager = controllersOfRooms.playStoreReviewManager;
    ui->offerSplashManager = controllersOfRooms.offerSplashManager;
    ui->soundManager = sound;
    // Bound against the whole root, not just its own panels, once the tree is complete.
    PlayLimitsManager::Fields().Bind(*playLimits, root, "PlayLimitsManager");
    playLimits->data = &data;
    ui->playLimitsManager = playLimits;
    screen.Fields().Register("PlayLimitsManager", *playLimits, PlayLimitsManager::Fields());
    // The number-draw game has its own Home (a reload); the duel's way back is the shell's.
    if (controllersOfRooms.aasPaasGameplayManager != nullptr) {
        // The callback holds a bare pointer, so the UIManager must still exist whenever the duel
        // calls it.
        controllersOfRooms.aasPaasGameplayManager->onLeave = [ui] { ui->OnGameAreaHome(); };
    }
    // The duel's add-coins button answers as the shell's does.
    RequireComponent<engine::Button>(&root, "duelAddCoinsButton", "UIManager.OnAddCoins")->onClick +=
        [ui] { ui->OnAddCoins(); };
    screen.Fields().Register("UIManager", *ui, UIManager::Fields());
}

// The settings are moved into the closure, which only reads them, so the builder can run more than
// once with the same values. The data record is held by pointer and shared between those runs.
engine::ScreenBuilder MainScreenBuilder(MainScreenSettings settings) {
    return [settings = std::move(settings)](engine::Screen& screen, engine::Services& services) {
        BuildMainScreen(screen, services, settings);
    };
}

}  // namespace screens
