/*
 * Builds the working half of the game screens: it attaches managers to panels that already exist
 * and ties them together. AddGameRooms goes area by area, adding a component, binding its fields
 * to a panel tree, then setting by hand the links that cross from one tree to another. Since
 * managers hold each other's addresses, one has to exist before the next can point to it. AddQuiz
 * and ConnectQuiz do the quiz's part of this, and RoundPicture draws the placeholder pictures.
 * When the wiring is complete, field tables are registered with the screen and the manager
 * pointers are returned together.
 */
#include "screens/GameRooms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Constraints.h"
#include "core/SoundManager.h"
#include "duel/AasPaasGameplayManager.h"
#include "duel/AasPaasGameplaySettingsManager.h"
#include "duel/AasPaasHowToPlayManager.h"
#include "engage/OfferSplashManager.h"
#include "engage/QuickFirebaseMessaging.h"
#include "engage/QuickPlayStoreReviewManager.h"
#include "engage/QuickYoutubePlayerManager.h"
#include "engine/services/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/HowToPlayManager.h"
#include "numberdraw/PrizeManager.h"
#include "profile/CropView.h"
#include "profile/DPManager.h"
#include "profile/MyTransactionsManager.h"
#include "profile/PictureFolderPicker.h"
#include "profile/PlayerChoicesManager.h"
#include "profile/ProfileManager.h"
#include "profile/QuickPictureCropper.h"
#include "profile/RealPaymentManager.h"
#include "profile/WinnerItemManager.h"
#include "profile/WinnersManager.h"
#include "quiz/QuizManager.h"
#include "screens/DuelPanels.h"
#include "screens/NumberDrawPanels.h"
#include "screens/Require.h"
#include "screens/Theme.h"

