/*
 * Reads the store on each call, so a changed preference counts from the next question on.
 */
#include "engine/services/PreferenceSoundSwitch.h"

#include "engine/services/PreferenceStore.h"

namespace engine {

bool PreferenceSoundSwitch::SoundOn() const { return store.GetString(kKey) != "False"; }

bool PreferenceSoundSwitch::MusicOn() const { return SoundOn() && store.GetString(kMusicKey) != "False"; }

}  // namespace engine
