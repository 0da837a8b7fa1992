#pragma once

#include <filesystem>

namespace engine {

// How the game is drawn, as the player chose it in Settings.
struct DisplayLook {
    static constexpr int kTextSizes = 3;
    int textSize = 0;  // 0 normal, 1 large, 2 largest
    bool highContrast = false;
    friend bool operator==(const DisplayLook&, const DisplayLook&) = default;
};

// The player's display choices. Held in memory, and kept in a file of the player's config
// folder when given one, so they outlast a restart and a logout (which wipes the preference
// store: these belong to the person at the screen, not to the account). The window's front end
// derives from it to apply them; headless they are only held.
class DisplayChoices {
public:
    DisplayChoices() = default;
    explicit DisplayChoices(std::filesystem::path file);
    virtual ~DisplayChoices() = default;
    DisplayChoices(const DisplayChoices&) = delete;
    DisplayChoices& operator=(const DisplayChoices&) = delete;

    virtual bool Fullscreen() const { return fullscreen_; }
    virtual void SetFullscreen(bool on) { fullscreen_ = on; }

    DisplayLook Look() const { return look_; }
    // Out-of-range text sizes are clamped; the file is written at once.
    void SetLook(DisplayLook look);

    // A missing or broken file reads as the default look.
    static DisplayLook Load(const std::filesystem::path& file);
    static bool Save(const std::filesystem::path& file, const DisplayLook& look);

protected:
    // The new look is in force: the front end redraws with it.
    virtual void Apply(const DisplayLook&) {}

private:
    std::filesystem::path file_;
    DisplayLook look_;
    bool fullscreen_ = false;
};

}  // namespace engine
