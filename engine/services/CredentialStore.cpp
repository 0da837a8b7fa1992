/*
 * Seals one secret with AES-256-GCM and keeps it and its key in two files of a private folder,
 * with a copy of both in memory. Construction makes the folder private and then tries to read the
 * secret back; a failure there is recorded as text instead of thrown. Set needs a key first, seals
 * and writes the blob, and changes the copy in memory only once the file is written. Clear takes
 * away both files, after which the next Set draws a new key.
 */
#include "engine/services/CredentialStore.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/services/AtomicFile.h"

namespace engine {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Every blob begins with 4 + 12 + 16 = 32 bytes of magic, nonce and tag. Changing any of these
// constants makes files already stored unreadable.
constexpr std::string_view kMagic = "VCR1";

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Opening at the end lets tellg give the size. A file over 1 MiB (1048576 bytes) is refused
    // like one that cannot be opened, while an empty file reads as an empty string.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > (1 << 20)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

std::optional<std::string> Encrypt(const std::string& key, std::string_view aad, std::string_view plain) {
    std::string nonce(kNonceSize, '\0');
    // GCM must not meet the same nonce twice under one key, so each call draws a fresh one.
    if (RAND_bytes(Bytes(nonce), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
    Cipher ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1)
        return std::nullopt;
    int len = 0;
    // With no output buffer the bytes count as associated data: they are authenticated but not
    // stored, so Decrypt must be given the same aad again.
    if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
    std::string cipher(plain.size() + 16, '\0');
    if (EVP_EncryptUpdate(ctx.get(), Bytes(cipher), &len, Bytes(plain), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), Bytes(cipher) + total, &len) != 1) return std::nullopt;
    total += len;
    cipher.resize(static_cast<std::size_t>(total));
    std::string tag(kTagSize, '\0');
    // The tag exists only after the final step, although it stands before the ciphertext in the
    // blob. A 10-byte secret gives 32 + 10 = 42 bytes.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), Bytes(tag)) != 1)
        return std::nullopt;
    return std::string(kMagic) + nonce + tag + cipher;
}

std::optional<std::string> Decrypt(const std::string& key, std::string_view aad, std::string_view blob) {
    // A blob of exactly 32 bytes passes, since an empty secret has no ciphertext.
    if (blob.size() < kMagic.size() + kNonceSize + kTagSize || blob.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    blob.remove_prefix(kMagic.size());
    std::string_view nonce = blob.substr(0, kNonceSize);
    std::string tag(blob.substr(kNonceSize, kTagSize));
    std::string_view cipher = blob.substr(kNonceSize + kTagSize);
    Cipher ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1)
        return std::nullopt;
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
    std::string plain(cipher.size() + 16, '\0');
    if (EVP_DecryptUpdate(ctx.get(), Bytes(plain), &len, Bytes(cipher), static_cast<int>(cipher.size())) != 1)
        return std::nullopt;
    int total = len;
    // The expected tag must be set before the final step, which compares it. A wrong key, another
    // aad or a changed byte fails there, and the plain text gathered so far is not returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), Bytes(tag)) != 1)
        return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + total, &len) != 1) return std::nullopt;
    total += len;
    plain.resize(static_cast<std::size_t>(total));
    return plain;
}

}  // namespace

// The folder and the name are set before the body runs, because LoadSecret builds its paths from
// both.
CredentialStore::CredentialStore(std::filesystem::path dataDir, std::string secretName)
    : dir(std::move(dataDir)), name(std::move(secretName)) {
    AtomicFile::PrivateFolder(dir);
    LoadSecret();
}

// A key already in memory is reused. Otherwise a file counts only at exactly 32 bytes; with
// createIfMissing a file of another size is replaced by a new random key.
bool CredentialStore::LoadKey(bool createIfMissing) {
    if (key.size() == kKeySize) return true;
    const auto path = KeyPath();
    if (auto existing = ReadFile(path); existing && existing->size() == kKeySize) {
        // Tighten a key file that someone made readable by others.
        ::chmod(path.c_str(), 0600);
        key = *existing;
        return true;
    }
    if (!createIfMissing) return false;
    std::string fresh(kKeySize, '\0');
    if (RAND_bytes(Bytes(fresh), static_cast<int>(kKeySize)) != 1) return false;
    // The key is on disk before it is used, so no secret is sealed with a key that a restart would
    // lose.
    if (!AtomicFile::Write(path, fresh, 0600)) return false;
    key = std::move(fresh);
    return true;
}

void CredentialStore::LoadSecret() {
    auto blob = ReadFile(SecretPath());
    if (!blob) return;
    // Reading never creates a key, as a new one could not open the existing blob.
    if (!LoadKey(false)) {
        loadProblem = "the credential key is missing or damaged; the stored sign-in is dropped";
        return;
    }
    secret = Decrypt(key, name, *blob);
    if (!secret) loadProblem = "the stored credential could not be decrypted; the stored sign-in is dropped";
}

bool CredentialStore::Set(std::string_view value) {
    if (!LoadKey(true)) return false;
    auto blob = Encrypt(key, name, value);
    if (!blob || !AtomicFile::Write(SecretPath(), *blob, 0600)) return false;
    secret = std::string(value);
    return true;
}

bool CredentialStore::Clear() {
    // The key goes with the secret: a sign-out leaves nothing that opens an old copy.
    std::error_code ec;
    std::filesystem::remove(SecretPath(), ec);
    if (ec) return false;
    secret.reset();
    // Removing a file that is not there sets no error, so clearing an empty store succeeds. The
    // secret goes first: if this step fails, what remains is a key without a secret, which loads
    // as nothing stored.
    std::filesystem::remove(KeyPath(), ec);
    if (ec) return false;
    key.clear();
    return AtomicFile::SyncFolder(dir);
}

}  // namespace engine
