// The real client (headless, on the driver) against the real game server, adding cash: the
// driver plays the page in the stand-in web view the way a browser would move through it.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "testkit/PlayFixture.h"

namespace {

using testkit::Answer;
using testkit::DriverClient;
using testkit::PlayFixture;

constexpr const char* kNumber = "9822233344";

class PaymentPlay : public PlayFixture {
protected:
    void SetUp() override { StartPlay(); }

    // Creates the account and keeps its id, which the page addresses below are built from. A
    // failed ASSERT in a helper ends that helper, not the test that called it.
    void SignUp() {
        DriverClient& c = *client;
        ASSERT_EQ(c.SignUpToHome(*server, {kNumber, "asha_pay", "Asha Pay"}), "");
        userId = c.Prefs()["userId"];
        ASSERT_FALSE(userId.empty());
    }

    // The add-cash panel with an amount typed and Pay pressed.
    void Pay(const std::string& amount) {
        DriverClient& c = *client;
        // The way to the panel is walked only when it isn't up yet, so a test can call Pay again
        // and again; typing and pressing happen on every call.
        if (!c.OnScreen("UIManager.paymentPanel")) {
            ASSERT_TRUE(c.Click("UIManager.realGameButton").Ok()) << c.LastError();
            c.Settle();
            ASSERT_TRUE(c.Click("UIManager.addCashButton").Ok()) << c.LastError();
            c.Settle();
        }
        ASSERT_TRUE(c.OnScreen("UIManager.paymentPanel"));
        ASSERT_TRUE(c.Type("RealPaymentManager.amountInputField", amount).Ok()) << c.LastError();
        ASSERT_TRUE(c.Click("RealPaymentManager.payButton").Ok()) << c.LastError();
        c.Step(2);
    }

    // The extra members are pasted in as raw JSON and must bring their own leading comma: passing
    // ,"fail_next":"no display" gives {"op":"webview","fail_next":"no display"}.
    Answer Views(const std::string& members = "") { return client->Send(R"({"op":"webview")" + members + "}"); }

    std::string userId;
};

TEST_F(PaymentPlay, PayOpensThePlayersOwnPageWithTheTypedAmountAndPressedAgainReloadsTheSameView) {
    SignUp();
    Pay("250");
    Answer views = Views();
    ASSERT_EQ(views.doc["views"].Size(), 1u) << views.raw;
    const auto& view = views.doc["views"][0];
    // The page's address with the ticket the signed-in session asked for.
    const std::string url = view["url"].GetString();
    const std::string page = server->Url() + "/admin/pay.aspx?id=" + userId + "&amount=250&ticket=";
    EXPECT_EQ(url.substr(0, page.size()), page) << url;
    EXPECT_EQ(url.size(), page.size() + 64) << url;
    EXPECT_TRUE(view["shown"].GetBool());
    EXPECT_FALSE(view["scroll_bars"].GetBool());
    EXPECT_FLOAT_EQ(view["fade_seconds"].GetFloat(), 0.4f);
    EXPECT_GT(view["frame"][2].GetFloat(), 0);
    EXPECT_GT(view["frame"][3].GetFloat(), 0);

    ASSERT_TRUE(client->Type("RealPaymentManager.amountInputField", "300").Ok());
    ASSERT_TRUE(client->Click("RealPaymentManager.payButton").Ok());
    client->Step(2);
    views = Views();
    EXPECT_EQ(views.doc["created"].GetInt(), 1) << "the open view is reused";
    ASSERT_EQ(views.doc["views"].Size(), 1u);
    EXPECT_EQ(views.doc["views"][0]["loads"].GetInt(), 2) << "and the page loaded again";
    EXPECT_NE(std::string(views.doc["views"][0]["url"].GetString()).find("amount=300"), std::string::npos);
}

TEST_F(PaymentPlay, AnAmountOutsideTheLimitsOrNotWholeRupeesOpensNothingAndSaysWhy) {
    SignUp();
    // Each refusal names the range, and what was refused.
    const std::pair<const char*, const char*> refused[] = {
        {"", "Type an amount first: whole rupees from 10 to 50,000."},
        {"5", "₹5 cannot be added: the amount must be from ₹10 to ₹50,000."},
        {"50001", "₹50,001 cannot be added: the amount must be from ₹10 to ₹50,000."},
    };
    for (const auto& [amount, said] : refused) {
        Pay(amount);
        EXPECT_EQ(Views().doc["created"].GetInt(), 0) << "amount '" << amount << "'";
        EXPECT_EQ(client->TextOf("RealPaymentManager.amountHintText"), said) << amount;
    }
    // The field keeps digits only: letters, signs and points never reach it.
    for (const auto& [typed, kept] : {std::pair<const char*, const char*>{"abc", ""}, {"12.5", "125"}, {"-20", "20"}}) {
        ASSERT_TRUE(client->Type("RealPaymentManager.amountInputField", typed).Ok());
        EXPECT_EQ(client->TextOf("RealPaymentManager.amountInputField"), kept) << typed;
    }
}

TEST_F(PaymentPlay, SuccessWithAQueryClosesThePageFiveSecondsLaterAndShowsTheNewBalance) {
    SignUp();
    Pay("120");
    const std::string before = client->TextOf("RealPaymentManager.cashBalanceText");

    // The page itself, as the view's browser would walk it: send the code, enter it, pay.
    const std::string url = Views().doc["views"][0]["url"].GetString();
    httplib::Client http(server->Url());
    auto page = http.Get(url.substr(server->Url().size()));
    ASSERT_TRUE(page && page->status == 200) << url;
    const std::string form = url.substr(url.find('?') + 1);
    auto sent = http.Post("/admin/pay.aspx", form + "&step=send", "application/x-www-form-urlencoded");
    ASSERT_TRUE(sent && sent->status == 200);
    auto paid = http.Post("/admin/pay.aspx", form + "&step=pay&otp=" + server->LastOtpFor(kNumber),
                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(paid && paid->status == 303);

    ASSERT_TRUE(Views(R"(,"navigate":")" + server->Url() + "/admin/PaySuccess?id=" + userId +
                      "&amount=120&mobile=" + kNumber + R"(")")
                    .Ok());
    client->Advance(4.5);
    EXPECT_EQ(Views().doc["views"].Size(), 1u) << "still open before five seconds";
    client->Advance(1);
    client->Settle();
    EXPECT_EQ(Views().doc["views"].Size(), 0u) << "closed after five seconds";
    const std::string after = client->TextOf("RealPaymentManager.cashBalanceText");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("120"), std::string::npos) << after;

