/*
 * Connects the clip of an audio source to I18NSwitchBase, which does the recording, the
 * subscription and the choice of entry.
 */
#pragma once

#include <vector>

#include "engine/ui/AudioSource.h"
#include "i18n/I18NSounds.h"
#include "i18n/I18NSwitchBase.h"

namespace i18n {

// The clip of a sound source per language.
class I18NAudio : public I18NSwitchBase<engine::AudioSource, I18NSounds, engine::AudioClip> {
public:
    I18NAudio() = default;
    // The base copy leaves the widget, the authored clip and the subscription at their defaults,
    // so a clone sets them up on its own first enable.
    I18NAudio(const I18NAudio& o) : I18NSwitchBase(o), _clips(o._clips) {}
    VANDREL_CLONEABLE(I18NAudio)

    std::vector<I18NSounds> _clips;

protected:
    engine::AudioClip Get(const engine::AudioSource& w) const override { return w.clip; }
    void Set(engine::AudioSource& w, const engine::AudioClip& v) const override { w.clip = v; }
    engine::AudioClip Pick(const I18NSounds& e) const override { return e.clip; }
    const std::vector<I18NSounds>& Entries() const override { return _clips; }
};

}  // namespace i18n
