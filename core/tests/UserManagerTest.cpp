/*
 * Checks that UserManager copies the static UserDetails fields into a PreferenceStore under keys
 * of the same names, and that it can blank them again. The store is either passed to the call or
 * set beforehand with Bind. Fields and binding are shared by the whole process, so the fixture
 * resets them to keep tests apart.
 */
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "core/UserManager.h"
#include "engine/services/PreferenceStore.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

using core::PrefKeys;
using core::UserDetails;
using core::UserManager;

class UserManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UserDetails::ResetAll(); }
    void TearDown() override {
        UserDetails::ResetAll();
        // The bound store is a local of the test body and is gone by now, so UserManager must not
        // keep its pointer.
        UserManager::Bind(nullptr);
    }
    TempDir dir;
};

TEST_F(UserManagerTest, EachOfTheEighteenKeysHoldsTheFieldOfItsName) {
    // Holds pointers to the static fields, so one table both fills them and checks what was
    // stored.
    const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
        {"userId", &UserDetails::userId},
        {"userName", &UserDetails::userName},
        {"fullName", &UserDetails::fullName},
        {"mobileNo", &UserDetails::mobileNo},
        {"state", &UserDetails::state},
        {"refCode", &UserDetails::refCode},
        {"age", &UserDetails::age},
        {"deviceType", &UserDetails::deviceType},
        {"deviceToken", &UserDetails::deviceToken},
        {"token", &UserDetails::token},
        {"addedOn", &UserDetails::addedOn},
        {"updatedOn", &UserDetails::updatedOn},
        {"lastLogin", &UserDetails::lastLogin},
        {"sms", &UserDetails::sms},
        {"emailer", &UserDetails::emailer},
        {"isPlayStore", &UserDetails::isPlayStore},
        {"isDeleted", &UserDetails::isDeleted},
        {"emailId", &UserDetails::emailId}};
    // Each field a value of its own, so a key written from the wrong field shows.
    for (const auto& [key, field] : fields) *field = "value of " + std::string(key);
    engine::PreferenceStore prefs(dir.path);
    UserManager::SetUserDetailsToPrefs(prefs);
    for (const auto& [key, field] : fields) EXPECT_EQ(prefs.GetString(key), "value of " + std::string(key));
    // An exact count also catches a key that is written but not listed above.
    EXPECT_EQ(prefs.Keys().size(), std::size(fields));
}

TEST_F(UserManagerTest, CopiesTheSessionRecordAndResets) {
    engine::PreferenceStore prefs(dir.path);
    UserManager::Bind(&prefs);
    UserDetails::userId = "123";
    UserDetails::userName = "ravi";
    UserDetails::fullName = "null";  // the server's word stays a word
    UserDetails::emailId = "";
    UserDetails::token = "tok-abcdef";
    UserDetails::updatedOn = "2026-12-23T10:05:00";
    UserDetails::profilePic = "https://pics.example/p.png";  // not one of the eighteen
    // Without an argument the call writes to the bound store.
    UserManager::SetUserDetailsToPrefs();

    EXPECT_EQ(prefs.GetString("userId"), "123");
    EXPECT_EQ(prefs.GetString("userName"), "ravi");
    EXPECT_EQ(prefs.GetString("fullName"), "null");
    EXPECT_EQ(prefs.GetString("token"), "tok-abcdef");
    EXPECT_EQ(prefs.GetString("updatedOn"), "2026-12-23T10:05:00");
    EXPECT_TRUE(prefs.HasKey("mobileNo"));  // null is stored as the empty text
    EXPECT_EQ(prefs.GetString("mobileNo"), "");
    EXPECT_FALSE(prefs.HasKey("profilePic"));
    // Only six of the eighteen fields were set above, yet each key is written.
    EXPECT_EQ(prefs.Keys().size(), 18u);

    // Resetting blanks the values but keeps the keys, so the count stays at 18.
    UserManager::ResetUserPrefs();
    for (auto key : PrefKeys::userDetails) EXPECT_EQ(prefs.GetString(key), "") << key;
    EXPECT_EQ(prefs.Keys().size(), 18u);
}
