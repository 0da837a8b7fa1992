#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/CredentialStore.h"

struct sqlite3;

namespace engine {

// The persistent key-value store. Integers and texts by key; an absent
// integer reads 0 and an absent text the empty text. Every write is on disk
// before the call returns. The keys "token" and "deviceSecret" live in the
// credential store, behind the same calls. DeleteAll keeps the device's secret:
// like the device identifier it belongs to the device, not to a session.
class PreferenceStore {
public:
    using Value = std::variant<int, std::string>;
    static constexpr std::string_view kTokenKey = "token";
    static constexpr std::string_view kDeviceSecretKey = "deviceSecret";

    // Throws std::runtime_error naming the file when the store cannot be opened.
    explicit PreferenceStore(std::filesystem::path dataDir);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // Setters answer false when the write did not reach the disk; the old
    // value then stays.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    std::vector<std::string> Keys() const;
    // Every key with its value, "token" as the plain token.
    std::map<std::string, Value, std::less<>> Entries() const;

    // The stored token, for the log's redaction; empty when none.
    std::string CurrentToken() const;

    std::filesystem::path DatabasePath() const { return dir / "prefs.db"; }
    const CredentialStore& Credentials() const { return credentials; }

private:
    bool Write(std::string_view key, const Value& value);
    // The credential store a key is sealed in, or null for a plain key.
    const CredentialStore* Sealed(std::string_view key) const;
    CredentialStore* Sealed(std::string_view key);
    bool Exec(const char* sql);

    std::filesystem::path dir;
    CredentialStore credentials;
    CredentialStore deviceSecret;
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> cache;
};

}  // namespace engine
