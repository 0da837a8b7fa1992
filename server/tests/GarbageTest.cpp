// Malformed requests to every endpoint: a 4xx answer with a JSON status, and no change stored.
#include "server/game/ApiError.h"
#include "server/http/RequestFields.h"
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

namespace vserver::test {
namespace {

TEST(Garbage, EveryEndpointRefusesWithoutChangingTheDatabase) {
    TestServer s;
    Player p = s.SignUp("9300000001");
    std::string uid = Id(p.userId);
    // A real entry and a real user give the bodies below valid ids, so a refusal comes from the
    // damaged part and not from an unknown id.
    Entry e = NewEntry(s, p, 100, 1);
    std::string eid = Id(e.id);
    // Twenty digits, more than even an unsigned 64-bit integer can hold (about 1.8e19), so reading
    // it must fail rather than wrap around.
    const std::string huge = "99999999999999999999";

    using Fields = std::vector<std::pair<std::string, std::string>>;  // key, JSON literal
    // Values are kept as raw JSON text, quotes included, so that a value of the wrong type can be
    // put in without any conversion.
    struct Endpoint {
        std::string path;
        Fields fields;
    };
    // Each row is a well-formed body for its endpoint and serves as the pattern from which the
    // broken ones are made. A new JSON endpoint needs a row here to be covered.
    const std::vector<Endpoint> json{
        {"/admin/api/UserNumber/GetUserNumber",
         {{"CoinValue", "100"}, {"GameType", "0"}, {"GameCategory", "1"}, {"UserId", uid}}},
        {"/admin/api/UserNumber/SaveUserNumber",
         {{"CoinValue", "100"},
          {"GameType", "0"},
          {"GameCategory", "0"},
          {"UserId", uid},
          {"B1", "1"},
          {"B2", "2"},
          {"B3", "3"},
          {"B4", "4"},
          {"B5", "5"},
          {"R1", "6"}}},
        {"/admin/api/UserNumber/SubmitQuiz",
         {{"UserNumberId", eid},
          {"QuestionId", "1"},
          {"QuestionName", "\"q\""},
          {"GivenAnswer", "\"a\""},
          {"IsCorrectAnswer", "true"}}},
        {"/admin/api/Transaction/AddCoinTransaction",
         {{"UserId", uid},
          {"GameType", "0"},
          {"Amount", "100"},
          {"TransactionType", "0"},
          {"Description", "\"Seen Game Played\""},
          {"UserNumberId", eid},
          {"ContestId", "0"},
          {"IsBonus", "false"}}},
        {"/admin/api/Transaction/GetMyCoins", {{"UserId", uid}, {"GameType", "0"}}},
        {"/admin/api/Transaction/GetWinner", {{"GameType", "0"}}},
        {"/admin/api/Contest/ContestCreate",
         {{"CoinValue", "100"}, {"GameType", "0"}, {"UserId", uid}, {"Condition", "0"}}},
        {"/admin/api/Contest/SaveContest", {{"ContestId", "1"}, {"MyUserNo", "5"}}},
    };
    // The body starts as a lone brace, so a length above 1 means a field has been written and a
    // comma is due. With no fields the result is an empty object.
    auto write = [](const Fields& fields) {
        std::string body = "{";
        for (const auto& [key, value] : fields) {
            if (body.size() > 1) body.push_back(',');
            body.append("\"").append(key).append("\":").append(value);
        }
        return body + "}";
    };
    // Taken after the sign-up and the entry, so anything that differs at the end was caused by a
    // refused request.
    std::string before = s.Digest();
    // The answer must be a 4xx, not a 5xx, and its body must still be a JSON object with a status
    // other than OK, so clients can read every refusal in the same way.
    auto refused = [&](const Answer& a, const std::string& what) {
        EXPECT_GE(a.http, 400) << what << " -> " << a.body;
        EXPECT_LT(a.http, 500) << what << " -> " << a.body;
        EXPECT_NE(a.Status(), "<not an object>") << what << " answered " << a.body;
        EXPECT_NE(a.Status(), "OK") << what;
    };
    for (const Endpoint& ep : json) {
        // The valid body is not sent as it stands, since that could change the data; it is only
        // used with a stray character after it.
        std::string valid = write(ep.fields);
        std::vector<std::string> bodies{"",
                                        "not json",
                                        "[1,2,3]",
                                        "null",
                                        "\"text\"",
                                        "{",
                                        valid + "x",
                                        "{\"UserId\":" + uid + "}",
                                        std::string("{\"a\":\"\xC3\x28\"}")};
        for (std::size_t i = 0; i < ep.fields.size(); ++i) {
            const std::string& original = ep.fields[i].second;
            // Values for integer fields: a number in quotes, overflow in both directions, a
            // fraction and other types. The two lines below replace the list for text and boolean
            // fields, where a plain number is the wrong type.
            std::vector<std::string> wrong{"\"12\"", huge, "-" + huge, "1.5", "null", "{}", "true"};
            if (original[0] == '"') wrong = {"12", "null", "{}", "[]", "true"};
            if (original == "true" || original == "false") wrong = {"\"true\"", "1", "null", "[]"};
            Fields missing = ep.fields;
            // Each field is left out once. A two-field endpoint such as GetMyCoins therefore gets
            // 9 general bodies and 8 for each field, 25 in all.
            missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(i));
            bodies.push_back(write(missing));
            for (const std::string& value : wrong) {
                // Starts from the valid fields every time, so only one field is wrong in a body
                // and each check is tested alone.
                Fields changed = ep.fields;
                changed[i].second = value;
                bodies.push_back(write(changed));
            }
        }
        // The token is valid throughout, so the refusal is about the body and not about the
        // sign-in.
        for (const std::string& body : bodies) refused(s.PostJson(ep.path, body, p.token), ep.path + " " + body);
    }

