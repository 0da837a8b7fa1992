#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace core {
class SoundManager;
}  // namespace core
class GameplayManager;

// The Settings panel's sound, music, fullscreen, text size and high-contrast choices. Each one
// takes effect at once; sound and music are kept in the preference store ("SoundState",
// "MusicState"), the display choices by the engine's DisplayChoices. The switches are drawn
// from the state they show, so F11 or the game screen's sound toggle move them too.
class PlayerChoicesManager : public engine::Behaviour {
public:
    GameplayManager* gameplayManager = nullptr;  // its sound toggles follow the Settings one
    core::SoundManager* soundManager = nullptr;

    engine::Button* soundButton = nullptr;
    engine::Button* musicButton = nullptr;
    engine::Button* fullscreenButton = nullptr;
    engine::Button* highContrastButton = nullptr;
    engine::GameObject* onSoundText = nullptr;
    engine::GameObject* offSoundText = nullptr;
    engine::GameObject* onMusicText = nullptr;
    engine::GameObject* offMusicText = nullptr;
    engine::GameObject* onFullscreenText = nullptr;
    engine::GameObject* offFullscreenText = nullptr;
    engine::GameObject* onHighContrastText = nullptr;
    engine::GameObject* offHighContrastText = nullptr;
    std::vector<engine::Toggle*> textSizeToggles;  // normal, large, largest
    std::string onSprite = "switch_on";
    std::string offSprite = "switch_off";

    static const engine::FieldTable<PlayerChoicesManager>& Fields();

    void Start() override;
    void Update() override;

    void OnSound();
    void OnMusic();
    void OnFullscreen();
    void OnHighContrast();
    void SetTextSize(int step);

    struct Shown {
        bool sound = true, music = true, fullscreen = false, highContrast = false;
        int textSize = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown Current() const;

private:
    void Draw(const Shown& s);
    Shown drawn_;
    bool everDrawn_ = false;
    bool drawing_ = false;  // toggles set while drawing are not the player's choice
};
