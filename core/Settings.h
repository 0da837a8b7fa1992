#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/QuickData.h"

namespace core {

// A setting that is missing or malformed; the message names it. Start-up
// prints it and ends with exit code 2.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DeploymentSettings {
    std::string serviceBaseURL;  // scheme and host of the game server, no trailing slash
    std::string privacyPolicyURL;
    std::string tncURL;
    std::string advisoryURL;
    std::string refundPolicyURL;
    std::string faqURL;
    std::string storeURL;  // the application identifier is appended to it
    std::string vandrelMainURL;
    std::string pemmoMainURL;
    std::string applicationIdentifier;
    std::string applicationVersion;
    int versionCode = 0;
    double requestTimeoutSeconds = 30.0;
    std::string culture;  // empty: the environment's locale
    // A PEM file of certificates to trust besides the system's (a private CA in front of a test
    // or staging server); verification stays on either way.
    std::string trustedCertificates;
    std::string howToVideoId = "M7lc1UVf-VE";  // the video service's identifier of the how-to-play video
    std::string pushTopic = "TestTopic";       // every installation of a deployment hears this topic
};

// The settings file: every authored QuickData value and every deployment setting.
struct Settings {
    QuickData quickData;
    DeploymentSettings deployment;

    static Settings Load(const std::filesystem::path& path);
    // The packaged file with the player's own file laid over it: each setting the player's file
    // names replaces the packaged one (lists whole); a setting the packaged file lacks is an error.
    static Settings Load(const std::filesystem::path& path, const std::filesystem::path& playerFile);
    static Settings Parse(std::string_view text, const std::string& source);

    // Replaces serviceBaseURL (--server), with the same checks as the file's.
    void OverrideServer(const std::string& url);
    // Publishes the addresses through Constraints.
    void ApplyToConstraints() const;

    // What is wrong with an address for serviceBaseURL, by part, so a screen can say it in the
    // player's language; `why` is the log's words.
    struct UrlProblem {
        enum class Part { None, Scheme, Host, Path, Port };
        Part part = Part::None;
        std::string why;
    };
    static UrlProblem ServiceBaseUrlProblem(const std::string& url);
    // "" when the address may serve as serviceBaseURL, else why not.
    static std::string CheckServiceBaseUrl(const std::string& url);
    // An address under a name reserved never to resolve (.example, .invalid, .test): the packaged
    // file's stand-in, not a server a player can reach.
    static bool IsPlaceholderServer(const std::string& url);
    // Writes deployment.serviceBaseURL into the player's settings file, keeping what else it
    // holds; "" when written, else why not.
    static std::string SavePlayerServer(const std::filesystem::path& playerFile, const std::string& url);
};

}  // namespace core
