#include "core/UserDetails.h"

namespace core {

void UserDetails::ResetAll() {
    for (Text* t : {&loginStatus, &signUpStatus, &otpStatus, &otpResendStatus, &updateStatus, &quizQuesStatus, &userNumberId, &userId,
                    &userName, &fullName, &mobileNo, &state, &refCode, &age, &deviceType, &deviceToken, &token, &addedOn, &updatedOn,
                    &lastLogin, &sms, &emailer, &isPlayStore, &isDeleted, &profilePic, &emailId, &coins, &currentDateTime, &signUpToken,
                    &logInToken, &otpVerifiedToken})
        t->reset();
    isGuest = false;
    serverStatus = false;
}

}  // namespace core
