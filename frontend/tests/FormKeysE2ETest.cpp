// The sign-in and details forms in the real window, driven by real SDL key and mouse events:
// paste (Ctrl+V, Shift+Insert, the middle button), select all, the caret keys, Tab and
// Shift+Tab, Return and Escape, as a desktop player uses them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace testkit {
namespace {

class FormKeys : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANDREL_WINDOW_SIZE", "540x960", 1);
        display_ = std::make_unique<XvfbDisplay>(1080, 1920);
        ASSERT_TRUE(display_->Running()) << display_->Error();
        server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err");
        client_->Settle();
        ASSERT_TRUE(client_->OnScreen("UIManager.userPanel"));
    }

    // Pushes the events and lets the window read them and the engine act on them.
    void Push(const std::string& events) {
        ASSERT_TRUE(client_->Ok(R"({"op":"sdl_push","events":)" + events + "}")) << events;
        client_->Step(4);
    }
    void Key(const std::string& key, const std::string& mod = "") {
        Push(R"([{"type":"key","key":")" + key + "\"" + (mod.empty() ? "" : R"(,"mod":[")" + mod + "\"]") + "}]");
    }
    void Clipboard(const std::string& text) {
        ASSERT_TRUE(client_->Ok(R"({"op":"clipboard","text":)" + WindowClient::Quote(text) + "}"));
    }
    bool Focused(const std::string& target) {
        return client_->Send(R"({"op":"get","target":")" + target + "\"}")["focused"].GetBool();
    }
    std::string Text(const std::string& target) { return client_->TextOf(target); }

    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_F(FormKeys, SignInAndDetailsFormsFromTheDesktopKeyboard) {
    const std::string mobile = "UIManager.mobileNoInputField";
    Push(R"([{"type":"click","target":"UIManager.signUpToggle"}])");

    // Paste drops what a number cannot hold; select all and typing replaces it all.
    Clipboard("+91 98765-43210");
    Push(R"([{"type":"click","target":"UIManager.mobileNoInputField"}])");
    Key("v", "ctrl");
    EXPECT_EQ(Text(mobile), "919876543210");
    Key("a", "ctrl");
    Push(R"([{"type":"text","text":"9123"}])");
    EXPECT_EQ(Text(mobile), "9123") << "typing over a select-all replaces the text";
    Key("home");
    Key("delete");
    Key("end");
    Push(R"([{"type":"text","text":"45"}])");
    EXPECT_EQ(Text(mobile), "12345") << "Home, Delete and End move and edit at the caret";
    Key("a", "ctrl");
    Key("backspace");
    Clipboard("9123456781");
    Key("insert", "shift");
    EXPECT_EQ(Text(mobile), "9123456781") << "Shift+Insert pastes";
    Key("a", "ctrl");
    Key("backspace");
    ASSERT_TRUE(client_->Ok(R"({"op":"clipboard","selection":"9123456781"})"));
    Push(R"([{"type":"middleclick","target":"UIManager.mobileNoInputField"}])");
    EXPECT_EQ(Text(mobile), "9123456781") << "the middle button pastes the desktop's selection";

    // Tab goes on to Get OTP and Shift+Tab back; Return on the field asks for the OTP.
    Key("tab");
    EXPECT_TRUE(Focused("UIManager.requestOtpButton"));
    Key("tab", "shift");
    EXPECT_TRUE(Focused(mobile));
    Key("return");
    client_->Settle();
    ASSERT_TRUE(client_->OnScreen("UIManager.OTPPanel"));
    // Escape is the OTP panel's Back, and the number is still there.
    Key("escape");
    client_->Settle();
    ASSERT_TRUE(client_->OnScreen("UIManager.userPanel"));
    EXPECT_FALSE(client_->OnScreen("UIManager.quitPanel"));
    EXPECT_EQ(Text(mobile), "9123456781");
    Push(R"([{"type":"click","target":"UIManager.requestOtpButton"}])");
    client_->Settle();
    ASSERT_TRUE(client_->OnScreen("UIManager.OTPPanel"));
    const std::string otp = server_->LastOtpFor("9123456781");
    ASSERT_FALSE(otp.empty());
    // The OTP field has the keyboard as the panel opens: the code is typed without a click.
    EXPECT_TRUE(Focused("UIManager.otpInputField"));
    Push(R"([{"type":"text","text":")" + otp + "\"}]");
    EXPECT_EQ(Text("UIManager.otpInputField"), otp);
    Key("return");
    client_->Settle();
    ASSERT_TRUE(client_->OnScreen("UIManager.userdetailsPanel"));

    // The details form: Tab walks the fields, a paste fills the e-mail, the state comes by keys.
    Push(R"([{"type":"click","target":"UIManager.userNameInputField"},{"type":"text","text":"asha_r"}])");
    Key("tab");
    EXPECT_TRUE(Focused("UIManager.fullNameInputField"));
    Push(R"([{"type":"text","text":"Asha Rao"}])");
    Key("tab");
    Clipboard("asha@mail.in");
    Key("v", "ctrl");
    EXPECT_EQ(Text("UIManager.emailInputField"), "asha@mail.in");
    Key("tab");
    Key("tab");
    EXPECT_TRUE(Focused("UIManager.stateButton"));
    Key("return");
    ASSERT_TRUE(client_->Visible("UIManager.statesListObject")) << "Return presses the focused button";
    Key("down");
    client_->Step(30);
    EXPECT_EQ(Text("UIManager.stateText"), "Andhra Pradesh");
    Key("escape");
    EXPECT_FALSE(client_->Visible("UIManager.statesListObject")) << "Escape is the picker's Cancel";
    EXPECT_EQ(Text("UIManager.stateText"), "");
    Key("return");  // the list opens where it was left: on Andhra Pradesh
    Key("down");
    Key("down");
    client_->Step(30);
    Key("return");
    EXPECT_FALSE(client_->Visible("UIManager.statesListObject")) << "Return is the picker's Done";
    EXPECT_EQ(Text("UIManager.stateText"), "Assam");
    Key("tab");
    EXPECT_TRUE(Focused("UIManager.ageDeclarationCheckBox"));
    Key("space");
    EXPECT_TRUE(client_->Send(R"({"op":"get","target":"UIManager.ageDeclarationCheckBox"})")["isOn"].GetBool())
        << "Space ticks the box";
    Key("return");
    client_->Settle();
    EXPECT_TRUE(client_->Visible("UIManager.errorMessagesList[9]"))
        << "Return sends the form: the terms are not accepted yet";

    // Escape is the details form's Back: to the sign-in form, number kept.
    Key("escape");
    client_->Settle();
    EXPECT_TRUE(client_->OnScreen("UIManager.userPanel"));
    EXPECT_EQ(Text(mobile), "9123456781");
}

}  // namespace
}  // namespace testkit
