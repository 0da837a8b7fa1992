/*
 * Reads the store on each call, so a change counts at once.
 */
#include "engine/services/PreferenceSoundSwitch.h"

#include "engine/services/PreferenceStore.h"

namespace engine {

bool PreferenceSoundSwitch::SoundOn() const { return store.GetString(kKey) != "False"; }

}  // namespace engine
