// UIManager: start-up, routing, home arrival and game entry; the shared popup and overlay.
#include "shell/UIManager.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "api/API.h"
#include "api/Calls.h"
#include "api/records/RemainingTime.h"
#include "core/Constraints.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/Settings.h"
#include "core/SoundManager.h"
#include "duel/AasPaasGameplayManager.h"
#include "engage/OfferSplashManager.h"
#include "engage/PushPlatform.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Utf8.h"
#include "engine/ui/InputField.h"
#include "i18n/I18N.h"
#include "i18n/I18NRichText.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/GameplaySetingManager.h"
#include "profile/DPManager.h"
#include "profile/PlayLimitsManager.h"
#include "profile/ProfileManager.h"
#include "shell/SplashVideoPlayer.h"
#include "shell/UIManagerHelpers.h"

using core::ErrorMessage;
using core::PrefKeys;

// Runs the shell from start-up to game entry. Start picks one route from the stored preferences:
// home, a sign-in form, or straight back into the last game. Routes that need the server are
// coroutines that hold the loading overlay, await their calls and change the screen only after an
// accepted answer; otherwise they hand on a function that runs the same route again. The chosen
// game, its type and the sign-in stage live in the shared data object, and what must outlast a
// restart lives in the preference store. Back-key handling, the error popup and the server panel
// serve all routes.
UIManager* UIManager::instance = nullptr;

using shell::SetLabel;
using shell::ShowError;
using shell::TextOrEmpty;

// Rounds down to whole seconds and splits them into minutes and seconds: 65.9 becomes 65 and shows
// as 01:05. Minutes are not folded into hours, so 3600 seconds shows as 60:00.
std::string UIManager::FormatCountdown(float secondsLeft) {
    const int whole = static_cast<int>(std::floor(secondsLeft));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole / 60, whole % 60);
    return buffer;
}

// Turns hours:minutes:seconds into seconds, or gives nullopt for anything else, which ResultTime
// takes as a reason to ask again later. For example 1:02:05 gives (1 * 60 + 2) * 60 + 5 = 3725.
std::optional<int> UIManager::ParseClock(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0;
    char end = 0;
    // The final %c catches trailing text: a clean clock fills exactly three fields, while
    // 01:02:05x fills four and is refused. The width of two stops a long minute field as well,
    // since 1:234:5 reads 23 and then meets 4 where a colon must stand.
    if (std::sscanf(text.c_str(), "%d:%2d:%2d%c", &hours, &minutes, &seconds, &end) != 3) return std::nullopt;
    // The cap of 8784 hours also keeps the sum below inside an int: the largest accepted clock,
    // 8784:59:59, is 31,625,999 seconds.
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || hours > 24 * 366)
        return std::nullopt;
    return (hours * 60 + minutes) * 60 + seconds;
}

