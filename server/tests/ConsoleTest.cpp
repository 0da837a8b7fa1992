// The operator's console over HTTP: only the operator key signs in, the session cookie is the
// kind a browser keeps from scripts and other sites, and no change is made without the form's
// token.
#include "server/tests/GameFlow.h"
#include "server/tests/TestServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace vserver::test {
namespace {

constexpr const char* kKey = "operator-key-of-the-console";

ServerSettings Operated(const std::string& publicUrl = "") {
    ServerSettings settings;
    settings.operatorKey = kKey;
    settings.publicUrl = publicUrl;
    return settings;
}

struct Browser {
    explicit Browser(int port) : http("127.0.0.1", port) {}
    httplib::Result Get(const std::string& path) { return http.Get(path, Cookie()); }
    httplib::Result Post(const std::string& path, const std::string& form) {
        return http.Post(path, Cookie(), form, "application/x-www-form-urlencoded");
    }
    httplib::Headers Cookie() const {
        return cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie}};
    }
    // Signs in and keeps the cookie; answers the Set-Cookie header.
    std::string SignIn(const std::string& key = kKey) {
        auto r = http.Post("/admin/console/signin", "key=" + key + "&lang=en", "application/x-www-form-urlencoded");
        if (!r || r->status != 303) return "";
        const std::string set = r->get_header_value("Set-Cookie");
        cookie = set.substr(0, set.find(';'));
        return set;
    }
    // The form token on the page, as the browser would send it back.
    std::string Token() {
        auto page = Get("/admin/console/");
        std::smatch m;
        if (!page || !std::regex_search(page->body, m, std::regex(R"re(name="token" value="([0-9a-f]+)")re")))
            return "";
        return m[1];
    }
    httplib::Client http;
    std::string cookie;
};

TEST(Console, OnlyTheOperatorKeySignsInAndTheSessionCookieIsGuarded) {
    TestServer s(7, Operated());
    Browser browser(s.Port());
    auto signedOut = browser.Get("/admin/console/");
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->status, 401);
    EXPECT_NE(signedOut->body.find("name=\"key\""), std::string::npos);
    EXPECT_NE(signedOut->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(signedOut->get_header_value("X-Frame-Options"), "DENY");

    EXPECT_EQ(browser.SignIn("not-the-operator-key"), "");
    const std::string set = browser.SignIn();
    ASSERT_FALSE(set.empty());
    for (const char* flag : {"HttpOnly", "SameSite=Strict", "Path=/admin/console/"})
        EXPECT_NE(set.find(flag), std::string::npos) << flag << " in " << set;
    EXPECT_EQ(set.find("Secure"), std::string::npos) << "plain http: a Secure cookie would never come back";
    auto home = browser.Get("/admin/console/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_NE(home->body.find("id=\"seen\""), std::string::npos);

    // A cookie whose time was stretched, or one signed by another server, is no session.
    Browser forger(s.Port());
    const std::string value = browser.cookie.substr(browser.cookie.find('=') + 1);
    forger.cookie = "vandrel_console=9" + value;
    EXPECT_EQ(forger.Get("/admin/console/")->status, 401);
    forger.cookie = "vandrel_console=" + value.substr(0, value.find('.')) + "." + std::string(64, 'a');
    EXPECT_EQ(forger.Get("/admin/console/")->status, 401);
    // Sessions end after eight hours.
    s.Advance(8 * 3600 + 1);
    EXPECT_EQ(browser.Get("/admin/console/")->status, 401);
}

TEST(Console, BehindTlsTheCookieIsSecureAndGuessingIsLimited) {
    TestServer s(7, Operated("https://play.example"));
    Browser browser(s.Port());
    EXPECT_NE(browser.SignIn().find("; Secure"), std::string::npos);
    int refused = 0;
    for (int i = 0; i < 25; ++i) {
        auto r = browser.http.Post("/admin/console/signin", "key=guess" + std::to_string(i),
                                   "application/x-www-form-urlencoded");
        if (r && r->status == 429) ++refused;
    }
    EXPECT_EQ(refused, 25 - 19) << "twenty tries an hour from one address, the right one included";
    // Without an operator key there is no console at all.
    TestServer off;
    EXPECT_EQ(Browser(off.Port()).Get("/admin/console/")->status, 404);
}

TEST(Console, FindsAPlayerWithLedgerAndDevicesAndPublishesOnlyWithTheFormToken) {
    TestServer s(7, Operated());
    Player p = s.SignUp("9500000001");
    Entry e = NewEntry(s, p, 100, 1);
    ASSERT_EQ(AddCoins(s, p, 100, 0, "Seen Game Played", e.id, 0, false).Status(), "OK");
    Answer registered = s.PostJson("/admin/api/Push/Register", "{}", p.token);
    ASSERT_EQ(registered.Status(), "OK") << registered.body;
    const std::string device = registered.Result()["DeviceToken"].GetString();
    ASSERT_EQ(
        s.PostJsonWith("/admin/api/Push/Subscribe", R"({"Topic":"Offers"})", {{"X-Device-Token", device}}).Status(),
        "OK");

    Browser browser(s.Port());
    ASSERT_FALSE(browser.SignIn().empty());
    for (const std::string& q : {std::string("9500000001"), std::to_string(p.userId)}) {
        auto found = browser.Get("/admin/console/player?lang=en&q=" + q);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->status, 200) << q;
        EXPECT_NE(found->body.find("Seen Game Played"), std::string::npos) << q;
        EXPECT_NE(found->body.find("<table id=\"devices\">"), std::string::npos);
        EXPECT_NE(found->body.find("9500000001"), std::string::npos);
    }
    EXPECT_EQ(browser.Get("/admin/console/player?q=9999999999")->status, 404);
    // What a player typed is shown as text, never as markup.
    auto odd = browser.Get("/admin/console/player?q=%3Cscript%3E");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->body.find("<script>"), std::string::npos);
    EXPECT_NE(odd->body.find("&lt;script&gt;"), std::string::npos);
    auto entries = browser.Get("/admin/console/");
    ASSERT_TRUE(entries);
    EXPECT_NE(entries->body.find("<td>" + std::to_string(e.id) + "</td><td>" + std::to_string(p.userId) + "</td>"),
              std::string::npos)
        << "today's entries list the player's";

    const int queuedBefore = s.Rows("push_messages");
    // Another site's form: the cookie may ride along, the token cannot.
    auto forged =
        browser.Post("/admin/console/publish", "topic=Offers&title=Free&body=x&token=" + std::string(64, '0'));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(s.Rows("push_messages"), queuedBefore);
    auto sent = browser.Post("/admin/console/publish",
                             "topic=Offers&title=Tonight&body=Double&lang=hi&token=" + browser.Token());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 303);
    EXPECT_EQ(sent->get_header_value("Location"), "/admin/console/?lang=hi&sent=1&topic=Offers");
    EXPECT_EQ(s.Rows("push_messages"), queuedBefore + 1);

    // Signing out needs the token too, and ends the cookie.
    auto out = browser.Post("/admin/console/signout", "token=" + browser.Token());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
}

}  // namespace
}  // namespace vserver::test
