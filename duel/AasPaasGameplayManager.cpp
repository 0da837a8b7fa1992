/*
 * Runs a number duel between the player and an opponent over kSets sets. OnAasPaasByPaasEnable
 * brings in both players and unlocks the strip; a pick and Go then lead through StartSave and
 * SaveSet, where the server returns the set's numbers, to the timed reveal in ShowNumbersAnim.
 * From there OnNextClick opens another set or OnResultClick ends the contest. The steps share
 * selectedNumber, lastSet and selectionTimes, which SaveSet must fill before the reveal starts.
 * Replay and home reload the screen after leaving flags in the preferences for the next start.
 */
#include "duel/AasPaasGameplayManager.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "api/Calls.h"
#include "core/Amounts.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/QuickData.h"
#include "core/SoundManager.h"
#include "core/UserDetails.h"
#include "duel/AasPaasGameplaySettingsManager.h"
#include "duel/AasPaasHowToPlayManager.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/Time.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Random.h"
#include "engine/ui/PanelSlide.h"
#include "i18n/I18N.h"
#include "i18n/MoneyText.h"
#include "numberdraw/ContestDiceShowEffect.h"

using Self = AasPaasGameplayManager;
using i18n::Localised;
using Games = core::QuickData::Games;

// The table is built once, on the first call, and ties names to members. Where a third argument is
// given, that name differs from the member's or is shared: blocker and blockerTap both use
// "duelBlocker", so renaming that object means changing both entries.
const engine::FieldTable<Self>& Self::Fields() {
    static const engine::FieldTable<Self> table =
        engine::FieldTable<Self>()
            .Field("aasPaasGameplayPanel", &Self::aasPaasGameplayPanel)
            .Field("contestImage", &Self::contestImage)
            .Field("aasPaasTitle", &Self::aasPaasTitle)
            .Field("byPaasTitle", &Self::byPaasTitle)
            .Field("aasPaasGameSettingsPanel", &Self::aasPaasGameSettingsPanel)
            .Field("endGamePanel", &Self::endGamePanel, "aasPaasEndGamePanel")
            .Field("forceUpdaterPanel", &Self::forceUpdaterPanel, "aasPaasForceUpdaterPanel")
            .Field("howToPlayPanel", &Self::howToPlayPanel, "aasPaasHowToPlayPanel")
            .Field("aasPaasHowToPlay", &Self::aasPaasHowToPlay)
            .Field("byPaasHowToPlay", &Self::byPaasHowToPlay)
            .Field("goOverley", &Self::goOverley)
            .Field("nextRoundOverley", &Self::nextRoundOverley)
            .Field("resultOverley", &Self::resultOverley)
            .Field("connectingOverley", &Self::connectingOverley)
            .Field("playButtonOverley", &Self::playButtonOverley)
            .Field("numberStrip", &Self::numberStrip)
            .List("userNumbersToggle", &Self::userNumbersToggle, "numberStripContent")
            .Field("player1DP", &Self::player1DP)
            .Field("player2DP", &Self::player2DP)
            .Field("player1NameText", &Self::player1NameText)
            .Field("player2NameText", &Self::player2NameText)
            .Field("player1CashText", &Self::player1CashText)
            .Field("player2CashText", &Self::player2CashText)
            .Field("player1NumberText", &Self::player1NumberText)
            .Field("player2NumberText", &Self::player2NumberText)
            .Field("systemNumberText", &Self::systemNumberText)
            .Field("setInfoText", &Self::setInfoText)
            .Field("player1NumAnim", &Self::player1NumAnim)
            .Field("player2NumAnim", &Self::player2NumAnim)
            .Field("systemNumAnim", &Self::systemNumAnim)
            .Field("player1DetailsAnim", &Self::player1DetailsAnim)
            .Field("player2DetailsAnim", &Self::player2DetailsAnim)
            .Field("chooseInstructionAnim", &Self::chooseInstructionAnim)
            .List("playerNumTarget", &Self::playerNumTarget, "playerNumTarget")
            .Field("player1StatusImage", &Self::player1StatusImage)
            .Field("player1TickImage", &Self::player1TickImage)
            .Field("player2StatusImage", &Self::player2StatusImage)
            .Field("player2TickImage", &Self::player2TickImage)
            .Field("player1ScoreText", &Self::player1ScoreText)
            .Field("player2ScoreText", &Self::player2ScoreText)
            .List("player1SetMarks", &Self::player1SetMarks, "player1SetMarks")
            .List("player2SetMarks", &Self::player2SetMarks, "player2SetMarks")
            .Field("dummySystemNoObject", &Self::dummySystemNoObject)
            .Field("movingEffect", &Self::movingEffect)
            .Field("blocker", &Self::blocker, "duelBlocker")
            .Field("blockerTap", &Self::blockerTap, "duelBlocker")
            .Field("goButton", &Self::goButton)
            .Field("nextButton", &Self::nextButton)
            .Field("resultButton", &Self::resultButton)
            .Field("howToPlayButton", &Self::howToPlayButton, "duelHowToPlayButton")
            .Field("howToPlayBackButton", &Self::howToPlayBackButton, "duelHowToPlayBackButton")
            .Field("playButton", &Self::playButton, "duelPlayButton")
            .Field("playAgainOnLostButton", &Self::playAgainOnLostButton)
            .Field("playAgainOnWinButton", &Self::playAgainOnWinButton)
            .Field("homeOnLostButton", &Self::homeOnLostButton)
            .Field("homeOnWinButton", &Self::homeOnWinButton)
            .Field("forceUpdateBackButton", &Self::forceUpdateBackButton, "duelForceUpdateBackButton")
            .Field("numberContainer", &Self::numberContainer)
            .Field("duelHomeButton", &Self::duelHomeButton)
            .Field("leavePaidPanel", &Self::leavePaidPanel)
            .Field("leavePaidYesButton", &Self::leavePaidYesButton)
            .Field("leavePaidNoButton", &Self::leavePaidNoButton)
            .Field("winResultPanel", &Self::winResultPanel, "duelWinResultPanel")
            .Field("aasPaasWinResultPanel", &Self::aasPaasWinResultPanel)
            .Field("lostResultPanel", &Self::lostResultPanel, "duelLostResultPanel")
            .Field("blindOverPanel", &Self::blindOverPanel, "duelBlindOverPanel")
            .Field("aasPaasByPaasLostPanel", &Self::aasPaasByPaasLostPanel)
            .Field("winnerPicture", &Self::winnerPicture, "duelWinnerPicture")
            .Field("winnerNameText", &Self::winnerNameText, "duelWinnerNameText")
            .Field("wonCoinsAmount", &Self::wonCoinsAmount)
            .Field("wonCoinsAnim", &Self::wonCoinsAnim, "wonCoinsAmount")
            .Field("contestPlayedImage", &Self::contestPlayedImage)
            .Field("contestAmount", &Self::contestAmount)
            .Field("plusButtonAnimator", &Self::plusButtonAnimator, "duelAddCoinsButton")
            .Ref("numberTemplate", &Self::numberTemplate);
    return table;
}