// The reverse of ParseClock for seconds of zero or more: 3725 gives 1 hour, 62 % 60 = 2 minutes
// and 5 seconds, shown as 01:02:05. Hours are not wrapped at a day, so 100 hours shows as
// 100:00:00.
std::string UIManager::FormatClock(int seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

// Counts characters, not bytes: a Hindi letter takes three bytes in UTF-8, so the string's own
// size would be too large for a length limit meant in letters.
std::size_t UIManager::CharacterCount(const std::string& text) { return engine::Utf8::Count(text); }

void UIManager::Awake() {
    instance = this;
    // Connected before any behaviour's Start, so the first call of any room shows its overlay.
    loadingConnection = core::LoadingOverlay::Connect([this](bool shown) {
        if (loadingPanel != nullptr) loadingPanel->SetActive(shown);
    });
    // The popup takes a plain index, so the enum value is cast here; ShowErrorPoup uses it as a
    // position in errorMessagesList.
    errorConnection =
        core::ErrorPopup::Connect([this](core::ErrorMessage message) { ShowErrorPoup(static_cast<int>(message)); });
    // The retry function is moved through to the panel, which then owns it until the player
    // answers or closes.
    troubleConnection = core::ServerTrouble::Connect(
        [this](core::ErrorMessage cause, std::function<void()> retry) { ShowServerTrouble(cause, std::move(retry)); });
}

// The three handlers capture this, so their connections are given up before the object goes.
void UIManager::OnDestroy() {
    loadingConnection = {};
    errorConnection = {};
    troubleConnection = {};
    // Another manager may have put itself in instance already through its own Awake; clearing
    // without this test would wipe the newer pointer.
    if (instance == this) instance = nullptr;
}

void UIManager::Start() {
    // Nothing is asked of a server that cannot exist: the player names the real one first.
    if (AskForServer()) return;
    auto& prefs = *Services().prefs;
    prefs.SetInt(PrefKeys::GamePlayCountForReview, prefs.GetInt(PrefKeys::GamePlayCountForReview) + 1);

    StartTask(ResultTime());

    data->gameStage = core::QuickData::Stage::Splash;
    StopMusic();
    WireButtons();
    if (offerSplashManager != nullptr) {
        // As the home panel's number-draw button does.
        offerSplashManager->onPlayNow = [this] {
            // FreeGameEntry reads data->game in ActiveGame only after the wallet has answered, so
            // the number that SetGame stores on the next line is the one it shows.
            OnFreeGame();
            SetGame(1);
        };
    }

    const bool fromHome = prefs.GetInt(PrefKeys::IsFromHome) == 1;
    // Read once: the Home press sends this start home, not every later one (the review count and
    // the offer splash belong to normal starts).
    prefs.SetInt(PrefKeys::IsFromHome, 0);
    if (fromHome) {
        Services().log->Info("Start after Home");
        OnPlayNowOnHome();
    } else if (prefs.GetInt(PrefKeys::IsReplay) == 0) {
        // The normal start, and the one that follows a regular quit, since OnApplicationQuit
        // stores IsReplay as 0.
        PlayNowImmediately();
    } else if (prefs.GetInt(PrefKeys::GameType) == 1) {
        // A game played for rupees is replayed for rupees.
        OnCashGame(prefs.GetInt(PrefKeys::GameTypeNo));
    } else {
        // A replay for coins: the entry fetches the coin wallet, and the stored game number
        // chooses the panel.
        OnFreeGame();
        SetGame(prefs.GetInt(PrefKeys::GameTypeNo));
    }

    // A player who chose a language starts in it (the language manager read it from the store);
    // one who never chose starts in English.
    if (languageManager != nullptr && prefs.GetInt(PrefKeys::IsLanguageSet) != 1) {
        // Only the language is set here; IsLanguageSet stays as it was, so English is applied
        // again at each start until SelectLanguage records a real choice.
        languageManager->setLanguage(std::string_view("EN"));
    }
    WireSignInForms();
}

// Runs for as long as the manager's tasks do: ask the server, count the answer down to zero, ask
// again. A failed call or an unreadable clock goes round the loop after a pause instead of ending
// it.
engine::Task UIManager::ResultTime() {
    // Only the first answer holds the overlay; later ones come while the player plays.
    auto busy = core::LoadingOverlay::Hold();
    for (;;) {
        auto answer = co_await api::call::GetRemainingTime();
        busy.Release();
        // The text is read from the record's static field only after the call has ended, and is
        // kept as a copy, so the parse and the label work on the same value.
        const std::string text = TextOrEmpty(api::RemainingTime::remainingTime);
        const std::optional<int> seconds = ParseClock(text);
        if (!answer || !seconds) {
            // Shown as it came (a dash for none, never a blank); asked again a little later.
            ShowResultTime(text.empty() ? std::string(kNoResultTime) : text);
            co_await engine::Wait(kResultTimeRetrySeconds);
            continue;
        }
        // Counted against the frame clock, so the shown second never drifts from the answer.
        const double due = engine::Time::time + *seconds;
        // The second is worked out anew from the clock on each pass. With 10 seconds given at time
        // 100, due is 110; a wake at 101.02 leaves 8.98, shown as 9, and a slow frame that wakes
        // at 103.5 jumps straight to 7. The tiny subtraction keeps a rounding error such as
        // 9.0000000001 from being lifted to 10.
        for (int left = *seconds; left > 0; left = static_cast<int>(std::ceil(due - engine::Time::time - 1e-6))) {
            ShowResultTime(FormatClock(left));
            // Waits only up to the next whole second, not a full one: at 101.02 with 9 shown, that
            // is 110 - 101.02 - 8 = 0.98 seconds, so late frames do not add up.
            co_await engine::Wait(due - engine::Time::time - (left - 1));
        }
        ShowResultTime(FormatClock(0));
        // A server that still says zero is not asked again at once.
        if (*seconds == 0) co_await engine::Wait(kResultTimeRetrySeconds);
    }
}

// The same text goes to the game-setting screen and to both language versions of the in-game
// label, so whichever is visible is right. Either manager may be absent from the scene.
void UIManager::ShowResultTime(const std::string& remaining) {
    if (gameplaySetingManager != nullptr) SetLabel(gameplaySetingManager->remainingTimeText, remaining);
    if (gameplayManager != nullptr) {
        SetLabel(gameplayManager->resultTimeEnText, remaining);
        SetLabel(gameplayManager->resultTimeHiText, remaining);
    }
}

void UIManager::WireButtons() {
    // The limits first: the advisory page is one of its links.
    advisoryButton->onClick += [this] {
        if (playLimitsManager != nullptr)
            playLimitsManager->Open();
        else
            OpenUrl(core::Constraints::advisoryURL);
    };
    // The bonus panel is driven by its animator's On and Off triggers, not by ActivePanel; OnBack
    // closes it with the same Off trigger.
    bonusInfoButton->onClick += [this] { bonusInfoAnim->SetTrigger("On"); };
    for (engine::Button* b : {bonusInfoSkipButton, bonusInfoAvailButton, bonusInfoCloseButton}) {
        b->onClick += [this] { bonusInfoAnim->SetTrigger("Off"); };
    }
    // The bonuses are earned in the number-draw game: Avail takes the player there.
    bonusInfoAvailButton->onClick += [this] {
        // This is a second handler on the Avail button: the loop above has already given it the
        // one that closes the bonus panel.
        OnFreeGame();
        SetGame(1);
    };
    // Game numbers start at 1 and list positions at 0, so the first button starts game 1. The
    // order of gamesTypeButtons in the scene therefore decides which game each button enters.
    for (std::size_t i = 0; i < gamesTypeButtons.size(); ++i) {
        const int gameNo = static_cast<int>(i) + 1;
        gamesTypeButtons[i]->onClick += [this] { OnFreeGame(); };
        gamesTypeButtons[i]->onClick += [this, gameNo] { SetGame(gameNo); };
    }
    prizeButton->onClick += [this] { OnPrizeButton(); };
    userAccountButton->onClick += [this] { OnAccount(); };
    if (homeAccountButton != nullptr) homeAccountButton->onClick += [this] { OnAccount(); };
    retryButton->onClick += [this] { RetryEntry(); };
    if (serverTroublePanel != nullptr) {
        serverTroubleRetryButton->onClick += [this] {
            // The retry is moved out first because CloseServerTrouble clears troubleRetry. Closing
            // before calling matters too: a retry that fails at once may show the panel again with
            // a new function, and a later close would wipe both.
            auto retry = std::move(troubleRetry);
            CloseServerTrouble();
            if (retry) retry();
        };
        serverTroubleCloseButton->onClick += [this] { CloseServerTrouble(); };
    }
}

// Returns true when the setup form has taken over, which makes Start stop there. A real server
// address, or a scene without the setup panel, gives false and the start goes on.
bool UIManager::AskForServer() {
    if (serverSetupPanel == nullptr || !core::Settings::IsPlaceholderServer(core::Constraints::serviceBaseURL))
        return false;
    Services().log->Warning("No game server is set (" + core::Constraints::serviceBaseURL +
                            " is a stand-in): asking the player; or start with --server https://HOST");
    serverSetupPanel->SetActive(true);
    const std::string& file = core::Constraints::playerSettingsFile;
    // With no settings file there is no path to tell the player, so the line that names it is
    // hidden.
    serverSetupFile->gameObject->SetActive(!file.empty());
    // The path stays in the text when the language changes.
    if (auto* localised = serverSetupFile->gameObject->GetComponent<i18n::I18NRichText>()) {
        // The file path is passed as a parameter and the text is set to a translation key, so each
        // new translation fills the path in again. The parameter has to be in place before
        // updateTranslation runs.
        localised->_params = {file};
        serverSetupFile->text = "^server_setup_file";
        localised->updateTranslation(true);
    }
    serverSetupSaveButton->onClick += [this] { OnServerSetupSave(); };
    // The setup form has language buttons of its own because Start returns before WireSignInForms
    // connects the usual ones. They change the language without recording it as the player's
    // choice.
    serverSetupEnButton->onClick += [this] {
        if (languageManager != nullptr) languageManager->setLanguage(std::string_view("EN"));
    };
    serverSetupHiButton->onClick += [this] {
        if (languageManager != nullptr) languageManager->setLanguage(std::string_view("HI"));
    };
    return true;
}

// Cleans the typed address, runs it through three checks in turn, and either shows the first
// problem or switches to the server and reloads. An empty key after the checks means the address
// was accepted and stored.
void UIManager::OnServerSetupSave() {
    // Slashes and spaces are stripped together at the end, so an address typed with a final slash
    // and a stray space after it still ends at its last real character. At the front only spaces
    // go.
    std::string url = serverAddressField->Text();
    while (!url.empty() && (url.back() == '/' || url.back() == ' ')) url.pop_back();
    while (!url.empty() && url.front() == ' ') url.erase(0, 1);
    // Each refusal in the player's language; the checker's own words go to the log.
    using Part = core::Settings::UrlProblem::Part;
    std::string key;
    auto [part, why] = core::Settings::ServiceBaseUrlProblem(url);
    if (part != Part::None) {
        // Only Port, Path and Host have messages of their own; any other part that is named falls
        // to the scheme message.
        key = part == Part::Port   ? "^server_bad_port"
              : part == Part::Path ? "^server_bad_path"
              : part == Part::Host ? "^server_bad_host"
                                   : "^server_bad_scheme";
    } else if (core::Settings::IsPlaceholderServer(url)) {
        why = "a stand-in name that no server has";
        key = "^server_bad_standin";
    } else if (why = core::Settings::SavePlayerServer(core::Constraints::playerSettingsFile, url); !why.empty()) {
        // Saving is the last of the checks: it is tried only for an address that passed the
        // others, and a non-empty reply is the reason it failed. The running server settings are
        // still untouched at this point.
        key = "^server_not_kept";
    }
    if (!key.empty()) {
        Services().log->Warning("Game server " + url + " refused: " + why);
        serverSetupProblem->text = i18n::Localised(key, {core::Constraints::playerSettingsFile});
        return;
    }
    Services().log->Info("Game server set to " + url);
    core::Constraints::serviceBaseURL = url;
    api::API::SetServiceBaseURL(url);
    PushPlatform::Service().SetServer(url);
    // The whole start again, now against the named server.
    GetScreen()->RequestReload();
}

// Shows one cause and keeps one retry: a later trouble replaces both the visible label and the
// stored function. Without the panel in the scene it falls back to the plain popup, and the retry
// is dropped.
void UIManager::ShowServerTrouble(ErrorMessage cause, std::function<void()> retry) {
    if (serverTroublePanel == nullptr) {
        ShowError(cause);
        return;
    }
    // The scene holds one label per cause, named with the enum's number: a cause of value 3 shows
    // the child called serverTroubleCause3 and hides its siblings. Renumbering ErrorMessage means
    // renaming these objects.
    const std::string shown = "serverTroubleCause" + std::to_string(static_cast<int>(cause));
    engine::GameObject* causes = serverTroublePanel->FindDescendant("serverTroubleCauses");
    for (std::size_t i = 0; causes != nullptr && i < causes->ChildCount(); ++i) {
        engine::GameObject* label = causes->GetChild(i);
        label->SetActive(label->name == shown);
    }
    troubleRetry = std::move(retry);
    // Without a way to ask again, Close is the only answer.
    serverTroubleRetryButton->gameObject->SetActive(static_cast<bool>(troubleRetry));
    serverTroublePanel->SetActive(true);
    Services().log->Info("Server trouble shown: " + std::string(core::ErrorMessageKey(cause)));
}

void UIManager::CloseServerTrouble() {
    // Dropping the function also releases whatever it captured, and a closed panel cannot start an
    // old request.
    troubleRetry = nullptr;
    if (serverTroublePanel != nullptr) serverTroublePanel->SetActive(false);
}

void UIManager::WireSignInForms() {
    // A toggle reports being switched off as well as on. Only the one switched on acts, so
    // changing from one form to the other sets the stage once.
    signInToggle->onValueChanged += [this](bool on) {
        if (on) OnSignToogle(core::QuickData::Stage::signIn);
    };
    signUpToggle->onValueChanged += [this](bool on) {
        if (on) OnSignToogle(core::QuickData::Stage::signUp);
    };
    requestOtpButton->onClick += [this] { OnRequestOTP(); };
    submitOTP->onClick += [this] { OnSubmitOTP(); };
    resendOTPButton->onClick += [this] { OnResendOTP(); };
    otpPanelBackButton->onClick += [this] { OnOTPPanelBackButton(); };
    stateButton->onClick += [this] { OnStateButton(); };
    stateSelectDone->onClick += [this] { OnStateSelectResponse(true); };
    stateSelectCancel->onClick += [this] { OnStateSelectResponse(false); };
    submitUserDetails->onClick += [this] { OnSubmitUserDetails(); };
    if (userDetailsBackButton != nullptr) userDetailsBackButton->onClick += [this] { OnUserDetailsBack(); };
    smsButton->onClick += [this] { OnSMSButton(); };
    emailButton->onClick += [this] { OnEmailButton(); };

    // The form begins with the state list closed, its scroll blocker off, and the label shown in
    // place of a chosen state.
    statesListObject->gameObject->SetActive(false);
    stateScrollBlocker->SetActive(false);
    stateText->gameObject->SetActive(false);
    stateLabel->gameObject->SetActive(true);
    // Resets the instance's own fields only. The full name that ProfileIncomplete reads is a
    // static member, so this assignment leaves it alone.
    userDetails = core::UserDetails{};

    tncEnButton->onClick += [this] { OpenUrl(core::Constraints::tncURL); };
    tncHiButton->onClick += [this] { OpenUrl(core::Constraints::tncURL); };
    privacyEnButton->onClick += [this] { OpenUrl(core::Constraints::privacyPolicyURL); };
    privacyHiButton->onClick += [this] { OpenUrl(core::Constraints::privacyPolicyURL); };
    ResetUserPermissons();

    guestButton->onClick += [this] { OnGuestGameSelection(); };
    realGameButton->onClick += [this] { OnRealGame(); };
    freeGameButton->onClick += [this] { OnFreeGame(); };
    addCashButton->onClick += [this] { OnAddCash(); };
    for (std::size_t i = 0; i < cashGameButtons.size(); ++i) {
        // The index is captured by value, since the loop variable is gone by the time of a tap.
        // Position 0 enters game 1, as with the free-game buttons.
        cashGameButtons[i]->onClick += [this, i] { OnCashGame(static_cast<int>(i) + 1); };
    }
    addCoinsButton->onClick += [this] { OnAddCoins(); };
    accountsBackButton->onClick += [this] { OnAccountsBack(); };
    paymentBackButton->onClick += [this] { ActivePanel(paymentPanel, false); };
    welcomeBonusClaimButton->onClick += [this] { ActivePanel(welcomeBonusPanel, false); };
    consecutiveLostBonusClaimButton->onClick += [this] { ActivePanel(consecutiveLostBonusPanel, false); };
    quitYes->onClick += [this] { OnQuitYes(); };
    quitNo->onClick += [this] { ActivePanel(quitPanel, false); };

    static const char* const kCodes[] = {"EN", "HI"};
    // List position chooses the language: first English, then Hindi. The bound of 2 matches
    // kCodes, so extra buttons in the scene stay without a handler instead of reading past the
    // array.
    for (std::size_t i = 0; i < languageButtons.size() && i < 2; ++i) {
        languageButtons[i]->onClick += [this, i] { SelectLanguage(kCodes[i]); };
    }
    for (std::size_t i = 0; i < homeLanguageButtons.size() && i < 2; ++i) {
        homeLanguageButtons[i]->onClick += [this, i] { SelectLanguage(kCodes[i]); };
    }
}

void UIManager::Update() {
    // One answer per press of the back key, not one every frame it is held.
    if (engine::Input::GetKey(engine::Key::Escape)) {
        if (!quitKeyHandled) OnBack();
        quitKeyHandled = true;
    } else {
        quitKeyHandled = false;
    }
}

// Each press answers exactly one thing and returns: the server panel, the offer splash, an open
// panel, then the bonus information. Only when none of these is showing does it open the quit
// prompt.
void UIManager::OnBack() {
    // The topmost popup first, in the order the screen stacks them.
    if (serverTroublePanel != nullptr && serverTroublePanel->ActiveSelf()) {
        CloseServerTrouble();
        return;
    }
    engine::Animator* splash = offerSplashManager != nullptr ? offerSplashManager->splashPanelAnimator : nullptr;
    if (splash != nullptr && splash->IsInState("SplashShown")) {
        offerSplashManager->ShowOffersSplasah("Off");
        return;
    }
    // On the quit prompt, back answers No.
    for (engine::GameObject* panel : {quitPanel, consecutiveLostBonusPanel, welcomeBonusPanel, paymentPanel}) {
        if (PanelOpen(panel)) {
            ActivePanel(panel, false);
            return;
        }
    }
    if (bonusInfoAnim != nullptr && bonusInfoAnim->IsInState("BonusInfoShown")) {
        bonusInfoAnim->SetTrigger("Off");
        return;
    }
    ActivePanel(quitPanel, true);
}

// A sliding panel is active at both ends of its path, so being active does not tell whether it is
// open; its distance to each end does.
bool UIManager::PanelOpen(const engine::GameObject* panel) const {
    if (panel == nullptr || !panel->ActiveInHierarchy()) return false;
    // Open, or on its way in.
    const engine::Vec2 at = panel->rect.anchoredPosition;
    // With inPos at 0 and outPos at 1000, a panel at 300 counts as open (300 against 700) and one
    // at 800 does not. Exactly halfway counts as closed.
    return (at - data->inPos).Length() < (at - data->outPos).Length();
}

void UIManager::OnApplicationQuit() {
    Services().log->Info("Inside QUIT");
    // A replay is meant for a restart within play. Clearing the mark on quitting makes the next
    // launch take the normal route unless IsFromHome is set.
    Services().prefs->SetInt(PrefKeys::IsReplay, 0);
}

// ---------------------------------------------------------------------------------------------
// Shared helpers

void UIManager::ShowErrorPoup(int activeErrIndex) {
    // The list's order must match the values of ErrorMessage, because the enum number is the
    // position. A number outside the list hides every message.
    for (std::size_t i = 0; i < errorMessagesList.size(); ++i) {
        errorMessagesList[i]->SetActive(static_cast<int>(i) == activeErrIndex);
    }
    // The trigger is set only from the idle state. If the popup is already up, its text changes in
    // place and no second On is left waiting in the animator.
    if (errorPopupAnim != nullptr && errorPopupAnim->IsInState("PopUpIdle")) errorPopupAnim->SetTrigger("On");
}

// The sliding form, which passes the shared in and out positions and duration. Null is accepted,
// so callers need not test for panels that a scene leaves out.
void UIManager::ActivePanel(engine::GameObject* panel, bool status) {
    if (panel != nullptr) engine::ActivePanel(*panel, status, Positions());
}

void UIManager::ActivePanelImmediately(engine::GameObject* panel, bool status) {
    if (panel != nullptr) engine::ActivePanelImmediately(*panel, status, Positions());
}

engine::PanelPositions UIManager::Positions() const { return {data->inPos, data->outPos, data->duration}; }

void UIManager::PlayMusic() {
    // Only the exact stored text False mutes the music; any other value lets it play.
    if (Services().prefs->GetString(PrefKeys::SoundState) == "False") return;
    if (soundManager != nullptr && soundManager->gameMusicAS != nullptr) soundManager->gameMusicAS->Play();
}

void UIManager::StopMusic() {
    // Restarts the music from its beginning when it is playing; never silences it.
    engine::AudioSource* music = soundManager != nullptr ? soundManager->gameMusicAS : nullptr;
    if (music != nullptr && music->IsPlaying()) music->Play();
}

void UIManager::OpenUrl(const std::string& url) {
    // A tap that opens nothing must say why.
    if (!Services().device->OpenURL(url)) ShowError(ErrorMessage::LinkUnavailable);
}

bool UIManager::IsSignedIn() { return Services().prefs->GetInt(PrefKeys::IsLoggedIn) == 1; }

std::string UIManager::StoredUserId() { return Services().prefs->GetString(PrefKeys::userId); }

// An unset name does not count as incomplete: only an empty one or the literal text null does.
// OnRealGame uses this to choose between the details form and the account panel.
bool UIManager::ProfileIncomplete() {
    const auto& fullName = core::UserDetails::fullName;
    return fullName.has_value() && (*fullName == "null" || fullName->empty());
}

// Both parameters are taken by value, so the coroutine keeps its own copy of the action during the
// wait. A reference would outlive the caller's temporary lambda.
engine::Task UIManager::DelayedCall(float seconds, std::function<void()> action) {
    co_await engine::Wait(seconds);
    action();
}

// With a retry function the failure goes to the server panel, which can ask again; without one it
// goes to the popup. The separate retry button is shown on top of either when offerRetry is set.
void UIManager::OnEntryFailed(ErrorMessage message, bool offerRetry, std::function<void()> retry) {
    if (retry)
        ShowServerTrouble(message, std::move(retry));
    else
        ShowError(message);
    if (offerRetry) retryButton->gameObject->SetActive(true);
}

void UIManager::RetryEntry() {
    retryButton->gameObject->SetActive(false);
    if (retryAction) {
        // The copy is needed because the action may assign retryAction itself, as
        // PlayNowImmediately and PlayNow do. Calling the member directly would replace the
        // function while it is still running.
        auto action = retryAction;
        action();
    }
}

// ---------------------------------------------------------------------------------------------
// Routing and home arrival

void UIManager::PlayNowImmediately() {
    if (splashVideoPlayer != nullptr) splashVideoPlayer->Stop();
    if (IsSignedIn()) {
        // Stored before the fetch starts, because this route passes true for offerRetry and the
        // retry button can appear as soon as the fetch fails.
        retryAction = [this] { PlayNowImmediately(); };
        StartTask(ArriveHome(HomeForm::NormalStart, true));
    } else {
        data->gameStage = ShownSignInStage();
        ActivePanelImmediately(userPanel, true);
    }
    RequestForStoreReview();
}

void UIManager::OnPlayNowOnHome() {
    if (IsSignedIn()) {
        // Home is put in place before the wallet is asked for, so the player sees it even if the
        // fetch fails. HomeArrival sets it again after a good answer.
        ActivePanelImmediately(gameTypePanel, true);
        // The home panel is already in place: its game buttons repeat the fetch.
        StartTask(ArriveHome(HomeForm::HomeReload, false));
    } else {
        data->gameStage = ShownSignInStage();
        ActivePanel(userPanel, true);
    }
}

void UIManager::SelectLanguage(const std::string& language) {
    if (languageManager != nullptr) languageManager->setLanguage(std::string_view(language));
    // Recorded even when there is no language manager. From now on Start leaves the stored
    // language alone instead of setting English.
    Services().prefs->SetInt(PrefKeys::IsLanguageSet, 1);
    PlayNow();
}

void UIManager::PlayNow() {
    if (IsSignedIn()) {
        retryAction = [this] { PlayNow(); };
        StartTask(ArriveHome(HomeForm::Language, false));
    } else {
        data->gameStage = ShownSignInStage();
        ActivePanel(userPanel, true);
    }
    RequestForStoreReview();
}

// Fetches what home needs, then calls HomeArrival, or on failure only refills the profile. The
// form decides which call is made and how home appears; again captures both arguments so that a
// retry repeats the same kind of arrival.
engine::Task UIManager::ArriveHome(HomeForm form, bool offerRetry) {
    auto busy = core::LoadingOverlay::Hold();
    // After a language choice the coins are enough; every other arrival fetches the whole wallet.
    auto again = [this, form, offerRetry] { StartTask(ArriveHome(form, offerRetry)); };
    bool accepted = false;
    if (form == HomeForm::Language) {
        auto coins = co_await api::call::GetCoins(StoredUserId());
        accepted = Accepted(coins, again, offerRetry);
    } else {
        // Home names the coins: it shows the coin wallet, whichever game was played last.
        auto wallet = co_await api::call::GetMyTransactions(StoredUserId(), 0);
        accepted = Accepted(wallet, again, offerRetry);
    }
    if (!accepted) {
        // Home behind the server panel keeps the last name and figures it had, not blanks.
        FillProfile();
        co_return;
    }
    HomeArrival(form);
}

// PlayerType -1 is the value GuestEntry stores; each other value is shown as a real player.
void UIManager::FillProfile() {
    if (profileManager == nullptr) return;
    if (Services().prefs->GetInt(PrefKeys::PlayerType) == -1) {
        profileManager->SetProfileDetailsForGuest();
    } else {
        profileManager->SetProfileDetailsForReal();
    }
}

// Runs once the server has accepted the player. It clears a retry button left by an earlier
// failure, starts the bonus and winner checks, and brings home in, at once for a reload and
// sliding otherwise.
void UIManager::HomeArrival(HomeForm form) {
    Services().log->Info("Sign In Success");
    retryButton->gameObject->SetActive(false);
    FillProfile();
    // Each check holds the overlay until its answer: home is usable once all have ended.
    CheckForJoinnigBonus();
    CheckForConsecutiveLostBonus();
    CheckForWinnersList();
    if (playLimitsManager != nullptr) playLimitsManager->StartSession();
    if (form == HomeForm::HomeReload) {
        ActivePanelImmediately(gameTypePanel, true);
    } else {
        ActivePanel(gameTypePanel, true);
    }
    // The offer splash waits for the length of the panel's slide, so it does not cover home while
    // that is still moving. Reloads and language arrivals skip it.
    if (form == HomeForm::NormalStart) StartTask(DelayedCall(data->duration, [this] { ShowOfferSplash(); }));
    PlayMusic();
}

// ---------------------------------------------------------------------------------------------
// Game entry

void UIManager::SetGame(int gameNo) {
    // Stored as well as kept in data, because a replay after a restart reads the number from the
    // store.
    Services().prefs->SetInt(PrefKeys::GameTypeNo, gameNo);
    data->game = static_cast<core::QuickData::Games>(gameNo);
    if (gameNo > 1 && aasPaasGameplayManager != nullptr) aasPaasGameplayManager->SetAasPaasByPaasGameData(gameNo);
}

// Game 1 uses the first panel and all higher numbers share the second: game 3 turns panel 0 off
// and panel 1 on. The two tests are opposites, so one panel is on at a time.
void UIManager::ActiveGame() {
    const int game = static_cast<int>(data->game);
    if (gamesPanel.size() > 0) gamesPanel[0]->SetActive(game < 2);
    if (gamesPanel.size() > 1) gamesPanel[1]->SetActive(game > 1);
}

void UIManager::OnFreeGame() { StartTask(FreeGameEntry()); }

// Preferences and game type are written only after the wallet is accepted, so a failed entry
// leaves the previous type in force. The game number is not set here; callers do that with SetGame
// next to OnFreeGame.
engine::Task UIManager::FreeGameEntry() {
    auto busy = core::LoadingOverlay::Hold();
    // The game buttons stay on the home panel, so a failed entry can be tried again.
    auto wallet = co_await api::call::GetMyTransactions(StoredUserId(), 0);
    if (!Accepted(wallet, [this] { OnFreeGame(); })) co_return;
    auto& prefs = *Services().prefs;
    Services().log->Info("Sign In Success");
    data->gameType = core::QuickData::GamepType::Free;
    prefs.SetInt(PrefKeys::PlayerType, 0);
    prefs.SetInt(PrefKeys::GameType, 0);
    if (dpManager != nullptr) dpManager->LoadImageFromServer();
    if (profileManager != nullptr) {
        profileManager->SetProfileDetailsForReal();
        profileManager->SetProfileMenuForGames(prefs.GetInt(PrefKeys::PlayerType));
    }
    CheckForJoinnigBonus();
    CheckForWinnersList();
    ActiveGame();
    // On a replay Start comes straight here without passing home, so the home panel has to be
    // brought in too, or none would be there when the game panel is closed.
    if (prefs.GetInt(PrefKeys::IsReplay) != 0) ActivePanel(gameTypePanel, true);
    ActivePanel(gameLoadPanel, true);
    PlayMusic();
}

void UIManager::OnCashGame(int gameNo) { StartTask(CashGameEntry(gameNo)); }

// Unlike the free entry it receives the game number and calls SetGame itself, after the wallet is
// accepted. A refused entry therefore keeps the earlier number, and the retry carries the
// requested one.
engine::Task UIManager::CashGameEntry(int gameNo) {
    auto busy = core::LoadingOverlay::Hold();
    // The rupee wallet: its balance passes the game's gates and shows in the game's header.
    auto wallet = co_await api::call::GetMyTransactions(StoredUserId(), 1);
    if (!Accepted(wallet, [this, gameNo] { OnCashGame(gameNo); })) co_return;
    auto& prefs = *Services().prefs;
    data->gameType = core::QuickData::GamepType::Real;
    prefs.SetInt(PrefKeys::PlayerType, 1);
    prefs.SetInt(PrefKeys::GameType, 1);
    if (profileManager != nullptr) {
        profileManager->SetProfileDetailsForReal();
        profileManager->SetProfileMenuForGames(1);
    }
    // Must come before ActiveGame, which picks the panel from data->game.
    SetGame(gameNo);
    ActiveGame();
    // This is the panel OnRealGame opens on the way to a cash game.
    ActivePanel(userAccountPanel, false);
    if (prefs.GetInt(PrefKeys::IsReplay) != 0) ActivePanel(gameTypePanel, true);
    ActivePanel(gameLoadPanel, true);
    PlayMusic();
}

// Fetches no wallet and enters no game: it opens the account panel, or the details form when the
// name is missing, and marks the play as real. OnCashGame makes the actual entry.
void UIManager::OnRealGame() {
    auto& prefs = *Services().prefs;
    if (ProfileIncomplete()) {
        PlayMusic();
        ActivePanelImmediately(gameTypePanel, false);
        ActivePanel(userdetailsPanel, true);
    } else {
        ActivePanel(userAccountPanel, true);
    }
    data->gameType = core::QuickData::GamepType::Real;
    prefs.SetInt(PrefKeys::PlayerType, 1);
    prefs.SetInt(PrefKeys::GameType, 1);
    if (dpManager != nullptr) dpManager->LoadImageFromServer();
    if (profileManager != nullptr) profileManager->SetProfileMenuForGames(prefs.GetInt(PrefKeys::PlayerType));
}

void UIManager::OnGuestGameSelection() {
    // A second tap during the notice would sign in a second guest account.
    if (guestEntryPending) return;
    guestEntryPending = true;
    ShowError(ErrorMessage::Guest);
    // The spinner stands from the tap: the guest entry takes its own hold before this one ends.
    StartTask(
        DelayedCall(3.0f, [this, busy = std::make_shared<core::LoadingOverlay::Guard>(core::LoadingOverlay::Hold())] {
            // The flag is cleared before the entry starts, so a failed entry can be tried again.
            // The guard sits in a shared_ptr because std::function requires a copyable callable;
            // its hold lasts until the last copy of this lambda is destroyed, after OnGuestGame
            // has returned.
            guestEntryPending = false;
            OnGuestGame();
        }));
}

void UIManager::OnGuestGame() { StartTask(GuestEntry()); }

// Signs in, then fetches the guest's name and coin wallet, each step only after the one before was
// accepted. A retry begins again from the sign-in, whichever step failed.
engine::Task UIManager::GuestEntry() {
    auto busy = core::LoadingOverlay::Hold();
    auto signIn = co_await api::call::SignIn(std::nullopt, true);
    // A refusal is handled apart from other failures: repeating the same request is not offered,
    // so the player gets the popup without a retry.
    if (signIn.Refused()) {
        OnEntryFailed(ErrorMessage::UserNotExist, false);
        co_return;
    }
    auto again = [this] { OnGuestGame(); };
    if (!Accepted(signIn, again)) co_return;
    RequestSessionData();
    auto name = co_await api::call::GetUserNameForGuest(StoredUserId());
    if (!Accepted(name, again)) co_return;
    auto wallet = co_await api::call::GetMyTransactions(StoredUserId(), 0);
    if (!Accepted(wallet, again)) co_return;

    auto& prefs = *Services().prefs;
    Services().log->Info("Sign In Success");
    data->gameType = core::QuickData::GamepType::Guest;
    prefs.SetInt(PrefKeys::PlayerType, -1);
    prefs.SetInt(PrefKeys::GameType, 0);
    // Set only after all three answers are in. If the entry stops earlier, IsSignedIn keeps its
    // former value and the next start does not take a half-finished guest for a signed-in player.
    prefs.SetInt(PrefKeys::IsLoggedIn, 1);
    if (profileManager != nullptr) {
        profileManager->SetProfileDetailsForGuest();
        profileManager->SetProfileMenuForGames(prefs.GetInt(PrefKeys::PlayerType));
    }
    if (dpManager != nullptr) dpManager->LoadImageFromServer();
    CheckForJoinnigBonus();
    CheckForWinnersList();
    ActivePanel(gameLoadPanel, true);
}

void UIManager::OnAccount() {
    if (gameplayManager != nullptr) ActivePanel(gameplayManager->accountPanel, true);
}

void UIManager::OnAddCash() { ActivePanel(paymentPanel, true); }

// Goes through PlayNow, so a signed-in player reaches home in the Language form: only the coins
// are fetched, the panel slides in, and no offer splash follows.
void UIManager::OnGameAreaHome() {
    ActivePanel(gameLoadPanel, false);
    PlayNow();
}

void UIManager::OnAccountsBack() { ActivePanel(userAccountPanel, false); }

void UIManager::OnAddCoins() {
    // Coins are not sold: the button tells the ways they are added.
    ShowError(ErrorMessage::HowCoinsCome);
}

// ---------------------------------------------------------------------------------------------
// Field table

const engine::FieldTable<UIManager>& UIManager::Fields() {
    // Built once, on the first call, and shared from then on. Each entry ties a scene name to a
    // member; a third argument gives the object's name where it differs from the field's, as
    // errorPopup does for errorPopupAnim. Renaming a scene object means changing its entry here.
    static const engine::FieldTable<UIManager> table =
        engine::FieldTable<UIManager>()
            .Field("userPanel", &UIManager::userPanel)
            .Field("OTPPanel", &UIManager::OTPPanel)
            .Field("userdetailsPanel", &UIManager::userdetailsPanel)
            .Field("gameTypePanel", &UIManager::gameTypePanel)
            .Field("gameLoadPanel", &UIManager::gameLoadPanel)
            .Field("userAccountPanel", &UIManager::userAccountPanel)
            .Field("paymentPanel", &UIManager::paymentPanel)
            .Field("welcomeBonusPanel", &UIManager::welcomeBonusPanel)
            .Field("consecutiveLostBonusPanel", &UIManager::consecutiveLostBonusPanel)
            .Field("quitPanel", &UIManager::quitPanel)
            .Field("loadingPanel", &UIManager::loadingPanel)
            .List("gamesPanel", &UIManager::gamesPanel, "gamesPanel")
            .List("gamesTypeButtons", &UIManager::gamesTypeButtons, "gamesTypeButtons")
            .List("errorMessagesList", &UIManager::errorMessagesList, "errorMessagesList")
            .Field("errorPopupAnim", &UIManager::errorPopupAnim, "errorPopup")
            .Field("splashVideoPlayer", &UIManager::splashVideoPlayer, "splashPanel")
            .Field("retryButton", &UIManager::retryButton)
            .Field("serverTroublePanel", &UIManager::serverTroublePanel)
            .Field("serverTroubleRetryButton", &UIManager::serverTroubleRetryButton)
            .Field("serverTroubleCloseButton", &UIManager::serverTroubleCloseButton)
            .Field("serverSetupPanel", &UIManager::serverSetupPanel)
            .Field("serverAddressField", &UIManager::serverAddressField)
            .Field("serverSetupProblem", &UIManager::serverSetupProblem)
            .Field("serverSetupFile", &UIManager::serverSetupFile)
            .Field("serverSetupSaveButton", &UIManager::serverSetupSaveButton)
            .Field("serverSetupEnButton", &UIManager::serverSetupEnButton)
            .Field("serverSetupHiButton", &UIManager::serverSetupHiButton)
            .Field("advisoryButton", &UIManager::advisoryButton)
            .Field("bonusInfoButton", &UIManager::bonusInfoButton)
            .Field("bonusInfoAnim", &UIManager::bonusInfoAnim, "bonusInfo")
            .Field("bonusInfoSkipButton", &UIManager::bonusInfoSkipButton)
            .Field("bonusInfoAvailButton", &UIManager::bonusInfoAvailButton)
            .Field("bonusInfoCloseButton", &UIManager::bonusInfoCloseButton)
            .Field("prizeButton", &UIManager::prizeButton)
            .Field("userAccountButton", &UIManager::userAccountButton)
            .Field("homeAccountButton", &UIManager::homeAccountButton)
            .Field("userDetailsBackButton", &UIManager::userDetailsBackButton)
            .Field("realGameButton", &UIManager::realGameButton)
            .List("cashGameButtons", &UIManager::cashGameButtons, "cashGameButtons")
            .Field("freeGameButton", &UIManager::freeGameButton)
            .List("languageButtons", &UIManager::languageButtons, "languageButtons")
            .List("homeLanguageButtons", &UIManager::homeLanguageButtons, "homeLanguageButtons")
            .Field("addCashButton", &UIManager::addCashButton)
            // A path: the number-draw game area has an add-coins button of its own, found first by name.
            .Field("addCoinsButton", &UIManager::addCoinsButton, "userAccountPanel/addCoinsButton")
            .Field("accountsBackButton", &UIManager::accountsBackButton)
            .Field("paymentBackButton", &UIManager::paymentBackButton)
            .Field("welcomeBonusClaimButton", &UIManager::welcomeBonusClaimButton)
            .Field("consecutiveLostBonusClaimButton", &UIManager::consecutiveLostBonusClaimButton)
            .Field("quitYes", &UIManager::quitYes)
            .Field("quitNo", &UIManager::quitNo)
            .Field("signInToggle", &UIManager::signInToggle)
            .Field("signUpToggle", &UIManager::signUpToggle)
            .Field("mobileNoInputField", &UIManager::mobileNoInputField)
            .Field("requestOtpButton", &UIManager::requestOtpButton)
            .Field("guestButton", &UIManager::guestButton)
            .Field("otpInputField", &UIManager::otpInputField)
            .Field("userMobNoLabel", &UIManager::userMobNoLabel)
            .Field("otpTimer", &UIManager::otpTimer)
            .Field("resendOTPButton", &UIManager::resendOTPButton)
            .Field("submitOTP", &UIManager::submitOTP)
            .Field("otpPanelBackButton", &UIManager::otpPanelBackButton)
            .Field("signInHeader", &UIManager::signInHeader)
            .Field("newUserHeader", &UIManager::newUserHeader)
            .Field("userNameInputField", &UIManager::userNameInputField)
            .Field("fullNameInputField", &UIManager::fullNameInputField)
            .Field("emailInputField", &UIManager::emailInputField)
            .Field("referralCodeInputField", &UIManager::referralCodeInputField)
            .Field("stateButton", &UIManager::stateButton)
            .Field("stateLabel", &UIManager::stateLabel)
            .Field("stateText", &UIManager::stateText)
            .Field("lostBonusText", &UIManager::lostBonusText)
            .Field("statesListObject", &UIManager::statesListObject)
            .Field("stateScrollBlocker", &UIManager::stateScrollBlocker)
            .Field("stateSelectDone", &UIManager::stateSelectDone)
            .Field("stateSelectCancel", &UIManager::stateSelectCancel)
            .Field("ageDeclarationCheckBox", &UIManager::ageDeclarationCheckBox)
            .Field("tncCheckBox", &UIManager::tncCheckBox)
            .Field("smsButton", &UIManager::smsButton)
            .Field("emailButton", &UIManager::emailButton)
            .Field("tncEnButton", &UIManager::tncEnButton)
            .Field("tncHiButton", &UIManager::tncHiButton)
            .Field("privacyEnButton", &UIManager::privacyEnButton)
            .Field("privacyHiButton", &UIManager::privacyHiButton)
            .Field("submitUserDetails", &UIManager::submitUserDetails)
            .Ref("soundManager", &UIManager::soundManager);
    return table;
}
