#pragma once

#include "engine/SoundSwitch.h"

namespace engine {

class PreferenceStore;

// The player's sound switch as stored: only the exact text "False" under
// "SoundState" mutes; absent, empty or any other text plays.
class PreferenceSoundSwitch final : public SoundSwitch {
public:
    static constexpr const char* kKey = "SoundState";
    // "False" here silences the music only.
    static constexpr const char* kMusicKey = "MusicState";

    explicit PreferenceSoundSwitch(const PreferenceStore& prefs) : store(prefs) {}
    bool SoundOn() const override;
    bool MusicOn() const override;

private:
    const PreferenceStore& store;
};

}  // namespace engine