    // The address is logged when it changes, never with its query.
    const auto lines = LogsWith("Current URL is: ");
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_NE(lines.back().find("/admin/PaySuccess"), std::string::npos);

    // A later press opens a new view.
    ASSERT_TRUE(client->Click("RealPaymentManager.payButton").Ok());
    client->Step(2);
    EXPECT_EQ(Views().doc["created"].GetInt(), 2);
}

TEST_F(PaymentPlay, WithoutATicketFromTheServerNoPageOpensAndTheGameSaysSo) {
    SignUp();
    Pay("5");  // on the panel; an amount it refuses opens nothing
    // The session ended elsewhere (signed out on another device): the server gives no ticket.
    httplib::Client http(server->Url());
    auto out = http.Post("/admin/api/user/Logout", {{"Authorization", client->Prefs()["token"]}}, "UserId=" + userId,
                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(out && out->status == 200);
    Pay("200");
    client->Settle();
    EXPECT_EQ(Views().doc["created"].GetInt(), 0);
    EXPECT_EQ(client->TextOf("RealPaymentManager.amountHintText"),
              "The payment page could not be opened. Check your connection and press Pay again.");
    for (const auto& line : client->Logs()) EXPECT_EQ(line.find("ticket="), std::string::npos) << line;
}

TEST_F(PaymentPlay, AViewThatCannotStartSaysSoInTheGameAndInTheLog) {
    SignUp();
    // Set before the press, because it makes the next view fail. It is used up by that one, which
    // is why the last press succeeds.
    ASSERT_TRUE(Views(R"(,"fail_next":"no display")").Ok());
    Pay("200");
    EXPECT_EQ(Views().doc["views"].Size(), 0u);
    EXPECT_EQ(client->TextOf("RealPaymentManager.amountHintText"), "The payment page cannot be shown on this device.");
    const auto lines = LogsWith("The payment page cannot be shown: no display");
    // Exactly one line: the failure is reported once, not on each frame.
    EXPECT_EQ(lines.size(), 1u);
    // Nothing is stuck: the next press opens the page.
    ASSERT_TRUE(client->Click("RealPaymentManager.payButton").Ok());
    client->Step(2);
    EXPECT_EQ(Views().doc["views"].Size(), 1u);
}

}  // namespace
