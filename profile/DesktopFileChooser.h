#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The desktop's own file chooser, read without blocking so that the frame loop keeps going while
// it is open: the desktop portal's where one runs on the session bus (it is the desktop's real
// dialog, and the only one a sandbox lets through), then zenity or kdialog run as a child process.
class DesktopFileChooser {
public:
    DesktopFileChooser();
    ~DesktopFileChooser();
    DesktopFileChooser(const DesktopFileChooser&) = delete;
    DesktopFileChooser& operator=(const DesktopFileChooser&) = delete;

    // The choosers to try, in order: "portal", "zenity", "kdialog" as the machine has them; none
    // without a display, or when VANDREL_FILE_CHOOSER is "none".
    static std::vector<std::string> Find();
    static bool PortalRuns();

    // Opens the first of them that starts, on the folder, filtered to PNG and JPEG pictures.
    // False when none can.
    bool Start(const std::string& title, const std::filesystem::path& folder);
    bool Running() const;
    // Nothing while it is open; then the picked path, or an empty answer when it was closed. A
    // portal that answers with an error hands over to the next chooser; when none is left the
    // answer is empty and Unavailable() is true (the caller shows its own list).
    std::optional<std::optional<std::string>> Poll();
    bool Unavailable() const { return unavailable_; }
    // The chooser open or last used ("portal", "zenity", "kdialog").
    const std::string& Using() const { return using_; }
    // Closes it, answering nothing.
    void Stop();

private:
    bool StartNext();
    bool StartProgram(const std::string& program);
    bool StartPortal();
    void StopPortal();
    std::optional<std::optional<std::string>> PollProgram();
    std::optional<std::optional<std::string>> PollPortal();

    struct Portal;
    std::unique_ptr<Portal> portal_;
    std::vector<std::string> left_;  // still to try when the one open fails
    std::string title_;
    std::filesystem::path folder_;
    std::string using_;
    bool unavailable_ = false;
    int pid_ = -1;
    int out_ = -1;
    std::string read_;
};
