/*
 * Gives the game its identity on this machine, its language and a way to open addresses. The
 * constructor does the file and locale work once, so the getters only return stored strings, and
 * it throws when a new identifier cannot be stored. A language given by its English name is looked
 * up to a code, while a code is looked up to a name. Opening an address records it and tells the
 * engine's callback before a real opener is started. Under Emscripten the page's script supplies
 * language names and tabs, in place of ICU and a child process.
 */
#include "engine/services/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <openssl/rand.h>
#ifndef __EMSCRIPTEN__
#include <unicode/locid.h>
#include <unicode/unistr.h>
#endif

#include "engine/services/AtomicFile.h"

extern char** environ;

namespace engine {

namespace {

// Accepts exactly the shape MakeIdentifier produces: 32 lower-case digits. An upper-case or
// cut-off identifier fails, and the caller then makes a new one.
bool IsHex(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string MakeIdentifier() {
    unsigned char bytes[16];
    // Without random bytes the buffer would be uninitialised, so the process ends instead of using
    // it as an identity.
    if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3f becomes "3f", and 16 bytes give 32 characters.
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

// Reuses the stored identifier when the file's first line passes IsHex; a missing, empty or
// malformed file is replaced by a new one.
std::string LoadOrCreateIdentifier(const std::filesystem::path& dir) {
    AtomicFile::PrivateFolder(dir);
    const auto path = dir / "device-id";
    {
        // The surrounding braces close this stream before the same path is written below.
        std::ifstream in(path);
        std::string existing;
        if (in && std::getline(in, existing) && IsHex(existing)) {
            // Written readable by all before: the identifier is the player's.
            std::error_code ignored;
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ignored);
            return existing;
        }
    }
    const std::string id = MakeIdentifier();
    // Throwing matters here: an identifier that was not kept would be a different one at the next
    // start. The newline is removed again by getline when reading.
    if (!AtomicFile::Write(path, id + '\n'))
        throw std::runtime_error("cannot store the device identifier in " + path.string());
    return id;
}

#ifdef __EMSCRIPTEN__
}  // namespace
}  // namespace engine

extern "C" {
// engine/services/web/dates.js: the browser's own language names (Intl), in English, and new tabs.
char* vandrel_language_name(const char* codeOrName, int toCode);
int vandrel_open_tab(const char* url);
}

namespace engine {
namespace {

// Takes ownership of a C string from the script: it is copied first, then freed. Null becomes an
// empty string, and freeing null does nothing.
std::string WebTake(char* text) {
    std::string s = text != nullptr ? text : "";
    std::free(text);
    return s;
}
// The flag picks the direction: 0 turns a code into a name, 1 a name into a code.
std::string WebLanguageName(const std::string& code) { return WebTake(vandrel_language_name(code.c_str(), 0)); }
std::string WebLanguageCode(const std::string& name) { return WebTake(vandrel_language_name(name.c_str(), 1)); }
bool WebOpen(const std::string& url) {
    vandrel_open_tab(url.c_str());
    return true;  // a blocked pop-up still took the address: the player is told by the browser
}
#endif

std::string CodeOf(const std::string& localeText) {
    // "hi_IN.UTF-8@x" -> "hi"
    std::string code = localeText.substr(0, localeText.find_first_of("_-.@"));
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "C" and "POSIX" are locales without a language, so "C.UTF-8", cut to "c" above, ends as
    // "en".
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

}  // namespace

Device::Device(DeviceOptions o) : options(std::move(o)) {
    uniqueId = LoadOrCreateIdentifier(options.dataDir);
    const std::string& wanted = options.systemLanguage;
    // Tells a name from a code by its shape: "English" is a name, while "en", "fil" and "hi_IN"
    // are codes, being too short, lower-case or holding a separator.
    const bool isName = wanted.size() > 3 && std::isupper(static_cast<unsigned char>(wanted[0])) &&
                        wanted.find_first_of("_-.") == std::string::npos;
    if (isName) {
        languageName = wanted;
#ifdef __EMSCRIPTEN__
        languageCode = WebLanguageCode(wanted);
#else
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        // Stops at the first locale whose English language name matches exactly, so "Hindi" gives
        // "hi". With no match the code stays empty, though the name is kept as given.
        for (int32_t i = 0; i < count && languageCode.empty(); ++i) {
            icu::UnicodeString display;
            all[i].getDisplayLanguage(icu::Locale::getEnglish(), display);
            std::string name;
            display.toUTF8String(name);
            if (name == wanted) languageCode = all[i].getLanguage();
        }
#endif
    } else {
        languageCode = wanted.empty() ? EnvironmentLanguage() : CodeOf(wanted);
        languageName = LanguageName(languageCode);
    }
}

std::string Device::EnvironmentLanguage() {
    // The order is the precedence POSIX gives these variables; one set to an empty string counts
    // as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return CodeOf(v);
    }
    return "en";
}

std::string Device::LanguageName(const std::string& code) {
#ifdef __EMSCRIPTEN__
    std::string name = WebLanguageName(code);
#else
    icu::UnicodeString display;
    icu::Locale(code.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), display);
    std::string name;
    display.toUTF8String(name);
#endif
    return name.empty() ? "Unknown" : name;
}

bool Device::BrowserAvailable() const {
    // An answer set by the driver outranks both headless mode and the real search.
    if (browserOverride.has_value()) return *browserOverride;
    if (options.headless) return true;
#ifdef __EMSCRIPTEN__
    return true;  // a page can always open a tab
#else
    // xdg-open is how a desktop opens an address; without it nothing can.
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // With "/a:/b" the entries start at 0 and 3, and the next start, 6, is past the size and ends
    // the loop. When no colon is left, min turns npos into the end of the string.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
#endif
}

bool Device::OpenURL(const std::string& url) {
    if (url.empty() || !BrowserAvailable()) return false;
    // Recorded before the opener is tried, so the list also holds an address whose opener then
    // failed to start.
    opened.push_back(url);
    if (onOpenURL) onOpenURL(url);
    if (options.headless) return true;
#ifdef __EMSCRIPTEN__
    return WebOpen(url);
#else
    // The system's opener, without a shell, so the address is never parsed as a command.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the opener's standard output to /dev/null, keeping it out of the game's own.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started =
        posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
    // Kept so that this call or a later one can collect the exit status. waitpid with WNOHANG
    // gives 0 while the child still runs; another result drops it from the list.
    if (started) children.push_back(pid);
    // Reap finished openers without blocking the frame.
    std::erase_if(children, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
    posix_spawn_file_actions_destroy(&actions);
    return started;
#endif
}

void Device::Quit() {
    // Set before the callback, so a handler that asks QuitRequested already sees true.
    quitRequested = true;
    if (onQuit) onQuit();
}

}  // namespace engine
