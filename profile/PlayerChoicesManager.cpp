/*
 * Draws and changes the player's sound, music, fullscreen, high contrast and text size choices.
 * The preference store and the display service hold the real values; Current gathers them into a
 * Shown, and Draw puts that on the widgets and remembers it. Handlers write to the service first
 * and then draw what Current reads back, and Update compares the two each frame, so changes made
 * elsewhere appear too.
 */
#include "profile/PlayerChoicesManager.h"

#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "engine/Services.h"
#include "engine/SoundSwitch.h"
#include "engine/services/DisplayChoices.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Image.h"
#include "numberdraw/GameplayManager.h"

using core::PrefKeys;

const engine::FieldTable<PlayerChoicesManager>& PlayerChoicesManager::Fields() {
    // Built once, on the first call. The order of textSizeToggles matters, because a toggle's
    // index is the text size it sets.
    static const engine::FieldTable<PlayerChoicesManager> table =
        engine::FieldTable<PlayerChoicesManager>()
            .Field("soundButton", &PlayerChoicesManager::soundButton)
            .Field("musicButton", &PlayerChoicesManager::musicButton)
            .Field("fullscreenButton", &PlayerChoicesManager::fullscreenButton)
            .Field("highContrastButton", &PlayerChoicesManager::highContrastButton)
            .Field("onSoundText", &PlayerChoicesManager::onSoundText)
            .Field("offSoundText", &PlayerChoicesManager::offSoundText)
            .Field("onMusicText", &PlayerChoicesManager::onMusicText)
            .Field("offMusicText", &PlayerChoicesManager::offMusicText)
            .Field("onFullscreenText", &PlayerChoicesManager::onFullscreenText)
            .Field("offFullscreenText", &PlayerChoicesManager::offFullscreenText)
            .Field("onHighContrastText", &PlayerChoicesManager::onHighContrastText)
            .Field("offHighContrastText", &PlayerChoicesManager::offHighContrastText)
            .List("textSizeToggles", &PlayerChoicesManager::textSizeToggles, "textSizeToggles");
    return table;
}

void PlayerChoicesManager::Start() {
    soundButton->onClick += [this] { OnSound(); };
    musicButton->onClick += [this] { OnMusic(); };
    fullscreenButton->onClick += [this] { OnFullscreen(); };
    highContrastButton->onClick += [this] { OnHighContrast(); };
    for (std::size_t i = 0; i < textSizeToggles.size(); ++i) {
        textSizeToggles[i]->onValueChanged += [this, i](bool on) {
            // Only the toggle being switched on counts, so the one going off doesn't set a size as
            // well. Changes made by Draw itself are ignored through drawing_.
            if (on && !drawing_) SetTextSize(static_cast<int>(i));
        };
    }
    Draw(Current());
}

void PlayerChoicesManager::Update() {
    // Widgets are touched only when a value differs from the last drawing, or when nothing has
    // been drawn yet.
    if (const Shown now = Current(); !everDrawn_ || !(now == drawn_)) Draw(now);
}

PlayerChoicesManager::Shown PlayerChoicesManager::Current() const {
    const engine::Services& services = Services();
    Shown s;
    // Anything but the stored False counts as on, so a player who has never chosen has sound and
    // music.
    s.sound = services.prefs->GetString(PrefKeys::SoundState) != PrefKeys::False;
    s.music = services.prefs->GetString(PrefKeys::MusicState) != PrefKeys::False;
    // Without a display service these three keep the defaults of Shown.
    if (services.display != nullptr) {
        s.fullscreen = services.display->Fullscreen();
        s.textSize = services.display->Look().textSize;
        s.highContrast = services.display->Look().highContrast;
    }
    return s;
}

void PlayerChoicesManager::Draw(const Shown& s) {
    const auto drawSwitch = [this](engine::Button* button, engine::GameObject* onText, engine::GameObject* offText,
                                   bool on) {
        // A missing button skips its two texts as well; either text may be missing on its own.
        if (button == nullptr) return;
        if (auto* image = button->gameObject->GetComponent<engine::Image>()) image->sprite = on ? onSprite : offSprite;
        if (onText != nullptr) onText->SetActive(on);
        if (offText != nullptr) offText->SetActive(!on);
    };
    drawSwitch(soundButton, onSoundText, offSoundText, s.sound);
    drawSwitch(musicButton, onMusicText, offMusicText, s.music);
    drawSwitch(fullscreenButton, onFullscreenText, offFullscreenText, s.fullscreen);
    drawSwitch(highContrastButton, onHighContrastText, offHighContrastText, s.highContrast);
    // SetIsOn can raise onValueChanged, whose handler would write the size back and draw again
    // from inside this drawing. The flag must therefore cover the whole loop.
    drawing_ = true;
    for (std::size_t i = 0; i < textSizeToggles.size(); ++i) {
        // Only the matching toggle is switched on, and the others are not touched here. A size
        // with no toggle changes none.
        if (static_cast<int>(i) == s.textSize) textSizeToggles[i]->SetIsOn(true);
    }
    drawing_ = false;
    // Recorded at the end, as the state Update compares against.
    drawn_ = s;
    everDrawn_ = true;
}

void PlayerChoicesManager::OnSound() {
    const bool on = !Current().sound;
    // The game screen's switch does the same: stores it, pauses or resumes the music, and moves
    // both of its toggles.
    if (gameplayManager != nullptr) {
        // Storing is left to the game screen when there is one, so its own toggles stay in step;
        // otherwise only the preference changes.
        gameplayManager->OnSound(on);
    } else {
        Services().prefs->SetString(PrefKeys::SoundState, on ? PrefKeys::True : PrefKeys::False);
    }
    Draw(Current());
}

void PlayerChoicesManager::OnMusic() {
    const bool on = !Current().music;
    // Stored before the mute is set again below, because that call makes the source read this
    // preference.
    Services().prefs->SetString(PrefKeys::MusicState, on ? PrefKeys::True : PrefKeys::False);
    // The music source reads the switch again: heard or silent from this frame on.
    if (soundManager != nullptr && soundManager->gameMusicAS != nullptr)
        soundManager->gameMusicAS->SetMute(soundManager->gameMusicAS->mute);
    Services().log->Info(std::string("Music ") + (on ? "on" : "off"));
    Draw(Current());
}

void PlayerChoicesManager::OnFullscreen() {
    engine::DisplayChoices* display = Services().display;
    if (display == nullptr) return;
    display->SetFullscreen(!display->Fullscreen());
    // Draws what the display reports after the request, not what was asked for.
    Draw(Current());
}

void PlayerChoicesManager::OnHighContrast() {
    engine::DisplayChoices* display = Services().display;
    if (display == nullptr) return;
    // Changes a copy of the whole look, so the text size is handed back as it was.
    engine::DisplayLook look = display->Look();
    look.highContrast = !look.highContrast;
    display->SetLook(look);
    Services().log->Info(std::string("High contrast ") + (look.highContrast ? "on" : "off"));
    Draw(Current());
}

void PlayerChoicesManager::SetTextSize(int step) {
    engine::DisplayChoices* display = Services().display;
    if (display == nullptr) return;
    engine::DisplayLook look = display->Look();
    // The step is the index of the toggle; the contrast setting is carried along unchanged.
    look.textSize = step;
    display->SetLook(look);
    // Logs the size read back from the display, which is the one in effect.
    Services().log->Info("Text size " + std::to_string(display->Look().textSize));
    Draw(Current());
}
