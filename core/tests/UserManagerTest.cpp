#include <gtest/gtest.h>

#include "../../engine/services/tests/TempDir.h"
#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "core/UserManager.h"
#include "engine/services/PreferenceStore.h"

using core::PrefKeys;
using core::UserDetails;
using core::UserManager;

class UserManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UserDetails::ResetAll(); }
    void TearDown() override {
        UserDetails::ResetAll();
        UserManager::Bind(nullptr);
    }
    TempDir dir;
};

TEST_F(UserManagerTest, EighteenKeysInOrder) {
    const std::vector<std::string_view> expected = {"userId", "userName", "fullName", "mobileNo", "state", "refCode",
                                                    "age", "deviceType", "deviceToken", "token", "addedOn", "updatedOn",
                                                    "lastLogin", "sms", "emailer", "isPlayStore", "isDeleted", "emailId"};
    EXPECT_EQ(std::vector<std::string_view>(PrefKeys::userDetails.begin(), PrefKeys::userDetails.end()), expected);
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
    UserManager::SetUserDetailsToPrefs();

    EXPECT_EQ(prefs.GetString("userId"), "123");
    EXPECT_EQ(prefs.GetString("userName"), "ravi");
    EXPECT_EQ(prefs.GetString("fullName"), "null");
    EXPECT_EQ(prefs.GetString("token"), "tok-abcdef");
    EXPECT_EQ(prefs.GetString("updatedOn"), "2026-12-23T10:05:00");
    EXPECT_TRUE(prefs.HasKey("mobileNo"));  // null is stored as the empty text
    EXPECT_EQ(prefs.GetString("mobileNo"), "");
    EXPECT_FALSE(prefs.HasKey("profilePic"));
    EXPECT_EQ(prefs.Keys().size(), 18u);

    UserManager::ResetUserPrefs();
    for (auto key : PrefKeys::userDetails) EXPECT_EQ(prefs.GetString(key), "") << key;
    EXPECT_EQ(prefs.Keys().size(), 18u);
}

TEST_F(UserManagerTest, AfterARestartTheRecordIsNullNotEmpty) {
    {
        engine::PreferenceStore prefs(dir.path);
        prefs.SetInt("IsLoggedIn", 1);
        UserDetails::fullName = "Ravi Kumar";
        UserManager::SetUserDetailsToPrefs(prefs);
    }
    UserDetails::ResetAll();  // a new process
    engine::PreferenceStore prefs(dir.path);
    EXPECT_EQ(prefs.GetInt("IsLoggedIn"), 1);
    EXPECT_EQ(prefs.GetString("fullName"), "Ravi Kumar");
    EXPECT_EQ(UserDetails::fullName, std::nullopt);
    EXPECT_NE(UserDetails::fullName, std::optional<std::string>(""));
    UserDetails form;
    EXPECT_FALSE(form.isSMSAllowed || form.isEmailAllowed || form.isAgeDeclared || form.isTCDeclared);
}
