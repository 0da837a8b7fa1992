// Sign-up, OTP, sign-in, guests and the access rules, over real HTTP on loopback.
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

namespace vserver::test {
namespace {

// Starts with "&" because it is appended straight after a "MobileNo=..." field.
const std::string device = "&DeviceType=ANDROID&DeviceToken=dev-1&IsPlayStore=false";

// RapidJSON's GetString requires a string value, so any other type becomes a marker text that
// makes the comparison fail readably.
std::string Str(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : "<not a string>"; }

// Follows one number through its whole life: sign-up, verification, profile update, a refused
// second sign-up and a new sign-in. Each step uses the state the one before left, so the order
// matters; the ASSERT lines stop the run where later steps would have no token or code to work
// with.
TEST(Accounts, SignUpOtpUpdateSignInAndTokenCheck) {
    TestServer s;
    Answer up = s.PostForm("/admin/api/user/Signup", "MobileNo=9876543210" + device);
    ASSERT_EQ(up.Status(), "OK") << up.body;
    std::string code = s.LastOtp("9876543210");
    ASSERT_EQ(code.size(), 6u);
    // The sign-up token opens nothing until the number is verified.
    EXPECT_EQ(s.Get("/admin/api/user/IsValidToken", Str(up.Result()["Token"])).http, 401);
    EXPECT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9876543210" + device).Status(), "OK")
        << "an unverified number may sign up again";
    // Read again after the second request, so the step below does not depend on whether that
    // request repeated the code or made a new one.
    code = s.LastOtp("9876543210");

    Answer otp = s.PostForm("/admin/api/user/OTP", "MobileNo=9876543210&Otp=" + code);
    ASSERT_EQ(otp.Status(), "OK") << otp.body;
    const auto& user = otp.Result();
    for (const char* key : {"UserId",     "UserName",    "FullName",  "MobileNo", "State",      "RefCode",   "Age",
                            "DeviceType", "DeviceToken", "Token",     "AddedOn",  " UpdatedOn", "LastLogin", "SMS",
                            "Emailer",    "IsPlayStore", "IsDeleted", "Email",    "ProfilePic", "IsGuest"}) {
        EXPECT_TRUE(user.HasMember(key)) << key;
    }
    EXPECT_FALSE(user.HasMember("UpdatedOn")) << "the user record's key has a leading space";
    EXPECT_EQ(Str(user["MobileNo"]), "9876543210");
    std::string token = Str(user["Token"]);
    std::string id = std::to_string(user["UserId"].GetInt64());
    EXPECT_EQ(s.Get("/admin/api/user/IsValidToken", token).http, 200);

    // The form values are percent-encoded: "Asha%20Rao" must come back as "Asha Rao" and
    // "asha%40example.com" with its "@", which shows that the fields are decoded before they are
    // stored.
    Answer update =
        s.PostForm("/admin/api/user/UpdateUser",
                   "MobileNo=9876543210&DeviceType=ANDROID&DeviceToken=dev-1&IsPlayStore=false&IsGuest=false"
                   "&FullName=Asha%20Rao&UserId=" +
                       id +
                       "&UserName=asha_r&State=Goa&RefCode=&Age=True"
                       "&SMS=false&Emailer=false&TCAgreed=True&Email=asha%40example.com",
                   token);
    ASSERT_EQ(update.Status(), "OK") << update.body;
    EXPECT_EQ(Str(update.Result()["FullName"]), "Asha Rao");
    EXPECT_EQ(Str(update.Result()["Email"]), "asha@example.com");
    EXPECT_EQ(Str(update.Result()["Token"]), token) << "the client stores the record's token";
    // A second account may not take the same name, in any letter case.
    Player other = s.SignUp("9000000001");
    EXPECT_EQ(s.PostForm("/admin/api/user/UpdateUser", "UserId=" + std::to_string(other.userId) + "&UserName=ASHA_R",
                         other.token)
                  .Status(),
              "UserNameTaken");

    // The same request was accepted twice above; what changed is that the OTP step has verified
    // the number since.
    EXPECT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9876543210" + device).Status(), "UserExists");

    // Signing in takes two steps, like signing up: Login hands out a token that is refused with
    // 401, and the OTP request returns one that works.
    Answer in = s.PostForm("/admin/api/user/Login", "MobileNo=9876543210" + device + "&IsGuest=False");
    ASSERT_EQ(in.Status(), "OK") << in.body;
    EXPECT_EQ(std::to_string(in.Result()["UserId"].GetInt64()), id);
    EXPECT_EQ(s.Get("/admin/api/user/IsValidToken", Str(in.Result()["Token"])).http, 401)
        << "a sign-in token is not valid before its OTP";
    Answer again = s.PostForm("/admin/api/user/OTP", "MobileNo=9876543210&Otp=" + s.LastOtp("9876543210"));
    ASSERT_EQ(again.Status(), "OK");
    EXPECT_EQ(s.Get("/admin/api/user/IsValidToken", Str(again.Result()["Token"])).http, 200);
    EXPECT_EQ(Str(again.Result()["UserName"]), "asha_r");

    // This number never signed up. Only the refusal is checked here, not which status it carries.
    EXPECT_NE(s.PostForm("/admin/api/user/Login", "MobileNo=9111111111" + device + "&IsGuest=False").Status(), "OK");
}

// All steps share one number and one hourly allowance, so the last block depends on how many codes
// the earlier ones requested. Adding or removing a Signup or Login above it shifts the point where
// TooManyOtpRequests appears.
TEST(Accounts, OtpRules) {
    ServerSettings settings;
    settings.otpLength = 4;
    // Six is just enough: four sign-ups and one sign-in below use five, leaving one for the final
    // check.
    settings.otpSendsPerHour = 6;
    TestServer s(7, settings);
    ASSERT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9000000002" + device).Status(), "OK");
    std::string first = s.LastOtp("9000000002");
    EXPECT_EQ(first.size(), 4u);

    // A new request resends the pending code: it stays the one to type.
    ASSERT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9000000002" + device).Status(), "OK");
    EXPECT_EQ(s.LastOtp("9000000002"), first);

    // Five wrong tries void the code, even the right one afterwards.
    ASSERT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9000000002" + device).Status(), "OK");
    std::string code = s.LastOtp("9000000002");
    // A fixed wrong guess could happen to be the real code, so "1111" is used when the code is
    // "0000".
    std::string wrong = code == "0000" ? "1111" : "0000";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.PostForm("/admin/api/user/OTP", "MobileNo=9000000002&Otp=" + wrong).Status(), "InvalidOtp");
    }
    EXPECT_NE(s.PostForm("/admin/api/user/OTP", "MobileNo=9000000002&Otp=" + code).Status(), "OK");