namespace screens {

using engine::GameObject;

namespace {

// The built-in question bank the quiz falls back on when the server has none: questions of the
// game server's own bank, under its identifiers, so a quiz played on them is judged like any other.
struct BankQuestion {
    // Kept as text, because AddQuiz passes it unchanged into questionIdsList.
    const char* id;
    const char* question;
    // Every row has to fill all three places: a shorter row would still compile, but would leave a
    // null pointer for AddQuiz to hand on as text.
    const char* options[3];
    // Zero-based index into options, so 0 to 2. It has to be changed together with the order of
    // the options.
    int correct;
};

// Row order matters, since a row's position becomes its index in the quiz's lists. The second row,
// for example, lands at index 1 with correct = 1, which picks "Peacock" from its options.
constexpr BankQuestion kQuestionBank[] = {
    {"3", "Which is the national animal of India?", {"Tiger", "Lion", "Elephant"}, 0},
    {"9", "Which bird is the national bird of India?", {"Sparrow", "Peacock", "Parrot"}, 1},
    {"22", "How many sides does a triangle have?", {"Four", "Five", "Three"}, 2},
    {"5", "Which river is the longest in India?", {"Ganga", "Yamuna", "Narmada"}, 0},
    {"15", "Which fruit is called the king of fruits?", {"Banana", "Mango", "Apple"}, 1},
    {"2", "How many days are there in a week?", {"Five", "Six", "Seven"}, 2},
};

// A plain picture: a head and shoulders on a disc, shown where a player has no picture of their
// own. The window rounds every profile picture itself; the disc keeps a margin inside the square.
std::shared_ptr<engine::Texture> RoundPicture(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each call draws into a new texture, so callers never share pixels even when they ask for the
    // same colours.
    auto texture = std::make_shared<engine::Texture>();
    texture->width = size;
    texture->height = size;
    // Four bytes per pixel, all zero at first, so whatever the loop skips stays fully transparent.
    // A size of 128 gives 128 * 128 * 4 = 65536 bytes.
    texture->rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const float centre = static_cast<float>(size) / 2.0f;
    // The 2 taken off is the margin that keeps the soft edge inside the square. Size 128 gives
    // centre 64 and radius 62, so the edge fades out at 62.5.
    const float radius = static_cast<float>(size) / 2.0f - 2.0f;
    // Coverage of a shape whose signed distance is d: a one-pixel soft edge.
    const auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The added half measures from the middle of the pixel, which makes the picture
            // symmetric: at size 128, columns 0 and 127 give -63.5 and 63.5.
            const float px = static_cast<float>(x) + 0.5f - centre;
            const float py = static_cast<float>(y) + 0.5f - centre;
            const float disc = cover(std::sqrt(px * px + py * py) - radius);
            // Outside the disc nothing is written. The corner pixel of a 128 picture lies about
            // 89.8 from the centre, well past 62.5, and keeps its zero alpha.
            if (disc <= 0.0f) continue;
            // The head is a circle moved towards row 0 by 0.22 of the radius. For radius 62 its
            // centre is at py = -13.64 and its own radius is 18.6, so it ends near py = 4.96.
            const float hy = py + radius * 0.22f;
            const float head = cover(std::sqrt(px * px + hy * hy) - radius * 0.3f);
            // The shoulders are the near edge of a larger circle centred close to the disc's rim.
            // For radius 62 the centre is at py = 58.9 and the radius is 38.44, so they begin near
            // py = 20.46. Between the head's end at 4.96 and that row the plain disc colour shows.
            const float sy = py - radius * 0.95f;
            const float shoulders = py > radius * 0.25f ? cover(std::sqrt(px * px + sy * sy) - radius * 0.62f) : 0.0f;
            // Taking the larger coverage joins the two shapes without adding them, so light stays
            // within 0 to 1 and mix cannot leave the byte range.
            const float light = std::max(head, shoulders);
            // Widened to size_t before multiplying, so the offset is not computed in int. At size
            // 128, x = 2 and y = 1 give (128 + 2) * 4 = 520.
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
            // Blends a channel from the disc colour towards 235 by the figure's coverage. For c =
            // 120, light 0 keeps 120, light 0.5 gives 177.5, rounded to 178, and light 1 gives
            // 235.
            const auto mix = [light](std::uint8_t c) {
                return static_cast<std::uint8_t>(std::lround(c + (235.0f - c) * light));
            };
            texture->rgba[at] = mix(r);
            texture->rgba[at + 1] = mix(g);
            texture->rgba[at + 2] = mix(b);
            // Only the disc's coverage goes into alpha. The figure's soft edge is already blended
            // into the colour, so it stays opaque inside the disc.
            texture->rgba[at + 3] = static_cast<std::uint8_t>(std::lround(255.0f * disc));
        }
    }
    return texture;
}

// Fills the quiz's widget lists from names built out of indices, then its question lists from the
// bank. It appends and never clears, so it must run once per QuizManager, and quizQuestionsPanel
// must already have its final size because that sets the number of panels searched.
void AddQuiz(QuizManager& quiz, GameObject* quizPanel) {
    quiz.quizPanel = quizPanel;
    for (std::size_t q = 0; q < quiz.quizQuestionsPanel.size(); ++q) {
        const std::string index = std::to_string(q);
        // One timer and one model are appended per pass, so starting from empty lists, entry q of
        // both belongs to question panel q.
        quiz.quizTimers.push_back(
            RequireComponent<engine::Label>(quizPanel, "quizTimer" + index, "QuizManager.quizTimers"));
        QuizModel model;
        model.question = RequireComponent<engine::Label>(quizPanel, "Question" + index, "QuizManager.quizModels");
        for (int o = 0; o < 3; ++o) {
            // The name joins panel and option digits: panel 1, option 2 is "Option12". Options are
            // added in order, so their position matches the index used by correctOptionIndexList.
            model.options.push_back(RequireComponent<engine::Button>(quizPanel, "Option" + index + std::to_string(o),
                                                                     "QuizManager.quizModels"));
        }
        quiz.quizModels.push_back(std::move(model));
    }
    // The six lists run in parallel: index i in each of them describes the same question. Anything
    // added to one has to be added to all, or answers would be matched with the wrong question.
    for (const BankQuestion& entry : kQuestionBank) {
        quiz.questionIdsList.emplace_back(entry.id);
        quiz.questionsList.emplace_back(entry.question);
        quiz.options0List.emplace_back(entry.options[0]);
        quiz.options1List.emplace_back(entry.options[1]);
        quiz.options2List.emplace_back(entry.options[2]);
        quiz.correctOptionIndexList.push_back(entry.correct);
    }
    quiz.enFontAsset = "Default";
    quiz.hiFontAsset = "Krutidev";
    quiz.rightSprite = "option_right";
    quiz.wrongSprite = "option_wrong";
    // Until questions arrive the panels hold real questions, so a quiz started early is still fair.
    quiz.ShowBuiltInQuestions(0);
}

