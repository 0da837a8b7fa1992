#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keeps one named secret (the session token, the device's guest secret)
// encrypted at rest: AES-256-GCM with a random key in a file of its own,
// readable only by the user, so that clearing one secret (a logout) can take
// its key along and leave the others readable. The plain secret is held in
// memory only.
class CredentialStore {
public:
    explicit CredentialStore(std::filesystem::path dataDir, std::string name = "token");

    std::optional<std::string> Get() const { return secret; }
    // Durable before it returns; false when the file could not be written.
    bool Set(std::string_view value);
    // Removes the secret and its key file.
    bool Clear();

    std::filesystem::path KeyPath() const {
        return dir / (name == "token" ? std::string("credential.key") : "credential-" + name + ".key");
    }
    std::filesystem::path SecretPath() const {
        return dir / (name == "token" ? std::string("credential.bin") : "credential-" + name + ".bin");
    }
    // Why the stored secret could not be read at start, empty when it could.
    const std::string& LoadProblem() const { return loadProblem; }

private:
    bool LoadKey(bool createIfMissing);
    void LoadSecret();

    std::filesystem::path dir;
    std::string name;  // also binds the sealed bytes to their purpose
    std::string key;   // 32 bytes once loaded
    std::optional<std::string> secret;
    std::string loadProblem;
};

}  // namespace engine