// ---------------------------------------------------------------------------------------------
// Rules

std::optional<Self::SetDecision> Self::DecideSet(int game, int systemNo, int myUserNo, int otherUserNo) {
    // Only the distance to the system's number counts, not its direction. With system 40, mine 35
    // and the other 47, d1 is 5 and d2 is 7: player 1 wins AasPaas as the nearer, player 2 wins
    // ByPaas as the farther, and the far player is 2 in both.
    const int d1 = std::abs(systemNo - myUserNo);
    const int d2 = std::abs(systemNo - otherUserNo);
    if (game == static_cast<int>(Games::AasPaas)) {
        // A tie goes to player 1 here, and to player 1 in the other game too, which is why one
        // test uses <= and the other >=.
        const bool player1Wins = d1 <= d2;
        // The farther number is the loser's; on a tie, player 2's.
        return SetDecision{player1Wins, player1Wins ? 2 : 1};
    }
    if (game == static_cast<int>(Games::ByPaas)) {
        const bool player1Wins = d1 >= d2;
        // The farther number is the winner's; on a tie, player 1's.
        return SetDecision{player1Wins, player1Wins ? 1 : 2};
    }
    // Any other game has no rule; the caller then leaves markers and score as they are.
    return std::nullopt;
}

// The division is done in whole numbers before the cast, so the strip moves in steps: every n
// below kNumbersPerStripStep gives 0, and neighbours within one step share a position.
float Self::StripTarget(int n) { return static_cast<float>(n / kNumbersPerStripStep) * kStripStep; }

// The amount that came with the last saved set wins over the one the contest started with. An
// amount of 0 in lastSet is a value too and does not fall back.
std::int32_t Self::ContestAmountWon() const { return lastSet.amountWon.value_or(contest.amountWon); }

// ---------------------------------------------------------------------------------------------
// Start

