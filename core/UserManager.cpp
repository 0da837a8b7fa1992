/*
 * Writes part of the session record to the preference store, or blanks it there. The forms without
 * an argument forward to the store given to Bind; with none bound they log an error and write
 * nothing. Nothing here reads the store back or changes UserDetails.
 */
#include "core/UserManager.h"

#include <array>
#include <optional>
#include <string>

#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

namespace core {

namespace {

// The fields in the order of PrefKeys::userDetails.
constexpr auto kFields = std::to_array<const UserDetails::Text*>({
    &UserDetails::userId,
    &UserDetails::userName,
    &UserDetails::fullName,
    &UserDetails::mobileNo,
    &UserDetails::state,
    &UserDetails::refCode,
    &UserDetails::age,
    &UserDetails::deviceType,
    &UserDetails::deviceToken,
    &UserDetails::token,
    &UserDetails::addedOn,
    &UserDetails::updatedOn,
    &UserDetails::lastLogin,
    &UserDetails::sms,
    &UserDetails::emailer,
    &UserDetails::isPlayStore,
    &UserDetails::isDeleted,
    &UserDetails::emailId,
});
// A field left out of the list would leave a key without its value.
static_assert(kFields.size() == PrefKeys::userDetails.size());

}  // namespace

// The pointer is kept but not owned, so the store must outlive its use here.
void UserManager::Bind(engine::PreferenceStore* store) { bound = store; }

void UserManager::SetUserDetailsToPrefs() {
    if (bound)
        SetUserDetailsToPrefs(*bound);
    else
        engine::Log::Shared().Error("UserManager: no preference store bound; the session was not stored");
}

void UserManager::SetUserDetailsToPrefs(engine::PreferenceStore& prefs) {
    // Pairing is by index: entry 9 of kFields is the token and must meet key 9. The assertion
    // checks only the count, so two swapped entries would still compile and store each value under
    // the other's key.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        prefs.SetString(PrefKeys::userDetails[i], kFields[i]->value_or(std::string()));
}

void UserManager::ResetUserPrefs() {
    if (bound)
        ResetUserPrefs(*bound);
    else
        engine::Log::Shared().Error("UserManager: no preference store bound; nothing was reset");
}

void UserManager::ResetUserPrefs(engine::PreferenceStore& prefs) {
    for (auto key : PrefKeys::userDetails) prefs.SetString(key, "");
}

}  // namespace core
