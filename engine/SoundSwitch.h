#pragma once

namespace engine {

// The player's sound switch as the sound helpers read it.
class SoundSwitch {
public:
    virtual ~SoundSwitch() = default;
    virtual bool SoundOn() const = 0;
};

// A switch held in memory (tests, and the default before the preference store exists).
class FixedSoundSwitch final : public SoundSwitch {
public:
    explicit FixedSoundSwitch(bool on_ = true) : on(on_) {}
    bool SoundOn() const override { return on; }
    bool on;
};

}  // namespace engine