void Self::Start() {
    // This runs before the toggles get their handlers further down, and it changes them without
    // notifying, so setting up the screen cannot count as a pick.
    ClearAllSelections();
    for (engine::Label* label : {player1NumberText, player2NumberText, systemNumberText}) label->text = "?";
    player1NameText->text = Localised("^duel_player_1");
    player2NameText->text = Localised("^duel_player_2");
    setInfoText->text = Localised("^duel_set", {"1"});
    movingEffect->SetActive(false);
    // The strip stays locked until OnAasPaasByPaasEnable has brought in both players.
    SetStripLocked(true);
    ShowScore();

    playButton->onClick += [this] { OnAasPaasPlay(); };
    blockerTap->onTap += [this] { SkipReveal(); };
    goButton->onClick += [this] { OnGoClick(); };
    nextButton->onClick += [this] { OnNextClick(); };
    resultButton->onClick += [this] { OnResultClick(); };
    playAgainOnLostButton->onClick += [this] { OnReplay(); };
    playAgainOnWinButton->onClick += [this] { OnReplay(); };
    homeOnLostButton->onClick += [this] { OnHome(); };
    homeOnWinButton->onClick += [this] { OnHome(); };
    howToPlayButton->onClick += [this] { OnHowToPlay(); };
    howToPlayBackButton->onClick += [this] { OnHowToPlayBack(); };
    forceUpdateBackButton->onClick += [this] { Slide(forceUpdaterPanel, false); };
    // The home button and the two buttons of the leave panel may be unbound and are checked; the
    // buttons above are used unchecked and must be bound.
    if (duelHomeButton != nullptr) duelHomeButton->onClick += [this] { OnDuelBack(); };
    if (leavePaidNoButton != nullptr) leavePaidNoButton->onClick += [this] { leavePaidPanel->SetActive(false); };
    // The duel's tasks die with the screen, and home arrives with the server's balance.
    if (leavePaidYesButton != nullptr) leavePaidYesButton->onClick += [this] { OnHome(); };

    SetMarkers(blankSprite);
    for (engine::Image* mark : player1SetMarks) SetMarker(mark, blankSprite);
    for (engine::Image* mark : player2SetMarks) SetMarker(mark, blankSprite);
    // Until the players are known, both cards show the default picture.
    for (engine::RawImage* picture : {player1DP, player2DP}) {
        picture->texture = defaultDPTexture;
        picture->source = "defaultDPTexture";
    }
    for (engine::Animator* anim : {player1DetailsAnim, player2DetailsAnim, chooseInstructionAnim}) {
        anim->SetEnabled(false);
    }
    plusButtonAnimator->SetEnabled(false);
    nextRoundOverley->SetActive(false);
    resultOverley->SetActive(false);
    dummySystemNoObject->SetActive(true);
    blocker->SetActive(false);
    connectingOverley->SetActive(false);

    // A toggle's object name is its number: it is shown as the label here and parsed again in
    // OnUserNumberSelection, so renaming these objects changes the game.
    for (engine::Toggle* toggle : userNumbersToggle) {
        if (auto* label = toggle->gameObject->GetComponentInChildren<engine::Label>())
            label->text = toggle->gameObject->name;
        toggle->interactable = false;
        // The toggle is captured by value, so each handler keeps the pointer to its own toggle
        // after the loop has moved on.
        toggle->onValueChanged += [this, toggle](bool isOn) { OnUserNumberSelection(toggle, isOn); };
    }
    isOtherUserSelection = false;
    DestroyDice();
}

// Takes back the visible pick but leaves selectedNumber alone, because SaveSet calls this just
// before the reveal, which still reads both numbers from it.
void Self::ClearAllSelections() {
    goOverley->SetActive(false);
    isNumberSelected = false;
    for (engine::Toggle* toggle : userNumbersToggle) {
        // Switching off without notice skips OnUserNumberSelection, which would otherwise turn the
        // label white; the colour is therefore reset by hand below.
        toggle->SetIsOnWithoutNotify(false);
        if (auto* label = toggle->gameObject->GetComponentInChildren<engine::Label>())
            label->color = engine::Color{1, 1, 1, 1};
    }
}

// Every game number other than AasPaas gets the ByPaas picture and title, so the caller has to
// pass one of the two.
void Self::SetAasPaasByPaasGameData(int gameNo) {
    const bool aasPaas = gameNo == static_cast<int>(Games::AasPaas);
    contestImage->sprite = aasPaas ? aasPaasSprite : bypaasSprite;
    aasPaasTitle->SetActive(aasPaas);
    byPaasTitle->SetActive(!aasPaas);
    contestNumber = gameNo - 2;
}

void Self::OnAasPaasPlay() {
    if (aasPaasGameplaySettingsManager != nullptr) aasPaasGameplaySettingsManager->OnPlay();
}

// ---------------------------------------------------------------------------------------------
// Contest start

