/*
 * Copies a user object from a server answer into the static fields of UserDetails, which the whole
 * process shares. The keys argument decides whether the email, picture and guest fields are
 * written as well.
 */
#include "api/UserRecordReader.h"

#include "core/UserDetails.h"
#include "engine/services/Json.h"

// No key is checked for presence first: each field written here loses its earlier value, whatever
// the lookup gives.
void UserRecordReader::Read(const engine::JsonValue& result, Keys keys)
{
    UserDetails::userId = result["UserId"].AsText();
    UserDetails::userName = result["UserName"].AsText();
    UserDetails::fullName = result["FullName"].AsText();
    UserDetails::mobileNo = result["MobileNo"].AsText();
    UserDetails::state = result["State"].AsText();
    UserDetails::refCode = result["RefCode"].AsText();
    UserDetails::age = result["Age"].AsText();
    UserDetails::deviceType = result["DeviceType"].AsText();
    UserDetails::deviceToken = result["DeviceToken"].AsText();
    UserDetails::token = result["Token"].AsText();
    UserDetails::addedOn = result["AddedOn"].AsText();
    // The server's key really begins with a space.
    UserDetails::updatedOn = result[" UpdatedOn"].AsText();
    UserDetails::lastLogin = result["LastLogin"].AsText();
    UserDetails::sms = result["SMS"].AsText();
    UserDetails::emailer = result["Emailer"].AsText();
    UserDetails::isPlayStore = result["IsPlayStore"].AsText();
    UserDetails::isDeleted = result["IsDeleted"].AsText();
    // With WithoutEmail the emailId from an earlier read stays in place instead of being cleared.
    if (keys != Keys::WithoutEmail)
        UserDetails::emailId = result["Email"].AsText();
    // Any other choice leaves profilePic and isGuest as they were, so they can stem from an
    // earlier answer.
    if (keys == Keys::Complete) {
        UserDetails::profilePic = result["ProfilePic"].AsText();
        UserDetails::isGuest = result["IsGuest"].AsFlag();
    }
}
