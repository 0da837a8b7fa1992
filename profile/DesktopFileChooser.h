#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The desktop's own file chooser (zenity or kdialog, where the machine has one) run as a child
// process, read without blocking so that the frame loop keeps going while it is open.
class DesktopFileChooser {
public:
    DesktopFileChooser() = default;
    ~DesktopFileChooser();
    DesktopFileChooser(const DesktopFileChooser&) = delete;
    DesktopFileChooser& operator=(const DesktopFileChooser&) = delete;

    // The chooser program on PATH, or empty when there is none, no display, or
    // VANDREL_FILE_CHOOSER is "none".
    static std::string Find();

    // Opens it on the folder, filtered to PNG and JPEG pictures. False when it cannot start.
    bool Start(const std::string& program, const std::string& title, const std::filesystem::path& folder);
    bool Running() const { return pid_ > 0; }
    // Nothing while it is open; then the picked path, or an empty answer when it was closed.
    std::optional<std::optional<std::string>> Poll();
    // Closes it, answering nothing.
    void Stop();

private:
    int pid_ = -1;
    int out_ = -1;
    std::string read_;
};
