#pragma once

// Debian's chromium, headless, driven through the DevTools protocol over a pipe
// (--remote-debugging-pipe: JSON messages ended by NUL on file descriptors 3 and 4), one page
// emulating a phone: its size in CSS pixels, its pixel ratio and touch.

#include <rapidjson/document.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webtest {

struct Phone {
    int width = 390;
    int height = 844;
    double pixelRatio = 3;
    std::string language = "en-US";
    // Host names the browser resolves to an address of ours ("vandrel.test" -> 127.0.0.1): a page
    // from a name that is not loopback.
    std::vector<std::pair<std::string, std::string>> hosts;
};

class Chromium {
public:
    // Throws std::runtime_error when the browser does not start or answer.
    Chromium(const std::filesystem::path& profileDir, const Phone& phone);
    ~Chromium();
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;

    // One command of the page's session; the answer's "result", or throws with the error.
    rapidjson::Document Command(const std::string& method, const std::string& paramsJson = "{}");
    // One command of the browser itself (Browser.*, e.g. granting a permission).
    rapidjson::Document BrowserCommand(const std::string& method, const std::string& paramsJson = "{}");
    // Navigates and waits (up to `seconds`) for the load event.
    void Navigate(const std::string& url, double seconds = 60);
    void Reload(double seconds = 60);
    // A script's value as JSON text (a Promise is awaited); nullopt when it threw.
    std::optional<std::string> Evaluate(const std::string& expression, double seconds = 120);
    // Waits until the expression is true; false on time-out.
    bool WaitFor(const std::string& expression, double seconds);
    // The page's viewport in CSS pixels and its pixel ratio: a phone turned, a window resized.
    void Resize(int width, int height, double pixelRatio, bool mobile = true);
    // The page's file choosers are answered from here instead of a dialog.
    void InterceptFileChooser();
    // Answers the next (or the open) file chooser with `file`; false when none opens in time.
    bool ChooseFile(const std::filesystem::path& file, double seconds = 10);
    // A real touch: start and end at (x, y) in CSS pixels of the page.
    void Tap(double x, double y);
    // A finger's stroke from one point to another in `moves` steps, lifted while still moving.
    void Swipe(double fromX, double fromY, double toX, double toY, int moves);
    // The page as the phone shows it (device pixels), as PNG.
    void Screenshot(const std::filesystem::path& file);
    // Messages the page wrote to its console and its uncaught exceptions, oldest first.
    const std::vector<std::string>& Console() const { return console_; }

    // Bytes the page received over the network (as sent, compressed) since the last reset.
    double BytesReceived() const { return bytes_; }
    void ResetBytes() { bytes_ = 0; }

    static std::string Quote(const std::string& text);

private:
    rapidjson::Document Send(const std::string& method, const std::string& paramsJson, bool inSession,
                             double seconds = 120);
    std::optional<rapidjson::Document> Read(double seconds);
    void Note(const rapidjson::Document& event);

    int pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int nextId_ = 1;
    std::string session_;
    std::string buffer_;
    std::vector<std::string> events_;  // methods of events seen since the last wait
    std::vector<std::string> console_;
    double bytes_ = 0;
    std::optional<int> fileChooser_;  // the input of the file chooser that opened last
};

}  // namespace webtest