engine::Task Self::OnAasPaasByPaasEnable() {
    Holder(player1NumberText)->SetActive(false);
    Holder(player2NumberText)->SetActive(false);
    dummySystemNoObject->SetActive(false);
    // The player's picture loads in a task of its own, so a slow download does not hold up the
    // opening sequence.
    StartTask(EnablePlayer1(), "player 1");
    co_await engine::Wait(0.5);

    connectingOverley->SetActive(true);
    // The length of the connecting overlay comes from Random, not from a request. With the waits
    // of 0.5 s before and 1 to 3 s after, the strip opens between 3.5 and 7.5 s after the start.
    co_await engine::Wait(Services().random->Range(2, 4));

    StartTask(EnablePlayer2(), "player 2");
    co_await engine::Wait(Services().random->Range(1, 3));

    connectingOverley->SetActive(false);
    // Scrolling the strip and pressing its numbers are separate switches: this one frees the
    // scrolling, and the loop at the end frees the toggles. Both wait until the opponent is shown.
    SetStripLocked(false);
    movingEffect->SetActive(true);
    chooseInstructionAnim->SetEnabled(true);
    setInfoText->text = Localised("^duel_set", {"1"});
    player1DetailsAnim->SetEnabled(true);
    player2DetailsAnim->SetEnabled(false);
    for (engine::Toggle* toggle : userNumbersToggle) toggle->interactable = true;
}

engine::Task Self::EnablePlayer1() {
    // Name and stake appear once the download has ended, well or badly, since GetTexture handles
    // its own failure and returns normally.
    co_await GetTexture(core::UserDetails::profilePic, player1DP);
    // After a restart the session record is empty; the stored name is the same player's.
    const auto& name = core::UserDetails::userName;
    player1NameText->text = name.has_value() && !name->empty() ? *name : Services().prefs->GetString("userName");
    player1CashText->text = StakeText();
}

engine::Task Self::EnablePlayer2() {
    co_await GetTexture(contest.profilePic, player2DP);
    // The opponent's name may be absent from the contest; the card then shows an empty name.
    player2NameText->text = contest.userName.value_or(std::string{});
    player2CashText->text = StakeText();
}

// The address is taken by value so that the coroutine owns it across the download; a reference
// could dangle by the time it is read again for source.
engine::Task Self::GetTexture(std::optional<std::string> url, engine::RawImage* widget) {
    engine::TextureResponse picture = co_await Services().http->Download(url.value_or(std::string{}));
    // A failed download is logged and replaced by the default picture, so callers need no check.
    // The source is set together with the texture because ShowLoss copies the pair to the result
    // panel.
    if (!picture.Ok()) {
        Services().log->Error("Error 1:" + picture.error);
        widget->texture = defaultDPTexture;
        widget->source = "defaultDPTexture";
        co_return;
    }
    widget->texture = picture.texture;
    widget->source = url.value_or(std::string{});
}

// ---------------------------------------------------------------------------------------------
// A set

void Self::OnUserNumberSelection(engine::Toggle* toggle, bool isOn) {
    auto* label = toggle->gameObject->GetComponentInChildren<engine::Label>();
    // Turning a number off touches nothing but its label. When the player changes the pick, it
    // therefore makes no difference whether the old toggle's off or the new one's on arrives
    // first.
    if (!isOn) {
        if (label != nullptr) label->color = engine::Color{1, 1, 1, 1};
        return;
    }
    if (label != nullptr) label->color = engine::Color{0, 0, 0, 1};
    // The number is read from the object's name: "17" gives 17, and a name that does not begin
    // with a number gives 0.
    const int number = std::atoi(toggle->gameObject->name.c_str());
    // The whole list is replaced, which also drops the opponent's number left at index 1 by the
    // previous set.
    selectedNumber = {number};
    isNumberSelected = true;
    // The pick stays in sight on the player's card however the strip is scrolled.
    player1NumberText->text = std::to_string(number);
    // OnAasPaasByPaasEnable and HideAfter hide this holder, so a pick has to show it again.
    Holder(player1NumberText)->SetActive(true);
    goOverley->SetActive(true);
    movingEffect->SetActive(false);
    chooseInstructionAnim->SetEnabled(false);
}

void Self::OnGoClick() {
    // selectionTimes counts saved sets and stands at kSets once all are played, so a further press
    // starts nothing.
    if (selectionTimes > kSets - 1) return;
    StartSave();
}

// Kept apart from OnGoClick so that the retry offered after a failed save runs through the same
// guard as a press.
void Self::StartSave() {
    // A second press while the set is saved would save the same number twice.
    if (SetInProgress() || selectedNumber.empty()) return;
    saveRound = StartTask(SaveSet(), "save set");
}