    // Four wrong tries still leave the right code usable.
    ASSERT_EQ(s.PostForm("/admin/api/user/Signup", "MobileNo=9000000002" + device).Status(), "OK");
    code = s.LastOtp("9000000002");
    wrong = code == "0000" ? "1111" : "0000";
    for (int i = 0; i < 4; ++i) s.PostForm("/admin/api/user/OTP", "MobileNo=9000000002&Otp=" + wrong);
    EXPECT_EQ(s.PostForm("/admin/api/user/OTP", "MobileNo=9000000002&Otp=" + code).Status(), "OK");

    // An expired code is refused.
    ASSERT_EQ(s.PostForm("/admin/api/user/Login", "MobileNo=9000000002" + device + "&IsGuest=False").Status(), "OK");
    code = s.LastOtp("9000000002");
    // Moves the server's clock by exactly the lifetime, which pins the boundary: a code is already
    // expired at that age, not only after it.
    s.Advance(settings.otpExpirySeconds);
    EXPECT_EQ(s.PostForm("/admin/api/user/OTP", "MobileNo=9000000002&Otp=" + code).Status(), "OtpExpired");

    // Six codes an hour per number, resends included (five so far), so fresh codes cannot be used
    // to guess without end and the phone is not flooded.
    const std::string login = "MobileNo=9000000002" + device + "&IsGuest=False";
    EXPECT_EQ(s.PostForm("/admin/api/user/Login", login).Status(), "OK") << "a resend, counted";
    // The seventh request: sends one to five came from the steps above and the sixth from the line
    // before.
    EXPECT_EQ(s.PostForm("/admin/api/user/Login", login).Status(), "TooManyOtpRequests");
    s.Advance(3600);
    EXPECT_EQ(s.PostForm("/admin/api/user/Login", login).Status(), "OK");
}