// The quiz and the game reach each other through callbacks connected here: the game starts the
// quiz and reports it, the quiz hands back a passed or a failed quiz.
void ConnectQuiz(QuizManager& quiz, GameplayManager& game, GameplaySetingManager& settings) {
    // These callbacks hold references, not copies, so the quiz, the game and the settings manager
    // all have to stay alive for as long as any of the callbacks may be called.
    settings.startQuiz = [&quiz](int quizIndex, float startDelay) { quiz.StartQuiz(quizIndex, startDelay); };
    game.reportQuiz = [&quiz](GameplayManager::QuizReport& into) { return quiz.ReportQuiz(into); };
    game.isQuizSuccess = [&quiz] { return quiz.isQuizSuccess; };
    quiz.onContinueGame = [&game] { game.OnContinueGame(); };
    quiz.onWrongAnswer = [&game] { game.OnWrongAnswer(); };
}

}  // namespace

GameRooms AddGameRooms(engine::Screen& screen, core::QuickData& data, const GameRoomPanels& panels,
                       const ShellObjects& shell) {
    // Holds pointers to the components created or found below; the components themselves sit on
    // the panels.
    GameRooms rooms;
    auto& fields = screen.Fields();
    GameObject* area = panels.numberDrawArea;

    // Number-draw game.
    rooms.gameplayManager = Require(area, "gameplayPanel", "GameplayManager").AddComponent<GameplayManager>();
    GameplayManager& game = *rooms.gameplayManager;
    // The component sits on gameplayPanel, but its fields are bound against the whole number-draw
    // area.
    GameplayManager::Fields().Bind(game, *area, "GameplayManager");
    game.data = &data;
    // The direct parent is the fallback. The loop then climbs and takes the nearest ancestor named
    // "gameLoadPanel", so extra layers between that panel and the area do no harm.
    game.gameLoadPanel = area->Parent();
    for (GameObject* up = area->Parent(); up != nullptr; up = up->Parent()) {
        if (up->name == "gameLoadPanel") {
            game.gameLoadPanel = up;
            break;
        }
    }
    // The account, winners and prize panels come from outside the number-draw area that was bound
    // above, so they are set one by one.
    game.accountPanel = &Require(panels.profilePanels, "accountPanel", "GameplayManager.accountPanel");
    game.prizePanel = panels.prizePanel;
    game.winnersListPanel = panels.winnersListPanel;
    game.winnersListBackButton =
        RequireComponent<engine::Button>(panels.winnersListPanel, "winnersListBackButton", "GameplayManager");
    game.prizeBackButton = RequireComponent<engine::Button>(panels.prizePanel, "prizeBackButton", "GameplayManager");

    game.prizeMyTransacButton =
        RequireComponent<engine::Button>(panels.prizePanel, "prizeMyTransacButton", "GameplayManager");
    game.soundManager = shell.soundManager;
    game.numberTemplate = numberdraw::BuildDieTemplate(screen);
    // A shell may come without a sound manager; the template then gets no hit sound here. With
    // one, the template must carry a DiceShowEffect, because the result of GetComponent is used
    // without a check.
    if (game.soundManager != nullptr) {
        game.numberTemplate->GetComponent<DiceShowEffect>()->hitSoundTemplate = game.soundManager->fallAndHitSound;
    }
    GameObject& howToPlayPanel = Require(area, "howToPlayPanel", "HowToPlayManager");
    rooms.howToPlayManager = howToPlayPanel.AddComponent<HowToPlayManager>();
    HowToPlayManager::Fields().Bind(*rooms.howToPlayManager, howToPlayPanel, "HowToPlayManager");
    game.howToPlayManager = rooms.howToPlayManager;

    // The data manager and the game point at each other, so the game must already exist here.
    rooms.gameplayDataManager = area->AddComponent<GameplayDataManager>();
    rooms.gameplayDataManager->data = &data;
    rooms.gameplayDataManager->gameplayManager = &game;
    game.gameplayDataManager = rooms.gameplayDataManager;

    // Both panels are looked up before either manager is added, since the settings manager needs
    // the quiz panel and the quiz manager needs the settings panel.
    GameObject& settingPanel = Require(area, "gameplaySettingPanel", "GameplaySetingManager");
    GameObject& quizPanel = Require(area, "quizGameplayPanel", "QuizManager");
    rooms.gameplaySetingManager = settingPanel.AddComponent<GameplaySetingManager>();
    GameplaySetingManager::Fields().Bind(*rooms.gameplaySetingManager, settingPanel, "GameplaySetingManager");
    rooms.gameplaySetingManager->data = &data;
    rooms.gameplaySetingManager->gameplayManager = &game;
    rooms.gameplaySetingManager->settingPanel = &settingPanel;
    rooms.gameplaySetingManager->quizPanel = &quizPanel;
    rooms.gameplaySetingManager->soundManager = game.soundManager;
    game.gameplaySetingManager = rooms.gameplaySetingManager;

    rooms.quizManager = quizPanel.AddComponent<QuizManager>();
    QuizManager::Fields().Bind(*rooms.quizManager, quizPanel, "QuizManager");
    rooms.quizManager->data = &data;
    rooms.quizManager->languageManager = shell.languageManager;
    rooms.quizManager->soundManager = shell.soundManager;
    rooms.quizManager->settingPanel = &settingPanel;
    // AddQuiz follows the binding and sizes its loop by quizQuestionsPanel. ConnectQuiz comes last
    // because it needs the quiz, the game and the settings manager.
    AddQuiz(*rooms.quizManager, &quizPanel);
    ConnectQuiz(*rooms.quizManager, game, *rooms.gameplaySetingManager);

    rooms.prizeManager = panels.prizePanel->AddComponent<PrizeManager>();
    PrizeManager::Fields().Bind(*rooms.prizeManager, *panels.prizePanel, "PrizeManager");
    game.prizeManager = rooms.prizeManager;

    // Duel.
    GameObject* duel = panels.duelArea;
    rooms.aasPaasGameplayManager = duel->AddComponent<AasPaasGameplayManager>();
    AasPaasGameplayManager& contest = *rooms.aasPaasGameplayManager;
    AasPaasGameplayManager::Fields().Bind(contest, *duel, "AasPaasGameplayManager");
    contest.data = &data;
    contest.soundManager = shell.soundManager;
    // The duel, the picture manager and the winners list each draw their own copy with the same
    // size and colours. To change the default look, change all three calls.
    contest.defaultDPTexture = RoundPicture(128, 120, 110, 170);
    // Without a sound manager the template is built with a null landing sound.
    contest.numberTemplate = BuildDuelNumberTemplate(
        screen, shell.soundManager != nullptr ? shell.soundManager->touchpadClickSound : nullptr);
    GameObject& stakePanel = Require(duel, "aasPaasGameSettingsPanel", "AasPaasGameplaySettingsManager");
    rooms.aasPaasGameplaySettingsManager = stakePanel.AddComponent<AasPaasGameplaySettingsManager>();
    AasPaasGameplaySettingsManager& stake = *rooms.aasPaasGameplaySettingsManager;
    // Bound against the whole duel area rather than the stake panel it sits on; the how-to-play
    // manager below is bound the same way.
    AasPaasGameplaySettingsManager::Fields().Bind(stake, *duel, "AasPaasGameplaySettingsManager");
    stake.data = &data;
    stake.soundManager = shell.soundManager;
    // Contest and stake manager refer to each other, so both links are set only once both exist.
    stake.aasPaasGameplayManager = &contest;
    contest.aasPaasGameplaySettingsManager = &stake;
    GameObject& rules = Require(duel, "aasPaasHowToPlayPanel", "AasPaasHowToPlayManager");
    // Kept only on the contest, not in rooms, which is why the registration further down reaches
    // it through aasPaasGameplayManager.
    contest.aasPaasHowToPlayManager = rules.AddComponent<AasPaasHowToPlayManager>();
    AasPaasHowToPlayManager::Fields().Bind(*contest.aasPaasHowToPlayManager, *duel, "AasPaasHowToPlayManager");

    // Profile, picture and winners.
    rooms.profileManager = panels.profilePanels->AddComponent<ProfileManager>();
    ProfileManager& profile = *rooms.profileManager;
    ProfileManager::Fields().Bind(profile, *panels.profilePanels, "ProfileManager");
    profile.data = &data;
    profile.gameplayManager = &game;
    profile.quizManager = rooms.quizManager;
    profile.languageManager = shell.languageManager;
    // These three labels belong to the shell, so they are handed over directly instead of being
    // looked up under the profile panels.
    profile.uiPlayerNameText = shell.playerNameText;
    profile.uiCoinsAmountText = shell.coinsAmountText;
    profile.uiPrizeAmountText = shell.prizeAmountText;
    // The game reaches the profile only through this callback, which refers to the profile manager
    // and so needs it to outlive the game's use of it.
    game.onMyTransactions = [&profile] { profile.OnMyTransactions(); };
    GameObject& settingsPanel = Require(panels.profilePanels, "settingsPanel", "PlayerChoicesManager");
    rooms.playerChoicesManager = settingsPanel.AddComponent<PlayerChoicesManager>();
    PlayerChoicesManager::Fields().Bind(*rooms.playerChoicesManager, settingsPanel, "PlayerChoicesManager");
    rooms.playerChoicesManager->gameplayManager = &game;
    rooms.playerChoicesManager->soundManager = shell.soundManager;

    // This manager is expected on its panel already, so it is found rather than added. The same
    // holds for the crop view and the folder picker below.
    auto* transactions = RequireComponent<MyTransactionsManager>(panels.profilePanels, "myTransactionPanel",
                                                                 "ProfileManager.myTransactionsManager");
    transactions->data = &data;
    transactions->languageManager = shell.languageManager;
    profile.myTransactionsManager = transactions;

    rooms.dpManager = panels.profilePanels->AddComponent<DPManager>();
    DPManager::Fields().Bind(*rooms.dpManager, *panels.profilePanels, "DPManager");
    rooms.dpManager->data = &data;
    // This picture lies in the number-draw area, outside the profile panels the manager was bound
    // against.
    rooms.dpManager->dpGamePanelImage = RequireComponent<engine::RawImage>(area, "dpGamePanelImage", "DPManager");
    rooms.dpManager->defaultDPTexture = RoundPicture(128, 120, 110, 170);
    auto* cropper = panels.profilePanels->AddComponent<QuickPictureCropper>();
    cropper->croppedImageHolder =
        RequireComponent<engine::RawImage>(panels.profilePanels, "croppedImageHolder", "QuickPictureCropper");
    cropper->dpManager = rooms.dpManager;
    rooms.dpManager->imageCroper = cropper;
    auto* cropView = RequireComponent<CropView>(panels.profilePanels, "cropArea", "CropView");
    auto* folderPicker =
        RequireComponent<PictureFolderPicker>(panels.profilePanels, "pickerPanel", "PictureFolderPicker");
    // Both widgets are looked up on every platform, so the panels must always contain them, but
    // they are plugged in only when the shell asks for the desktop versions.
    if (shell.desktopPlugins) {
        cropper->cropper = cropView;
        rooms.dpManager->imagePicker = folderPicker;
    }

    rooms.winnersManager = panels.winnersListPanel->GetComponent<WinnersManager>();
    // Stops at once with a clear message, since the lines below use the pointer without a check.
    if (rooms.winnersManager == nullptr) {
        throw std::runtime_error("WinnersManager: the winners panel was not built by BuildWinnersPanel");
    }
    rooms.winnersManager->defaultProfilePic = RoundPicture(128, 120, 110, 170);
    // The podium's authored look: the default picture until a list fills it.
    for (WinnerItemManager* place : rooms.winnersManager->topThreeWinners) {
        // The source name is set along with the texture so that the two describe the same picture.
        // This has to follow the assignment of defaultProfilePic, which it copies.
        place->displayPicture->texture = rooms.winnersManager->defaultProfilePic;
        place->displayPicture->source = "defaultProfilePic";
    }

    // The payment page over the payment panel; the account's add-cash button shows the balance.
    GameObject& payment = Require(&screen.Root(), "paymentPanel", "RealPaymentManager");
    rooms.realPaymentManager = payment.AddComponent<RealPaymentManager>();
    RealPaymentManager::Fields().Bind(*rooms.realPaymentManager, payment, "RealPaymentManager");
    // A local copy of the pointer for the click handlers, which capture it by value because rooms
    // is gone from this function once it returns.
    RealPaymentManager* pay = rooms.realPaymentManager;
    RequireComponent<engine::Button>(&screen.Root(), "addCashButton", "RealPaymentManager.RefreshCashBalance")
        ->onClick += [pay] { pay->RefreshCashBalance(); };
    RequireComponent<engine::Button>(&payment, "paymentBackButton", "RealPaymentManager.StopPayment")->onClick +=
        [pay] { pay->StopPayment(); };

    // The how-to video: the home button opens the pop-up player.
    GameObject& home = Require(&screen.Root(), "gameTypePanel", "QuickYoutubePlayerManager");
    auto* player = home.AddComponent<QuickYoutubePlayerManager>();
    player->soundManager = shell.soundManager;
    player->youtubeId = core::Constraints::howToVideoId;
    player->assetsDir = shell.assetsDir;
    player->messageText =
        RequireComponent<engine::Label>(&home, "howToVideoMessage", "QuickYoutubePlayerManager.messageText");
    // The search starts at the home panel, which matters because AddHowToVideoButton gives its
    // buttons the same object name.
    RequireComponent<engine::Button>(&home, "howToVideoButton", "QuickYoutubePlayerManager.OnFullYoutube")->onClick +=
        [player] { player->OnFullYoutube(); };
    rooms.youtubePlayerManager = player;

    // Engagement.
    GameObject* splash = panels.offerSplashPanel;
    rooms.offerSplashManager = splash->AddComponent<OfferSplashManager>();
    OfferSplashManager::Fields().Bind(*rooms.offerSplashManager, *splash, "OfferSplashManager");
    rooms.offerSplashManager->splashPanelAnimator = splash->GetComponent<engine::Animator>();
    // The manager cannot be wired without the animator, so a splash panel lacking one ends the
    // whole build with an exception.
    if (rooms.offerSplashManager->splashPanelAnimator == nullptr) {
        throw std::runtime_error("OfferSplashManager.splashPanelAnimator: the splash panel has no animator");
    }
    rooms.offerSplashManager->offerSplashImageURL = shell.offerSplashImageURL;
    rooms.offerSplashManager->defaultSplash = RoundPicture(256, 230, 180, 60);

    rooms.playStoreReviewManager = splash->AddComponent<QuickPlayStoreReviewManager>();
    rooms.playStoreReviewManager->reviewService = shell.reviewService;

    // The permission panel is optional. Without it no messaging component is made, and the null
    // check before its registration relies on rooms starting that pointer at null.
    if (GameObject* permission = panels.pushPermissionPanel) {
        rooms.firebaseMessaging = permission->AddComponent<QuickFirebaseMessaging>();
        QuickFirebaseMessaging& push = *rooms.firebaseMessaging;
        push.topic = core::Constraints::pushTopic;
        QuickFirebaseMessaging::Fields().Bind(push, *permission, "QuickFirebaseMessaging");
        push.panelInPos = data.inPos;
        // The same outPos that BuildPushPermission gives the panel when building it, so the
        // resting place and the slide's outer end agree.
        push.panelOutPos = data.outPos;
        push.panelDuration = data.duration;
    }

    // Registration comes after all the wiring. Managers bound above are registered under the same
    // name they were bound with, so the two strings should be changed together.
    fields.Register("GameplayManager", game, GameplayManager::Fields());
    fields.Register("GameplaySetingManager", *rooms.gameplaySetingManager, GameplaySetingManager::Fields());
    fields.Register("QuizManager", *rooms.quizManager, QuizManager::Fields());
    fields.Register("PrizeManager", *rooms.prizeManager, PrizeManager::Fields());
    fields.Register("HowToPlayManager", *rooms.howToPlayManager, HowToPlayManager::Fields());
    fields.Register("AasPaasGameplayManager", *rooms.aasPaasGameplayManager, AasPaasGameplayManager::Fields());
    fields.Register("AasPaasGameplaySettingsManager", *rooms.aasPaasGameplaySettingsManager,
                    AasPaasGameplaySettingsManager::Fields());
    fields.Register("AasPaasHowToPlayManager", *rooms.aasPaasGameplayManager->aasPaasHowToPlayManager,
                    AasPaasHowToPlayManager::Fields());
    fields.Register("ProfileManager", profile, ProfileManager::Fields());
    fields.Register("PlayerChoicesManager", *rooms.playerChoicesManager, PlayerChoicesManager::Fields());
    fields.Register("DPManager", *rooms.dpManager, DPManager::Fields());
    fields.Register("MyTransactionsManager", *transactions, MyTransactionsManager::Fields());
    fields.Register("QuickPictureCropper", *cropper, QuickPictureCropper::Fields());
    fields.Register("CropView", *cropView, CropView::Fields());
    fields.Register("PictureFolderPicker", *folderPicker, PictureFolderPicker::Fields());
    fields.Register("WinnersManager", *rooms.winnersManager, WinnersManager::Fields());
    fields.Register("OfferSplashManager", *rooms.offerSplashManager, OfferSplashManager::Fields());
    if (rooms.realPaymentManager != nullptr)
        fields.Register("RealPaymentManager", *rooms.realPaymentManager, RealPaymentManager::Fields());
    if (rooms.firebaseMessaging != nullptr)
        fields.Register("QuickFirebaseMessaging", *rooms.firebaseMessaging, QuickFirebaseMessaging::Fields());
    return rooms;
}

// Adds a further button that opens the same player, for panels other than home. The click handler
// keeps a pointer to the player, so the player must live as long as the button can be tapped.
engine::Button* AddHowToVideoButton(engine::GameObject* panel, QuickYoutubePlayerManager& player, Box box) {
    engine::Button* button =
        MakeButton(panel, "howToVideoButton", box, "^how_to_video", ButtonStyle::Quiet, theme::kSmallFont);
    QuickYoutubePlayerManager* p = &player;
    button->onClick += [p] { p->OnFullYoutube(); };
    return button;
}

}  // namespace screens
