/*
 * Runs PreferenceStore on real temporary folders and judges it by what reaches the disk. Several
 * tests write through one store, let its block end and open a second one on the same folder, so
 * the values they read back come from files and not from memory. Secrets are checked from outside,
 * by searching the raw bytes of the files and by reading permission bits. Other tests damage a
 * file, plant older data or kill a writing process, then check what the next opening makes of it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

#include <sqlite3.h>

#include "engine/services/Device.h"
#include "engine/services/PreferenceStore.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

using engine::PreferenceStore;

namespace {

// Opening at the end makes tellg() the file's size, so the string is sized once and filled in one
// read. For a file that cannot be opened tellg() gives -1, which is raised to 0 and yields an
// empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Every file under the folder whose bytes contain `needle`.
std::vector<std::string> FilesContaining(const std::filesystem::path& dir, const std::string& needle) {
    std::vector<std::string> hits;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = ReadAll(entry.path());
        if (bytes.find(needle) != std::string::npos) hits.push_back(entry.path().string());
    }
    return hits;
}

const std::string kToken = "eyJhbGciOiJIUzI1NiJ9.c2Vzc2lvbi00MjQy.Zm9vYmFyYmF6";

// A folder and files an older version left readable by everyone become the player's alone.
TEST(PreferenceStore, FilesAndFolderAreThePlayersOnlyEvenWhenTheyExisted) {
    TempDir dir;
    const auto data = dir.path / "data";
    const auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return static_cast<unsigned>(st.st_mode & 0777);
    };
    // The order matters: the first pass creates the folder, and the second finds it there and
    // loosens its modes, so that opening the store again has to narrow what exists.
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "left by an older version" : "new");
        if (existed) {
            {
                PreferenceStore prefs(data);
                prefs.SetInt("a", 1);
            }
            std::filesystem::permissions(data, std::filesystem::perms(0755));
            for (const auto& entry : std::filesystem::directory_iterator(data))
                std::filesystem::permissions(entry.path(), std::filesystem::perms(0644));
        }
        PreferenceStore prefs(data);
        prefs.SetString("token", "secret-token");
        prefs.SetInt("b", 2);
        engine::Device device(engine::DeviceOptions{data, "1", "id", 1, "en", true});
        // Checked while the store and the device are still open, so side files that live only as
        // long as a connection are held to 0600 as well.
        EXPECT_EQ(mode(data), 0700u);
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            EXPECT_EQ(mode(entry.path()), 0600u) << entry.path().filename();
        }
    }
}

}  // namespace

TEST(PreferenceStore, DefaultsTypesAndRestart) {
    TempDir dir;
    {
        PreferenceStore prefs(dir.path);
        // A missing key reads as 0 or as empty text; HasKey is what tells it from a stored empty
        // string, as the key "empty" shows after the restart.
        EXPECT_EQ(prefs.GetInt("IsLoggedIn"), 0);
        EXPECT_EQ(prefs.GetString("SoundState"), "");
        EXPECT_FALSE(prefs.HasKey("SoundState"));
        EXPECT_TRUE(prefs.SetInt("IsLoggedIn", 1));
        EXPECT_TRUE(prefs.SetString("userId", "123"));
        EXPECT_TRUE(prefs.SetString("userName", "\xE0\xA4\xB0\xE0\xA4\xB5\xE0\xA4\xBF"));
        EXPECT_TRUE(prefs.SetString("empty", ""));
        EXPECT_TRUE(prefs.SetInt("PlayerType", -1));
        EXPECT_TRUE(prefs.SetString(PreferenceStore::kTokenKey, kToken));
        // A key holds one kind at a time; reading it as the other kind gives the default.
        EXPECT_EQ(prefs.GetString("IsLoggedIn"), "");
        EXPECT_EQ(prefs.GetInt("userId"), 0);
    }
    PreferenceStore again(dir.path);
    EXPECT_EQ(again.GetInt("IsLoggedIn"), 1);
    EXPECT_EQ(again.GetInt("PlayerType"), -1);
    EXPECT_EQ(again.GetString("userId"), "123");
    EXPECT_EQ(again.GetString("userName"), "\xE0\xA4\xB0\xE0\xA4\xB5\xE0\xA4\xBF");
    EXPECT_TRUE(again.HasKey("empty"));
    EXPECT_EQ(again.GetString("token"), kToken);
    // Keys come in byte order, capitals first, so PlayerType stands before empty. The token is
    // listed with the others although it is kept apart from them.
    EXPECT_EQ(again.Keys(),
              (std::vector<std::string>{"IsLoggedIn", "PlayerType", "empty", "token", "userId", "userName"}));

    EXPECT_TRUE(again.DeleteKey("userId"));
    EXPECT_FALSE(again.HasKey("userId"));
    EXPECT_TRUE(again.SetString("userId", "456"));  // written again after a delete
    // A second store opened beside the first sees the write, so it was in the files once SetString
    // had returned.
    EXPECT_EQ(PreferenceStore(dir.path).GetString("userId"), "456");
}

TEST(PreferenceStore, TokenNeverStandsInAnyFile) {
    TempDir dir;
    {
        PreferenceStore prefs(dir.path);
        // What a sign-in does: the user record's texts, the token among them.
        for (const char* key : {"userId", "userName", "fullName", "mobileNo", "state"})
            prefs.SetString(key, std::string(key) + "-value");
        prefs.SetString("token", kToken);
        prefs.SetInt("IsLoggedIn", 1);
        EXPECT_EQ(prefs.GetString("token"), kToken);
        EXPECT_EQ(FilesContaining(dir.path, kToken), std::vector<std::string>{});
        // Sixteen characters from the inside, across the first dot, so a copy lacking the token's
        // start or end is found too.
        EXPECT_EQ(FilesContaining(dir.path, kToken.substr(10, 16)), std::vector<std::string>{});
        EXPECT_FALSE(FilesContaining(dir.path, "mobileNo-value").empty());  // the search does find plain data
    }
    // The key file is the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat((dir.path / "credential.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    PreferenceStore prefs(dir.path);
    EXPECT_EQ(prefs.GetString("token"), kToken);
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("token"));
    EXPECT_EQ(prefs.GetString("token"), "");
    EXPECT_EQ(prefs.Keys(), std::vector<std::string>{});
    EXPECT_FALSE(PreferenceStore(dir.path).HasKey("token"));
    EXPECT_FALSE(PreferenceStore(dir.path).HasKey("IsLoggedIn"));
    // Nothing of the player stays readable: no key file, no plain value in any file.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "credential.key"));
    // SQLite can leave a deleted row's bytes in free pages, so it is not enough that the keys are
    // gone: the old text itself must have vanished from the files.
    EXPECT_EQ(FilesContaining(dir.path, "mobileNo-value"), std::vector<std::string>{});
}

TEST(PreferenceStore, DeviceSecretIsSealedApartAndOutlivesLogout) {
    TempDir dir;
    const std::string secret = "5ec7e7-device-secret-0123456789abcdef";
    {
        PreferenceStore prefs(dir.path);
        prefs.SetString("token", kToken);
        ASSERT_TRUE(prefs.SetString("deviceSecret", secret));
        EXPECT_EQ(FilesContaining(dir.path, secret), std::vector<std::string>{});
        EXPECT_EQ(prefs.GetString("token"), kToken) << "each secret has its own sealed file";
    }
    PreferenceStore prefs(dir.path);
    EXPECT_EQ(prefs.GetString("deviceSecret"), secret);
    // Logout ends the session; the secret belongs to the device, like its identifier.
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("token"));
    EXPECT_EQ(PreferenceStore(dir.path).GetString("deviceSecret"), secret);
    EXPECT_TRUE(prefs.DeleteKey("deviceSecret"));
    EXPECT_FALSE(PreferenceStore(dir.path).HasKey("deviceSecret"));
}

TEST(PreferenceStore, DamagedCredentialDropsTheSignInOnly) {
    TempDir dir;
    {
        PreferenceStore prefs(dir.path);
        prefs.SetString("token", kToken);
        prefs.SetInt("IsLoggedIn", 1);
    }
    {
        // Opening for both reading and writing keeps the content; output alone would empty the
        // file. The put then lands on the last byte, leaving the length unchanged.
        std::fstream blob(dir.path / "credential.bin", std::ios::in | std::ios::out | std::ios::binary);
        blob.seekp(-1, std::ios::end);
        blob.put('\x5A');
    }
    PreferenceStore prefs(dir.path);
    EXPECT_FALSE(prefs.HasKey("token"));
    EXPECT_FALSE(prefs.Credentials().LoadProblem().empty());
    EXPECT_EQ(prefs.GetInt("IsLoggedIn"), 1);
    // The damage does not block a new sign-in: the next write replaces the unreadable credential.
    EXPECT_TRUE(prefs.SetString("token", "fresh-token"));
    EXPECT_EQ(PreferenceStore(dir.path).GetString("token"), "fresh-token");
}

TEST(PreferenceStore, PlainTokenFromAnOlderStoreMovesToTheCredentialStore) {
    TempDir dir;
    {
        // Opening the store once creates the prefs table that the raw INSERT below relies on.
        PreferenceStore prefs(dir.path);
        prefs.SetString("userId", "7");
    }
    {
        // An older build's store, holding the token in the clear.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / "prefs.db").c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT INTO prefs VALUES('token','" + kToken + "')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Proves that the plain token really is on disk before the store opens; without this the last
    // check could pass for no reason.
    ASSERT_FALSE(FilesContaining(dir.path, kToken).empty());
    PreferenceStore prefs(dir.path);
    EXPECT_EQ(prefs.GetString("token"), kToken);
    EXPECT_EQ(prefs.GetString("userId"), "7");
    EXPECT_EQ(FilesContaining(dir.path, kToken), std::vector<std::string>{});
}

TEST(PreferenceStore, KilledMidBurstKeepsEveryReturnedWrite) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        PreferenceStore prefs(dir.path);
        // The loop has no end of its own: the child leaves by SIGKILL, or by _exit when a write
        // fails, which skips the test framework's cleanup in the forked copy.
        for (int i = 0;; ++i) {
            // The remainder keeps the burst to 500 keys that are overwritten in turn: count-20
            // takes 20, then 520, then 1020.
            if (!prefs.SetInt("count-" + std::to_string(i % 500), i)) _exit(3);
            if (!prefs.SetString("last", std::to_string(i))) _exit(3);
            if (i % 50 == 0) prefs.SetString("token", "token-" + std::to_string(i));
            // Reported only after both writes returned.
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    ::close(pipeFds[1]);
    // The parent's own writing end is closed by now; while it stayed open, the draining read below
    // would wait forever instead of meeting the end of the pipe.
    int last = -1, value = 0;
    while (last < 300 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // Drain what the child reported before it died.
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit with code 3 or 4 would mean a write failed before the kill, and fails here.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 300);

    PreferenceStore prefs(dir.path);
    const int stored = std::stoi(prefs.GetString("last"));
    EXPECT_GE(stored, last);      // every reported write is there
    EXPECT_LE(stored, last + 1);  // at most the one in flight beyond it
    for (int i = std::max(0, stored - 499); i <= stored; ++i)
        ASSERT_EQ(prefs.GetInt("count-" + std::to_string(i % 500)), i) << i;
    const std::string token = prefs.GetString("token");
    EXPECT_EQ(token.rfind("token-", 0), 0u);
    // Skips the six characters of "token-". The token is written in rounds divisible by 50, before
    // the round is reported: with last at 337, 337 / 50 * 50 is 300, so token-300 or a later one
    // must be there.
    EXPECT_GE(std::stoi(token.substr(6)), last / 50 * 50);
}

TEST(PreferenceStore, UnreadableStoreIsAnErrorNotAWipe) {
    TempDir dir;
    {
        std::ofstream junk(dir.path / "prefs.db", std::ios::binary);
        junk << "this is not a database, and it is somebody's data" << std::string(5000, 'x');
    }
    // The constructor must throw rather than start over with an empty database.
    EXPECT_THROW(PreferenceStore prefs(dir.path), std::runtime_error);
    const std::string bytes = ReadAll(dir.path / "prefs.db");
    // rfind with position 0 looks only at the start: the file must still begin with its own text.
    EXPECT_EQ(bytes.rfind("this is not a database", 0), 0u);
}
