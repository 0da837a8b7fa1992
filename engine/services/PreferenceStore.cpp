/*
 * Keeps plain keys in an SQLite table mirrored by an in-memory map, and routes the two sealed keys
 * to credential stores. The constructor opens the database, loads the table into the map and moves
 * a token found there into its credential store. From then on plain reads use the map alone, so
 * changes made through another connection stay unseen until the store is reopened. Writes go to
 * the database first and reach the map only once the statement has succeeded.
 */
#include "engine/services/PreferenceStore.h"

#include <stdexcept>
#include <utility>

#include <sqlite3.h>

namespace engine {

namespace {

// Owns one prepared statement for a scope and tests false when the SQL could not be prepared. Each
// use is a local variable, so the statement is finalized before the connection closes;
// sqlite3_close refuses while one is still live.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt; }
    explicit operator bool() const { return stmt != nullptr; }

private:
    sqlite3_stmt* stmt = nullptr;
};

// The length is passed because a view need not end in a null, and SQLITE_TRANSIENT makes SQLite
// copy the bytes, so the text may go away before the statement runs. Parameter indexes start at 1.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Members are built in declaration order, so `dir` is ready for both credential stores; `dataDir`
// has been moved from by then.
PreferenceStore::PreferenceStore(std::filesystem::path dataDir)
    : dir(std::move(dataDir)), credentials(dir), deviceSecret(dir, std::string(kDeviceSecretKey)) {
    const auto path = DatabasePath();
    // NOMUTEX leaves out the connection's own lock, so only one thread at a time may use this
    // store's connection.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle that holds the error text. The text is
        // copied before closing, and the handle is closed here because the destructor does not run
        // when a constructor throws.
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw std::runtime_error("cannot open the preference store " + path.string() + ": " + why);
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy; set
    // first so that it covers the statements below.
    sqlite3_busy_timeout(db, 5000);
    // WAL with FULL sync: each commit is fsynced before it returns, and a
    // killed process leaves the last committed state.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") || !Exec("PRAGMA secure_delete=ON") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)")) {
        std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        db = nullptr;
        throw std::runtime_error("cannot open the preference store " + path.string() + ": " + why);
    }
    // SQLite makes its files readable by all; the store holds the player's settings, and a store
    // written by an older version keeps its mode unless told. The journal takes the file's mode.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        // Replacing the mode leaves owner read and write only. The side files may not exist, and
        // that error is ignored.
        std::filesystem::permissions(path.string() + suffix,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }

    Statement select(db, "SELECT key, value FROM prefs");
    while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // The byte count is asked after the text, since fetching the text can convert the value
        // and change its length. Using it also keeps any null bytes inside the key.
        std::string keyText(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
        // The value column has no declared type, so SQLite keeps integers and texts as they were
        // bound and the row itself tells which one to restore. Anything else is read as text, with
        // NULL giving the empty text.
        if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
            cache[keyText] = static_cast<int>(sqlite3_column_int64(select.get(), 1));
        } else {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            cache[keyText] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
        }
    }

    // A plain token left by a build that kept it with the other keys moves
    // into the credential store.
    if (auto it = cache.find(kTokenKey); it != cache.end()) {
        const std::string* plain = std::get_if<std::string>(&it->second);
        // The plain row is deleted only after the credential store took the token, so a failure
        // leaves it in place for the next start. A token stored as the integer 42 moves over as
        // "42".
        if (credentials.Set(plain ? *plain : std::to_string(std::get<int>(it->second)))) {
            Statement del(db, "DELETE FROM prefs WHERE key = ?1");
            BindText(del.get(), 1, kTokenKey);
            sqlite3_step(del.get());
            // VACUUM rebuilds the file without the freed pages, but writes through the log itself,
            // so the checkpoint that empties the log has to come after it.
            Exec("VACUUM");
            Exec("PRAGMA wal_checkpoint(TRUNCATE)");
            cache.erase(it);
        }
    }
}

PreferenceStore::~PreferenceStore() { sqlite3_close(db); }

bool PreferenceStore::Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int PreferenceStore::GetInt(std::string_view key) const {
    auto it = cache.find(key);
    if (it == cache.end()) return 0;
    // The stored type must match and nothing is converted: a key set to the text "7" reads as 0
    // here, just as an integer reads as the empty text in GetString.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

const CredentialStore* PreferenceStore::Sealed(std::string_view key) const {
    if (key == kTokenKey) return &credentials;
    if (key == kDeviceSecretKey) return &deviceSecret;
    return nullptr;
}

CredentialStore* PreferenceStore::Sealed(std::string_view key) {
    // Reuses the const lookup so that the list of sealed keys exists once. Casting const away is
    // valid because this object is not const here.
    return const_cast<CredentialStore*>(std::as_const(*this).Sealed(key));
}

std::string PreferenceStore::GetString(std::string_view key) const {
    if (const auto* sealed = Sealed(key)) return sealed->Get().value_or(std::string());
    auto it = cache.find(key);
    if (it == cache.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (const auto* sealed = Sealed(key)) return sealed->Get().has_value();
    return cache.find(key) != cache.end();
}

bool PreferenceStore::Write(std::string_view key, const Value& value) {
    Statement upsert(
        db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!upsert) return false;
    BindText(upsert.get(), 1, key);
    if (const int* i = std::get_if<int>(&value))
        sqlite3_bind_int64(upsert.get(), 2, *i);
    else
        BindText(upsert.get(), 2, std::get<std::string>(value));
    // No transaction is open, so the statement commits by itself and SQLITE_DONE means the commit
    // has finished. The map is touched only after that.
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) return false;
    if (auto it = cache.find(key); it != cache.end())
        it->second = value;
    else
        cache.emplace(std::string(key), value);
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    // Credential stores take text, so the number is sealed as its decimal digits.
    if (auto* sealed = Sealed(key)) return sealed->Set(std::to_string(value));
    return Write(key, value);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (auto* sealed = Sealed(key)) return sealed->Set(value);
    return Write(key, std::string(value));
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    if (auto* sealed = Sealed(key)) return sealed->Clear();
    Statement del(db, "DELETE FROM prefs WHERE key = ?1");
    if (!del) return false;
    BindText(del.get(), 1, key);
    // Deleting a key that is not there also ends in SQLITE_DONE, so the answer is true.
    if (sqlite3_step(del.get()) != SQLITE_DONE) return false;
    if (auto it = cache.find(key); it != cache.end()) cache.erase(it);
    return true;
}

bool PreferenceStore::DeleteAll() {
    if (!Exec("DELETE FROM prefs")) return false;
    // Emptied as soon as the delete has committed, so map and table agree even if a step below
    // answers false.
    cache.clear();
    // Deleted rows must not live on in free pages or the write-ahead log.
    if (!Exec("VACUUM") || !Exec("PRAGMA wal_checkpoint(TRUNCATE)")) return false;
    return credentials.Clear();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : Entries()) keys.push_back(k);
    return keys;
}

std::map<std::string, PreferenceStore::Value, std::less<>> PreferenceStore::Entries() const {
    // The sealed values are added to a copy, so they do not enter the cache. They also replace a
    // plain entry of the same name.
    auto all = cache;
    if (auto token = credentials.Get()) all[std::string(kTokenKey)] = *token;
    if (auto secret = deviceSecret.Get()) all[std::string(kDeviceSecretKey)] = *secret;
    return all;
}

std::string PreferenceStore::CurrentToken() const { return credentials.Get().value_or(std::string()); }

}  // namespace engine