engine::Task Self::SaveSet() {
    // The overlay is held across the request and released as soon as the answer is in, before a
    // popup or the reveal appears.
    auto busy = core::LoadingOverlay::Hold();
    const auto saved = co_await api::call::SaveContest(contest.contestId, selectedNumber[0]);
    busy.Release();
    // A refusal from the server gets a plain message, while other failures get a retry that calls
    // StartSave again. In both cases selectionTimes is unchanged, so the same set is still open.
    if (!saved) {
        // The pick stays, so Go saves it again; the set is not counted.
        if (saved.Refused())
            core::ErrorPopup::Show(core::ErrorMessage::SomethingWrong);
        else
            api::TellFailure(saved, [this] { StartSave(); });
        co_return;
    }
    // All three numbers are checked before any is stored: SetDiceOnSelected uses them as positions
    // in the toggle list, and Update scrolls to them.
    if (!OnStrip(saved->systemNo) || !OnStrip(saved->myUserNo) || !OnStrip(saved->otherUserNo)) {
        Services().log->Error("Error 1:set numbers off the strip: " + std::to_string(saved->systemNo) + " " +
                              std::to_string(saved->myUserNo) + " " + std::to_string(saved->otherUserNo));
        core::ErrorPopup::Show(core::ErrorMessage::SomethingWrong);
        co_return;
    }
    lastSet = *saved;
    // Cutting the list to the player's own pick makes sure the opponent's number lands at index 1,
    // the place that the reveal and Update read.
    selectedNumber.resize(1);
    selectedNumber.push_back(lastSet.otherUserNo);
    // The blocker covers the screen during the reveal and turns a tap into SkipReveal; it stays up
    // until OnNextClick takes it away.
    blocker->SetActive(true);
    // Counted before the reveal starts, because CheckForNearOrFarNumbers uses selectionTimes - 1
    // as the set's index and the reveal's end compares the count with kSets.
    selectionTimes += 1;
    ClearAllSelections();
    revealRound = StartTask(ShowNumbersAnim(), "reveal");
}

// Left alone, the waits add up to 3 + 2 + 3 + 1 + 0.5 + 3 = 12.5 s. Skipping shortens the waits
// but leaves out no step, so the score, marks and cards end up the same either way.
engine::Task Self::ShowNumbersAnim() {
    skipReveal = false;
    SetDiceOnSelected(0);
    co_await RevealWait(3.0);

    player1DetailsAnim->SetEnabled(false);
    player2DetailsAnim->SetEnabled(true);
    // From here Update scrolls the strip towards the opponent's number, so that its toggle is in
    // view when the second die starts from it.
    isOtherUserSelection = true;
    co_await RevealWait(2.0);

    SetDiceOnSelected(1);
    co_await RevealWait(3.0);

    // The two flags change hands without a wait between them, so Update moves from the opponent's
    // number straight to the system's.
    isOtherUserSelection = false;
    isSystemUserSelection = true;
    systemNumberText->text = std::to_string(lastSet.systemNo);
    co_await RevealWait(1.0);

    systemNumAnim->SetTrigger("Move");
    PlaySound(soundManager != nullptr ? soundManager->fallAndHitSound : nullptr);
    co_await RevealWait(0.5);

    // Stops the scrolling before the result is shown; the strip stays where it is until
    // OnNextClick moves it back.
    isSystemUserSelection = false;
    Holder(player1NumberText)->SetActive(true);
    Holder(player2NumberText)->SetActive(true);
    player1NumberText->text = std::to_string(selectedNumber[0]);
    player2NumberText->text = std::to_string(selectedNumber[1]);
    player1DetailsAnim->SetEnabled(false);
    player2DetailsAnim->SetEnabled(false);
    // The set is scored once, at this point. The dice go afterwards, when the cards already show
    // both numbers as text.
    CheckForNearOrFarNumbers();
    DestroyDice();
    co_await RevealWait(3.0);

    // Clears a tap made during the last wait, then offers the next round or, once kSets sets are
    // saved, the result.
    skipReveal = false;
    (selectionTimes != kSets ? nextRoundOverley : resultOverley)->SetActive(true);
}

engine::Task Self::RevealWait(double seconds) {
    // The end is fixed as a moment in game time, so the wait lasts the given seconds whatever the
    // frame rate. Once skipReveal is set the condition is already true, and every later wait of
    // the same reveal ends at once too.
    const double until = engine::Time::time + seconds;
    auto over = [this, until] { return skipReveal || engine::Time::time >= until; };
    co_await engine::WaitUntil(over);
}

void Self::SkipReveal() {
    // The blocker is still up after the reveal has ended, so taps are counted only while the
    // reveal task runs.
    if (revealRound.Running()) skipReveal = true;
}

