#pragma once

namespace engine {

// The player's sound switch as the sound helpers read it.
class SoundSwitch {
public:
    virtual ~SoundSwitch() = default;
    virtual bool SoundOn() const = 0;
    // The music alone; silent sound silences it too.
    virtual bool MusicOn() const { return SoundOn(); }
};

// A switch held in memory (tests, and the default before the preference store exists).
class FixedSoundSwitch final : public SoundSwitch {
public:
    explicit FixedSoundSwitch(bool on_ = true) : on(on_) {}
    bool SoundOn() const override { return on; }
    bool MusicOn() const override { return on && music; }
    bool on;
    bool music = true;
};

}  // namespace engine