    // Form bodies with missing fields, short or non-numeric phone numbers, broken escapes, invalid
    // UTF-8, names that are too short or too long and a line break inside a value. The last one is
    // good Base64, but its three zero bytes are no picture.
    const std::vector<std::pair<std::string, std::string>> forms{
        {"/admin/api/user/Login", "DeviceType=ANDROID&IsGuest=False"},
        {"/admin/api/user/Login", "MobileNo=12345&IsGuest=False"},
        {"/admin/api/user/Login", "MobileNo=9300000001&IsGuest=maybe"},
        {"/admin/api/user/Login", "MobileNo=&IsGuest=False"},
        {"/admin/api/user/Signup", "MobileNo=abcdefghij"},
        {"/admin/api/user/Signup", "MobileNo=93000%0"},
        {"/admin/api/user/Signup", "MobileNo=%C3%28"},
        {"/admin/api/user/Signup", ""},
        {"/admin/api/user/OTP", "MobileNo=9300000001"},
        {"/admin/api/user/OTP", "Otp=123456"},
        {"/admin/api/user/UpdateUser", "UserName=x"},
        {"/admin/api/user/UpdateUser", "UserId=" + huge},
        {"/admin/api/user/UpdateUser", "UserId=" + uid + "&UserName=ab"},
        {"/admin/api/user/UpdateUser", "UserId=" + uid + "&FullName=" + std::string(300, 'x')},
        {"/admin/api/user/UpdateUser", "UserId=" + uid + "&State=a%0Ab"},
        {"/admin/api/user/UpdateUser", "UserId=" + uid + "&ProfilePic=AAAA"},
    };
    for (const auto& [path, body] : forms) refused(s.PostForm(path, body, p.token), path + " " + body);

    // Ids in the path that are letters, too large, empty, negative or in exponent form, then an
    // unknown route and a picture name that is not a number.
    for (const std::string& path : std::vector<std::string>{
             "/admin/api/Transaction/GetMyCoinTransactions/abc", "/admin/api/Transaction/GetMyCoinTransactions/" + huge,
             "/admin/api/Transaction/GetMyCoinTransactions/", "/admin/api/UserNumber/GetDetail/-1",
             "/admin/api/UserNumber/GetDetail/1e3", "/admin/api/nothing", "/admin/pic/user/x.png"}) {
        refused(s.Get(path, p.token), path);
    }
    // Deep nesting must not take the server down (it would overflow a stack).
    refused(
        s.PostJson("/admin/api/Transaction/GetWinner", std::string(200000, '[') + std::string(200000, ']'), p.token),
        "deep arrays");
    // Here the nesting sits in an extra member beside a valid GameType. The body is an object with
    // what the endpoint needs, so only the depth is left to refuse.
    refused(s.PostJson("/admin/api/Transaction/GetWinner",
                       "{\"GameType\":0,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}", p.token),
            "deep member");
    // Ten mebibytes of spaces; the size alone must stop the request with 413, before the content
    // matters.
    Answer big = s.PostJson("/admin/api/Transaction/GetMyCoins", std::string(10 * 1024 * 1024, ' '), p.token);
    EXPECT_EQ(big.http, 413);
    EXPECT_EQ(big.Status(), "PayloadTooLarge");
    // The right paths with the wrong method, in both directions, must give 405 and not 404.
    EXPECT_EQ(s.PostForm("/admin/api/Question/GetQuestion", "a=b").http, 405);
    EXPECT_EQ(s.Get("/admin/api/user/Login").http, 405);

    EXPECT_EQ(s.Digest(), before) << "a refused request changed the database";
    // And the server still serves.
    EXPECT_EQ(s.Coins(p), 1000);
}

TEST(RequestFields, FormDecoding) {
    FormFields f = RequestFields::ParseForm("a=1&b=%41+B%2b&c&d=&a=2&e=%E0%A4%AD");
    EXPECT_EQ(f["a"], "1") << "the first of repeated names wins";
    // %41 is A, the bare plus is a space, and %2b, with a lowercase hex digit, is a real plus
    // sign.
    EXPECT_EQ(f["b"], "A B+");
    // A name without an equals sign still counts as present.
    EXPECT_EQ(f.count("c"), 1u);
    EXPECT_EQ(f["d"], "");
    EXPECT_EQ(f["e"], "\xE0\xA4\xAD");
    // Escapes cut short or without hex digits, then bytes that are not UTF-8: an overlong slash
    // (C0 AF), a surrogate (ED A0 80) and FF, which no UTF-8 text contains.
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=%C0%AF", "a=%ED%A0%80", "a=%FF"}) {
        EXPECT_THROW(RequestFields::ParseForm(bad), ApiError) << bad;
    }
}

}  // namespace
}  // namespace vserver::test