// Index 0 is the player and 1 the opponent, both in selectedNumber and in playerNumTarget; SaveSet
// must have stored the opponent's number before index 1 is used.
void Self::SetDiceOnSelected(int playerIndex) {
    const int number = selectedNumber[static_cast<std::size_t>(playerIndex)];
    // Checked when the set was saved; a die is never placed off the strip.
    if (!OnStrip(number) || static_cast<std::size_t>(number) > userNumbersToggle.size()) return;
    engine::GameObject* copy = GetScreen()->Instantiate(*numberTemplate, numberContainer);
    auto* die = copy->GetComponent<ContestDiceShowEffect>();
    // Each die is recorded so that DestroyDice can remove it at the end of the reveal.
    generatedDices.push_back(die);
    // Strip numbers start at 1 and the list at 0, so number 17 starts from the toggle at index 16.
    copy->SetWorldPosition(userNumbersToggle[static_cast<std::size_t>(number - 1)]->gameObject->WorldPosition());
    die->target = playerNumTarget[static_cast<std::size_t>(playerIndex)];
    die->numberText->color = engine::Color{0, 0, 0, 1};
    die->numberText->text = std::to_string(number);
    // The effect is started last, when its target, colour and text are in place.
    die->effectState = ContestDiceShowEffect::EffectState::Start;
}

void Self::Update() {
    if (!isOtherUserSelection && !isSystemUserSelection) return;
    // The opponent's number has priority while its flag is set, with 0 standing in if the list
    // does not hold one yet; otherwise the system's number is the goal.
    const int n = isOtherUserSelection ? selectedNumber.size() > 1 ? selectedNumber[1] : 0 : lastSet.systemNo;
    engine::Vec2 p = numberStrip->NormalizedPosition();
    // Each frame covers a share of the remaining distance, so the strip starts fast and slows
    // down. At 0.02 s per frame the share is 4 percent: from 0 towards 0.5 the first step is 0.02.
    p.x = engine::Lerp(p.x, StripTarget(n), 2 * engine::Time::deltaTime);
    numberStrip->SetNormalizedPosition(p);
}

void Self::CheckForNearOrFarNumbers() {
    // These distances are for the log line; DecideSet works out its own from the same numbers.
    const int d1 = std::abs(lastSet.systemNo - lastSet.myUserNo);
    const int d2 = std::abs(lastSet.systemNo - lastSet.otherUserNo);
    Services().log->Info("My Diff= " + std::to_string(d1) + "    OthersDiff= " + std::to_string(d2));
    const auto decision =
        DecideSet(static_cast<int>(data->game), lastSet.systemNo, lastSet.myUserNo, lastSet.otherUserNo);
    // Without a rule for the game nothing is marked or counted, and the reveal carries on to its
    // end.
    if (!decision) return;
    // One sprite per player serves the status image, the tick and the lasting set mark, so the
    // three cannot disagree.
    const std::string& mine = decision->player1Wins ? tickSprite : crossSprite;
    const std::string& theirs = decision->player1Wins ? crossSprite : tickSprite;
    SetMarker(player1StatusImage, mine);
    SetMarker(player1TickImage, mine);
    SetMarker(player2StatusImage, theirs);
    SetMarker(player2TickImage, theirs);
    ++(decision->player1Wins ? player1Sets : player2Sets);
    // The set's marks stay on the cards for the rest of the contest.
    const auto set = static_cast<std::size_t>(selectionTimes - 1);
    // The first set has index 0. A list with fewer marks than sets is allowed; the sets beyond it
    // simply get no mark.
    if (set < player1SetMarks.size()) SetMarker(player1SetMarks[set], mine);
    if (set < player2SetMarks.size()) SetMarker(player2SetMarks[set], theirs);
    ShowScore();
    (decision->farPlayer == 1 ? player1NumAnim : player2NumAnim)->SetTrigger("Far");
    PlaySound(soundManager != nullptr ? soundManager->keepDistanceSound : nullptr);
}

void Self::OnNextClick() {
    blocker->SetActive(false);
    nextRoundOverley->SetActive(false);
    player1NumAnim->SetTrigger("Idle");
    player2NumAnim->SetTrigger("Idle");
    // The numbers vanish 0.2 s after the Idle trigger, in a separate task, so the next pick does
    // not have to wait for them.
    StartTask(HideAfter(0.2f, {Holder(player1NumberText), Holder(player2NumberText)}));
    systemNumAnim->SetTrigger("Off");
    SetMarkers(blankSprite);
    movingEffect->SetActive(true);
    chooseInstructionAnim->SetEnabled(true);
    // selectionTimes holds the sets already saved, so after the first one the label reads 2.
    setInfoText->text = Localised("^duel_set", {std::to_string(selectionTimes + 1)});
    // The strip goes back to its beginning for the next pick; the vertical position is passed on
    // unchanged.
    numberStrip->SetNormalizedPosition({0, numberStrip->NormalizedPosition().y});
    player1DetailsAnim->SetEnabled(true);
    player2DetailsAnim->SetEnabled(false);
}

