#pragma once

// Plays the real `vandrel` in its window (no --headless) through the driver, next to a real
// `vandrel-server` on loopback. Every read has a time limit, so a hang fails instead of stalling.

#include <rapidjson/document.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace frontend::testing {

class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& stderrFile);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool WriteLine(const std::string& line);
    std::optional<std::string> ReadLine(double timeoutSeconds);

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& folder);
    const std::string& Url() const { return url_; }
    // The last one-time password the server sent to this number ("" when none).
    std::string LastOtpFor(const std::string& mobileNo) const;

private:
    std::filesystem::path otpLog_;
    std::unique_ptr<Child> process_;
    std::string url_;
};

class WindowClient {
public:
    WindowClient(const std::filesystem::path& dataDir, const std::string& server, const std::filesystem::path& logFile);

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
    std::unique_ptr<Child> process_;
    int nextId_ = 1;
};

// Signs a new number up through the real window to the home panel: the number typed and the
// buttons pressed with SDL events, the OTP from the server's log, the details form by the driver.
// Answers "" on success, else what went wrong.
std::string SignUpToHome(WindowClient& client, const ServerProcess& server, const std::string& number);
// The second half of it, from the OTP panel on.
std::string FinishSignUp(WindowClient& client, const ServerProcess& server, const std::string& number);

std::string BinDir();
std::filesystem::path FreshFolder(const std::string& name);
// The words tesseract reads in a picture, lower case.
std::string Ocr(const std::filesystem::path& png);

}  // namespace frontend::testing
