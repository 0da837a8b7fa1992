/*
 * Lists the session record's text fields in one constant table, paired with their names, and
 * clears the record by walking that table. A text field left out of the table would be missing
 * from TextFields and would also survive ResetAll. The two flags are not text, so they are cleared
 * by hand.
 */
#include "core/UserDetails.h"

namespace core {

namespace {

using U = UserDetails;
constexpr U::TextField kTextFields[] = {
    {"loginStatus", &U::loginStatus},
    {"signUpStatus", &U::signUpStatus},
    {"otpStatus", &U::otpStatus},
    {"otpResendStatus", &U::otpResendStatus},
    {"updateStatus", &U::updateStatus},
    {"quizQuesStatus", &U::quizQuesStatus},
    {"userNumberId", &U::userNumberId},
    {"userId", &U::userId},
    {"userName", &U::userName},
    {"fullName", &U::fullName},
    {"mobileNo", &U::mobileNo},
    {"state", &U::state},
    {"refCode", &U::refCode},
    {"age", &U::age},
    {"deviceType", &U::deviceType},
    {"deviceToken", &U::deviceToken},
    {"token", &U::token},
    {"addedOn", &U::addedOn},
    {"updatedOn", &U::updatedOn},
    {"lastLogin", &U::lastLogin},
    {"sms", &U::sms},
    {"emailer", &U::emailer},
    {"isPlayStore", &U::isPlayStore},
    {"isDeleted", &U::isDeleted},
    {"profilePic", &U::profilePic},
    {"emailId", &U::emailId},
    {"coins", &U::coins},
    {"currentDateTime", &U::currentDateTime},
    {"signUpToken", &U::signUpToken},
    {"logInToken", &U::logInToken},
    {"otpVerifiedToken", &U::otpVerifiedToken},
};

}  // namespace

std::span<const UserDetails::TextField> UserDetails::TextFields() { return kTextFields; }

void UserDetails::ResetAll() {
    // reset() leaves a field null rather than empty, the state of a field that no server answer
    // has filled.
    for (const TextField& t : TextFields()) t.field->reset();
    isGuest = false;
    serverStatus = false;
}

}  // namespace core
