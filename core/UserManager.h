#pragma once

namespace engine {
class PreferenceStore;
}

namespace core {

// Copies the session record into the preference store.
class UserManager {
public:
    // The store the no-argument forms write to; installed at start-up.
    static void Bind(engine::PreferenceStore* store);

    // The eighteen user keys, in their order, each from the UserDetails
    // field of the same name; a null field is stored as the empty text.
    static void SetUserDetailsToPrefs();
    static void SetUserDetailsToPrefs(engine::PreferenceStore& prefs);
    // The empty text under the same eighteen keys.
    static void ResetUserPrefs();
    static void ResetUserPrefs(engine::PreferenceStore& prefs);

private:
    static inline engine::PreferenceStore* bound = nullptr;
};

}  // namespace core
