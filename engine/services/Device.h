#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DeviceOptions {
    std::filesystem::path dataDir;
    std::string applicationVersion;
    std::string applicationIdentifier;
    int versionCode = 0;
    // A language code ("en", "hi_IN") or name ("English"); empty: the environment's locale.
    std::string systemLanguage;
    // Headless: addresses are only recorded. Otherwise they go to the system's opener too.
    bool headless = true;
};

class Device {
public:
    explicit Device(DeviceOptions options);

    const std::string& ApplicationVersion() const { return options.applicationVersion; }
    const std::string& ApplicationIdentifier() const { return options.applicationIdentifier; }
    int VersionCode() const { return options.versionCode; }
    // Made once at random and kept in the data folder.
    const std::string& DeviceUniqueIdentifier() const { return uniqueId; }
    // The language's English name, as the platform reports it: "English", "Hindi", ...
    const std::string& SystemLanguage() const { return languageName; }
    // The language code: "en", "hi", ...
    const std::string& SystemLanguageCode() const { return languageCode; }

    // False when no browser could take the address (the caller tells the player so).
    bool OpenURL(const std::string& url);
    // Whether this machine has a browser to open addresses in: the system's opener on PATH in a
    // window; headless, as the driver sets it (yes until told otherwise).
    bool BrowserAvailable() const;
    void SetBrowserAvailable(bool available) { browserOverride = available; }
    const std::vector<std::string>& OpenedUrls() const { return opened; }

    void Quit();
    bool QuitRequested() const { return quitRequested; }
    // The engine installs what quitting does (ending the frame loop) and
    // where opened addresses are recorded for the driver.
    std::function<void()> onQuit;
    std::function<void(const std::string&)> onOpenURL;

    // The language code of the environment's locale (LC_ALL, LC_MESSAGES, LANG), "en" when none.
    static std::string EnvironmentLanguage();
    static std::string LanguageName(const std::string& codeOrName);

private:
    DeviceOptions options;
    std::string uniqueId;
    std::string languageCode;
    std::string languageName;
    std::vector<std::string> opened;
    bool quitRequested = false;
    std::optional<bool> browserOverride;
    std::vector<int> children;
};

}  // namespace engine
