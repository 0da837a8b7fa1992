#pragma once

// Plays the client as a person would: starts `vandrel --headless --driver` as a child process,
// sends one JSON command a line and reads its one-line answer. Every read has a time limit, so a
// client that hangs fails the test instead of stalling it.

#include <rapidjson/document.h>

#include "testkit/ChildProcess.h"
#include "testkit/GameServerProcess.h"
#include "testkit/TestFolders.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct Answer {
    rapidjson::Document doc;
    std::string raw;
    bool Ok() const;
    std::string Error() const;
    std::string Text(const char* key) const;  // a string value at the top level ("" when missing)
    bool Flag(const char* key) const;
    double Number(const char* key) const;
    bool IsNull(const char* key) const;
};

class DriverClient {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::string server;  // empty: the settings' own
        // false: no --data-dir, the client's own folders (XDG when installed); dataDir keeps its stderr.
        bool passDataDir = true;
        std::optional<std::string> settings;
        std::optional<double> requestTimeout;
        std::vector<std::string> extraArgs;
    };
    explicit DriverClient(const Options& options);
    // A client reached some other way (the browser build's page): one request line in, its
    // answer line out, nullopt when the client is gone.
    using Transport = std::function<std::optional<std::string>(const std::string& line)>;
    explicit DriverClient(Transport transport);
    ~DriverClient();

    // Sends a command (without "id"), answers its reply. Fails the test on a broken protocol.
    Answer Send(const std::string& json);

    void Step(int frames);
    void Advance(double seconds);
    // Runs frames until the network is quiet and then `extraFrames` more for the tweens to land.
    void Settle(double maxSeconds = 30, int extraFrames = 40);
    Answer Click(const std::string& target);
    Answer Type(const std::string& target, const std::string& text);
    Answer Toggle(const std::string& target, bool on);
    Answer Get(const std::string& target);
    Answer Record(const std::string& name);
    Answer Key(const std::string& key, const std::string& action);
    Answer Scroll(const std::string& target, double x, double y);
    std::map<std::string, std::string> Prefs();  // every value as text
    std::vector<std::string> Logs();

    bool Visible(const std::string& target);
    std::string TextOf(const std::string& target);
    // The index of the one shown error message, or -1.
    int ShownError();
    bool LoadingShown() { return Visible("UIManager.loadingPanel"); }
    // On screen: active and its panel slid in (its rectangle meets the screen).
    bool OnScreen(const std::string& target);
    // Closes the offer splash as a player would, when it is up (it follows a normal start home).
    void DismissOffer();
    std::optional<int> Quit();

    // A new player signed up through the forms as a person fills them in (the OTP from the
    // server's log, the details with the state at `stateIndex` of the list), to the home panel.
    // Answers "" on arrival, otherwise the step that failed.
    struct NewPlayer {
        std::string mobileNo, userName, fullName;
        int stateIndex = 0;
    };
    std::string SignUpToHome(const GameServerProcess& server, const NewPlayer& player);
    // The exit code once the client has ended by itself (within the limit).
    std::optional<int> WaitExit(double seconds) { return process ? process->WaitExit(seconds) : std::optional<int>(); }

    const std::filesystem::path& StderrFile() const { return stderrFile; }
    // The error text of the last answer that was not ok (for failure messages).
    const std::string& LastError() const { return lastError; }

private:
    std::unique_ptr<ChildProcess> process;
    Transport transport;
    std::filesystem::path stderrFile;
    int nextId = 1;
    std::string lastError;
};

}  // namespace testkit