// Follows one guest account from its creation through naming to its return on the same device.
TEST(Accounts, GuestGetsAValidTokenAndAGeneratedName) {
    TestServer s;
    Player guest = s.Guest("guest-device");
    EXPECT_EQ(s.Get("/admin/api/user/IsValidToken", guest.token).http, 200);
    EXPECT_EQ(s.Coins(guest), 1000) << "guests get the joining bonus too";
    std::string id = std::to_string(guest.userId);
    // UserName is left empty on purpose, which makes the server generate the name checked below.
    Answer named = s.PostForm("/admin/api/user/UpdateUser",
                              "MobileNo=&DeviceType=ANDROID&DeviceToken=guest-device&IsPlayStore=True&IsGuest=True"
                              "&FullName=&UserId=" +
                                  id + "&UserName=&State=&RefCode=&Age=&SMS=&Emailer=",
                              guest.token);
    ASSERT_EQ(named.Status(), "OK") << named.body;
    std::string name = Str(named.Result()["UserName"]);
    // With a start position of 0, rfind can match only at the beginning, so this is a "starts
    // with" check.
    EXPECT_EQ(name.rfind("Guest", 0), 0u) << name;
    EXPECT_TRUE(named.Result()["IsGuest"].GetBool());
    // Names are counted in letters: a short Hindi name fits, 31 letters do not.
    Answer hindi = s.PostForm("/admin/api/user/UpdateUser",
                              "UserId=" + id + "&UserName=%E0%A4%B0%E0%A4%BE%E0%A4%B9%E0%A5%81%E0%A4%B2", guest.token);
    ASSERT_EQ(hindi.Status(), "OK") << hindi.body;
    // The same five code points, 15 bytes in UTF-8, that the request sent percent-encoded; the
    // name must come back byte for byte.
    EXPECT_EQ(Str(hindi.Result()["UserName"]), "\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xB9\xE0\xA5\x81\xE0\xA4\xB2");
    EXPECT_EQ(
        s.PostForm("/admin/api/user/UpdateUser", "UserId=" + id + "&UserName=" + std::string(31, 'x'), guest.token)
            .http,
        400);
    // The same device comes back to the same guest account with the secret it was given.
    ASSERT_FALSE(guest.deviceSecret.empty());
    Player back = s.Guest("guest-device", guest.deviceSecret);
    EXPECT_EQ(back.userId, guest.userId);
    // Still 1000, so returning does not pay the joining bonus a second time.
    EXPECT_EQ(s.Coins(back), 1000);
}

