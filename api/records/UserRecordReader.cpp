/*
 * Copies the account fields of a JSON result into the static UserDetails, with the Keys value
 * deciding how many of them are touched.
 */
#include "api/records/UserRecordReader.h"

#include "core/UserDetails.h"
#include "engine/services/Json.h"

namespace api {

// The fields are assigned without first checking that their keys are present, so this replaces the
// account and doesn't merge into it.
void UserRecordReader::Read(const engine::JsonValue& result, Keys keys) {
    core::UserDetails::userId = result["UserId"].AsText();
    core::UserDetails::userName = result["UserName"].AsText();
    core::UserDetails::fullName = result["FullName"].AsText();
    core::UserDetails::mobileNo = result["MobileNo"].AsText();
    core::UserDetails::state = result["State"].AsText();
    core::UserDetails::refCode = result["RefCode"].AsText();
    core::UserDetails::age = result["Age"].AsText();
    core::UserDetails::deviceType = result["DeviceType"].AsText();
    core::UserDetails::deviceToken = result["DeviceToken"].AsText();
    core::UserDetails::token = result["Token"].AsText();
    core::UserDetails::addedOn = result["AddedOn"].AsText();
    // The server's key really begins with a space.
    core::UserDetails::updatedOn = result[" UpdatedOn"].AsText();
    core::UserDetails::lastLogin = result["LastLogin"].AsText();
    core::UserDetails::sms = result["SMS"].AsText();
    core::UserDetails::emailer = result["Emailer"].AsText();
    core::UserDetails::isPlayStore = result["IsPlayStore"].AsText();
    core::UserDetails::isDeleted = result["IsDeleted"].AsText();
    // Under WithoutEmail the stored address stays as it was; the other two values both read it.
    if (keys != Keys::WithoutEmail) core::UserDetails::emailId = result["Email"].AsText();
    // For the other calls the picture and the guest flag keep their earlier values, as those
    // answers aren't read for these keys.
    if (keys == Keys::Complete) {
        core::UserDetails::profilePic = result["ProfilePic"].AsText();
        core::UserDetails::isGuest = result["IsGuest"].AsFlag();
    }
}

}  // namespace api