// The list is taken by value, so the coroutine still owns it when the wait is over and the caller
// has long returned.
engine::Task Self::HideAfter(float seconds, std::vector<engine::GameObject*> objects) {
    co_await engine::Wait(seconds);
    for (engine::GameObject* o : objects) {
        // A pick made meanwhile keeps its number on the card.
        if (o == Holder(player1NumberText) && isNumberSelected) continue;
        o->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Result

void Self::OnResultClick() {
    resultOverley->SetActive(false);
    // Only a contest with all its sets saved has a result; selectionTimes and kSets must agree
    // before anything is paid out on screen.
    if (selectionTimes != kSets) return;
    contestOver = true;
    // A won contest is credited by the server with the third set: every balance label takes the
    // wallet as it now stands.
    StartTask(RefreshBalance(), "balance after the contest");
    if (ContestAmountWon() <= 0) {
        // The panel slides in after the delay, while ShowLoss fills it right away, so its content
        // is ready when it appears.
        StartTask(engine::ActivePanelAfterWait(*endGamePanel, true, data->lostShowTime, Positions()));
        ShowLoss();
    } else {
        StartTask(engine::ActivePanelAfterWait(*endGamePanel, true, data->winShowTime, Positions()));
        ShowWin();
    }
}

// The answer is not read here and the task runs on its own, so a slow or failed request does not
// delay the result panel.
engine::Task Self::RefreshBalance() {
    auto& prefs = *Services().prefs;
    co_await api::call::GetMyTransactions(prefs.GetString("userId"), prefs.GetInt("GameType"));
}

// Every sub-panel is switched explicitly, on or off, because ShowWin and ShowLoss share
// endGamePanel and its earlier state is not relied on.
void Self::ShowWin() {
    winResultPanel->SetActive(false);
    aasPaasWinResultPanel->SetActive(true);
    lostResultPanel->SetActive(false);
    aasPaasByPaasLostPanel->SetActive(false);
    blindOverPanel->SetActive(false);
    wonCoinsAmount->text = core::Grouped(std::to_string(ContestAmountWon()));
    if (wonCoinsAnim != nullptr) wonCoinsAnim->SetTrigger("CoinHit");
    // Takes over the picture chosen in SetAasPaasByPaasGameData, so the result shows the game that
    // was played.
    contestPlayedImage->sprite = contestImage->sprite;
    contestAmount->text = core::Grouped(std::to_string(Services().prefs->GetInt("GameplayAmount")));
    if (soundManager != nullptr) {
        // The sounds follow one another after the panel's delay, in units of the slide's duration,
        // not in the order written. With winShowTime 1 and duration 0.5, zoopSound comes at 1.5 s,
        // winSound at 2.5 s and crackersSound at 4 s.
        PlaySound(soundManager->winSound, data->winShowTime + 3 * data->duration);
        PlaySound(soundManager->crackersSound, data->winShowTime + 6 * data->duration);
        PlaySound(soundManager->zoopSound, data->winShowTime + data->duration);
    }
}

void Self::ShowLoss() {
    // The opponent's picture is taken from the card, so a failed download shows the default
    // picture here as well.
    winnerPicture->texture = player2DP->texture;
    winnerPicture->source = player2DP->source;
    winnerNameText->text = Localised("^duel_player_won", {player2NameText->text});
    aasPaasWinResultPanel->SetActive(false);
    aasPaasByPaasLostPanel->SetActive(true);
    winResultPanel->SetActive(false);
    lostResultPanel->SetActive(false);
    blindOverPanel->SetActive(false);
    if (soundManager != nullptr) PlaySound(soundManager->lose2Sound, data->lostShowTime);
}

// A replay rebuilds the whole screen. The flags are written before the reload is requested, so
// that the next start finds them.
void Self::OnReplay() {
    auto& prefs = *Services().prefs;
    prefs.SetInt("IsReplay", 1);
    prefs.SetInt("IsFromHome", 0);
    GetScreen()->RequestReload();
}

void Self::OnDuelBack() {
    // While a contest is in play, leaving first asks for confirmation; moving the panel to last
    // sibling draws it over the others. Without such a panel, or with no contest running, onLeave
    // is called directly if it is set.
    if (ContestInPlay() && leavePaidPanel != nullptr) {
        leavePaidPanel->SetAsLastSibling();
        leavePaidPanel->SetActive(true);
        return;
    }
    if (onLeave) onLeave();
}

// The amount and its kind both come from the preferences, and both player cards use this text, so
// the two stakes shown are the same.
std::string Self::StakeText() const {
    auto& prefs = *Services().prefs;
    return i18n::MoneyText(prefs.GetInt("GameplayAmount"), prefs.GetInt("GameType"));
}

// As the number-draw game's Home: the next start lands on the home panel.
void Self::OnHome() {
    Services().prefs->SetInt("IsFromHome", 1);
    GetScreen()->RequestReload();
}

void Self::OnHowToPlay() {
    Slide(howToPlayPanel, true);
    // Each text is switched by its own comparison, so for any other game the panel opens with
    // neither.
    aasPaasHowToPlay->SetActive(data->game == Games::AasPaas);
    byPaasHowToPlay->SetActive(data->game == Games::ByPaas);
}

void Self::OnHowToPlayBack() { Slide(howToPlayPanel, false); }

// Puts the widgets back to how they stand before a contest without reloading the screen. Strip and
// toggles are both locked again, and OnAasPaasByPaasEnable is what unlocks them.
void Self::OnResetContest() {
    ClearAllSelections();
    for (engine::Label* label : {player1NumberText, player2NumberText, systemNumberText}) label->text = "?";
    player1NameText->text = Localised("^duel_player_1");
    player2NameText->text = Localised("^duel_player_2");
    setInfoText->text = Localised("^duel_set", {"1"});
    selectionTimes = 0;
    movingEffect->SetActive(false);
    SetStripLocked(true);
    SetMarker(player1StatusImage, blankSprite);
    SetMarker(player2StatusImage, blankSprite);
    // The counts must be zero before ShowScore runs below, or it would write the old score again.
    player1Sets = player2Sets = 0;
    for (engine::Image* mark : player1SetMarks) SetMarker(mark, blankSprite);
    for (engine::Image* mark : player2SetMarks) SetMarker(mark, blankSprite);
    ShowScore();
    player1NameText->text = Localised("^duel_player_1");
    player2NameText->text = Localised("^duel_player_2");
    // Placeholder until EnablePlayer1 and EnablePlayer2 write the real stake.
    player1CashText->text = "000";
    player2CashText->text = "000";
    Holder(player1NumberText)->SetActive(true);
    Holder(player2NumberText)->SetActive(true);
    player1DP->texture = defaultDPTexture;
    player2DP->texture = defaultDPTexture;
    setInfoText->text = Localised("^duel_set", {"1"});
    nextRoundOverley->SetActive(false);
    resultOverley->SetActive(false);
    playButtonOverley->SetActive(true);
    dummySystemNoObject->SetActive(true);
    blocker->SetActive(false);
    for (engine::Toggle* toggle : userNumbersToggle) toggle->interactable = false;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void Self::DestroyDice() {
    for (ContestDiceShowEffect* die : generatedDices) GetScreen()->Destroy(die->gameObject);
    generatedDices.clear();
}

// Locks the scrolling alone; the number toggles carry their own interactable flag.
void Self::SetStripLocked(bool locked) { numberStrip->interactable = !locked; }

void Self::SetMarkers(const std::string& sprite) {
    for (engine::Image* marker : {player1StatusImage, player1TickImage, player2StatusImage, player2TickImage}) {
        SetMarker(marker, sprite);
    }
}

// A tick in the winning colour, a cross in the losing one, whatever the marker was drawn in.
void Self::SetMarker(engine::Image* image, const std::string& sprite) {
    // A missing image is skipped, so callers can pass unbound markers without checking.
    if (image == nullptr) return;
    image->sprite = sprite;
    // The colour follows from the sprite: anything that is neither the tick nor the cross, such as
    // blankSprite, gets blankColor.
    image->color = sprite == tickSprite ? tickColor : sprite == crossSprite ? crossColor : blankColor;
}

void Self::ShowScore() {
    const auto show = [this](engine::Label* label, int own, int other) {
        if (label == nullptr) return;
        // Each player's own count comes first: at two sets to one, player 1 reads 2–1 in the
        // winning colour and player 2 reads 1–2 in the losing one.
        label->text = std::to_string(own) + "\u2013" + std::to_string(other);
        label->color = own > other ? tickColor : own < other ? crossColor : levelColor;
    };
    show(player1ScoreText, player1Sets, player2Sets);
    show(player2ScoreText, player2Sets, player1Sets);
}

// A null sound is ignored, which lets callers pass a template that is not set. A delay of zero or
// less plays at once; a longer one runs as a task of this component.
void Self::PlaySound(engine::GameObject* sound, float afterSeconds) {
    if (sound == nullptr) return;
    if (afterSeconds <= 0) {
        engine::PlaySoundImmediately(*GetScreen(), sound, Services().sound);
    } else {
        StartTask(engine::PlaySoundAfterWait(*GetScreen(), sound, afterSeconds, Services().sound));
    }
}

engine::PanelPositions Self::Positions() const { return {data->inPos, data->outPos, data->duration}; }

void Self::Slide(engine::GameObject* panel, bool status) { engine::ActivePanel(*panel, status, Positions()); }

// Showing or hiding the holder takes the frame around the number with it. A label without a parent
// stands in for its own holder, so the result is not null.
engine::GameObject* Self::Holder(engine::Label* label) const {
    engine::GameObject* parent = label->gameObject->Parent();
    return parent != nullptr ? parent : label->gameObject;
}