// Sends each request in the table with no token, with a made-up one, with another user's where the
// request names a user, and finally with the owner's. The refused ones must leave the database
// digest unchanged, so a check that runs only after something was written fails here as well.
TEST(Accounts, AccessRules) {
    TestServer s;
    Player a = s.SignUp("9000000003");
    Player b = s.SignUp("9000000004");
    std::string aId = std::to_string(a.userId);
    struct Case {
        // "GET" is the HTTP method, while "JSON" and "FORM" choose the kind of POST body; `send`
        // below treats anything other than the first two as a form.
        const char* method;
        std::string path;
        std::string body;
        bool namesUser;  // the request carries a's UserId, so b's token is another user's
    };
    // The rows run in order against one server, and each ends with an accepted request from a, so
    // later rows see what earlier ones changed.
    const std::vector<Case> cases{
        {"GET", "/admin/api/user/IsValidToken", "", false},
        {"GET", "/admin/api/User/getMinimumVersion", "", false},
        {"GET", "/admin/api/WinningNumber/GetSeenWinningNumber", "", false},
        {"GET", "/admin/api/jackpot/GetTodayJackpot", "", false},
        {"GET", "/admin/api/Transaction/GetMyCoinTransactions/" + aId, "", true},
        {"JSON", "/admin/api/Transaction/GetMyCoins", "{\"UserId\":" + aId + ",\"GameType\":0}", true},
        {"JSON", "/admin/api/Transaction/GetWinner", "{\"GameType\":0}", false},
        {"JSON", "/admin/api/Transaction/AddCoinTransaction",
         "{\"UserId\":" + aId +
             ",\"GameType\":0,\"Amount\":100,\"TransactionType\":0,\"Description\":\"x\","
             "\"UserNumberId\":0,\"ContestId\":0,\"IsBonus\":false}",
         true},
        {"JSON", "/admin/api/UserNumber/GetUserNumber",
         "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":1,\"UserId\":" + aId + "}", true},
        {"JSON", "/admin/api/UserNumber/SaveUserNumber",
         "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + aId +
             ",\"B1\":1,\"B2\":2,\"B3\":3,\"B4\":4,\"B5\":5,\"R1\":6}",
         true},
        {"JSON", "/admin/api/Contest/ContestCreate",
         "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + aId + ",\"Condition\":0}", true},
        {"FORM", "/admin/api/user/UpdateUser", "UserId=" + aId + "&UserName=intruder", true},
    };
    for (const Case& c : cases) {
        auto send = [&](const std::string& token) {
            std::string m = c.method;
            if (m == "GET") return s.Get(c.path, token);
            if (m == "JSON") return s.PostJson(c.path, c.body, token);
            return s.PostForm(c.path, c.body, token);
        };
        // Taken anew for each row, because the accepted request of the row before may have changed
        // the database.
        std::string before = s.Digest();
        EXPECT_EQ(send("").http, 401) << c.path;
        EXPECT_EQ(send("not-a-token").http, 401) << c.path;
        // A request without a UserId belongs to nobody in particular, so b's valid token would be
        // no reason to refuse it.
        if (c.namesUser) {
            EXPECT_EQ(send(b.token).http, 403) << c.path;
        }
        // Has to come before the owner's request below, which is allowed to write.
        EXPECT_EQ(s.Digest(), before) << c.path << " changed the database on a refused request";
        // Checks only that access was granted: any HTTP status under 300 passes, whatever the
        // "Status" in the answer says.
        EXPECT_LT(send(a.token).http, 300) << c.path;
    }
    // Entries and contests are checked against their owner as well.
    Answer entry = s.PostJson("/admin/api/UserNumber/GetUserNumber",
                              "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":1,\"UserId\":" + aId + "}", a.token);
    std::string entryId = std::to_string(entry.Result()["UserNumberId"].GetInt64());
    EXPECT_EQ(s.Get("/admin/api/UserNumber/GetDetail/" + entryId, b.token).http, 403);
    // Reading a's entry is refused above; this covers acting on it, with b's token again valid in
    // itself.
    EXPECT_EQ(s.PostJson("/admin/api/UserNumber/SubmitQuiz",
                         "{\"UserNumberId\":" + entryId +
                             ",\"QuestionId\":1,\"QuestionName\":\"q\",\"GivenAnswer\":\"a\",\"IsCorrectAnswer\":true}",
                         b.token)
                  .http,
              403);
    Answer contest = s.PostJson("/admin/api/Contest/ContestCreate",
                                "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + aId + ",\"Condition\":0}", a.token);
    // The contest was created by a just before, so the 403 comes from its ownership and not from a
    // missing record.
    EXPECT_EQ(
        s.PostJson("/admin/api/Contest/SaveContest",
                   "{\"ContestId\":" + std::to_string(contest.Result()["ContestId"].GetInt64()) + ",\"MyUserNo\":5}",
                   b.token)
            .http,
        403);
    // An id that matches no entry gives 404 even to a signed-in user, unlike the 403 for an entry
    // that exists but belongs to someone else. The number only has to stay above the ids this
    // server has handed out.
    EXPECT_EQ(s.Get("/admin/api/UserNumber/GetDetail/999999", a.token).http, 404);
}

}  // namespace
}  // namespace vserver::test
