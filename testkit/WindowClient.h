#pragma once

// Plays the real `vandrel` in its window (no --headless) through the driver, next to a real
// `vandrel-server` on loopback. Every read has a time limit, so a hang fails instead of stalling.

#include <rapidjson/document.h>

#include "testkit/ChildProcess.h"
#include "testkit/GameServerProcess.h"
#include "testkit/TestFolders.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

class WindowClient {
public:
    WindowClient(const std::filesystem::path& dataDir, const std::string& server, const std::filesystem::path& logFile,
                 const std::vector<std::string>& extraArgs = {});

    // One request (without "id"); the answer. An answer that does not come is a failed test.
    rapidjson::Document Send(const std::string& json);
    bool Ok(const std::string& json);
    void Step(int frames);
    void Settle();
    std::string TextOf(const std::string& target);
    bool Visible(const std::string& target);
    // Active and its rectangle on the reference screen (a panel slid out is not on screen).
    bool OnScreen(const std::string& target);
    bool Screenshot(const std::filesystem::path& png);
    // The texts of every visible label under an absolute object path, depth first.
    std::vector<std::string> VisibleTexts(const std::string& path);

    static std::string Quote(const std::string& text);

private:
    std::unique_ptr<testkit::ChildProcess> process_;
    int nextId_ = 1;
};

// Signs a new number up through the real window to the home panel: the number typed and the
// buttons pressed with SDL events, the OTP from the server's log, the details form by the driver.
// Answers "" on success, else what went wrong.
std::string SignUpToHome(WindowClient& client, const GameServerProcess& server, const std::string& number);
// The second half of it, from the OTP panel on.
std::string FinishSignUp(WindowClient& client, const GameServerProcess& server, const std::string& number);

// The words tesseract reads in a picture, lower case.
std::string Ocr(const std::filesystem::path& png);

}  // namespace testkit
