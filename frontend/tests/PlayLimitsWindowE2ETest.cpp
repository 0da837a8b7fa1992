// "Play responsibly" as a person plays it, in the real window under a private Xvfb against the
// local game server: the home's button, a limit out of range and then set, a raise that waits its
// day, the session reminder coming after its period, a cool-off confirmed and a rupee stake then
// refused with its reason; in English and in Hindi. With VANDREL_SCREENS_OUT set, the screenshots
// are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testkit/QuizKey.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

const std::string kManager = "PlayLimitsManager.";

class PlayLimitsWindowE2E : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    PlayLimitsWindowE2E() : WindowFixtureOn("screens", false) {}

    void SetUp() override {
        WindowFixtureOn::SetUp();
        if (HasFatalFailure()) return;
        serverFolder_ = FreshFolder("server");
        server_ = std::make_unique<GameServerProcess>(serverFolder_);
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err");
        client_->Settle();
    }

    // Real SDL events: a press on the target, then frames until the answers are in.
    void Press(const std::string& target) {
        ASSERT_TRUE(client_->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":")" + target + R"("}]})"))
            << target;
        client_->Step(4);
        client_->Settle();
        client_->Step(30);  // the panels' slides
    }

    void TypeAmount(const std::string& text) {
        Press(kManager + "limitAmountInputField");
        std::string keys;
        for (int i = 0; i < 8; ++i) keys += std::string(i ? "," : "") + R"({"type":"key","key":"backspace"})";
        ASSERT_TRUE(
            client_->Ok(R"({"op":"sdl_push","events":[)" + keys + R"(,{"type":"text","text":")" + text + R"("}]})"));
        client_->Step(4);
    }

    std::string Status() { return client_->TextOf(kManager + "playLimitsStatusText"); }

    // The joining day's welcome comes up over home in its own time.
    void ClaimWelcome() {
        if (client_->OnScreen("UIManager.welcomeBonusPanel")) Press("UIManager.welcomeBonusClaimButton");
    }

    std::string UserId() {
        const auto prefs = client_->Send(R"({"op":"prefs"})");
        const auto& id = prefs["prefs"]["userId"];
        return id.IsString() ? id.GetString() : std::to_string(id.GetInt64());
    }

    // The stored declaration's time, 0 for none.
    std::string AgeDeclaredAt(const std::string& userId) {
        const std::string sql = "SELECT age_declared_at FROM users WHERE id = " + userId;
        std::string stored;
        if (FILE* p = popen(("sqlite3 '" + (serverFolder_ / "game.db").string() + "' \"" + sql + "\"").c_str(), "r")) {
            char line[64];
            while (fgets(line, sizeof line, p) != nullptr) stored += line;
            pclose(p);
        }
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        return stored;
    }

    std::filesystem::path serverFolder_;
    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_P(PlayLimitsWindowE2E, LimitsReminderAndBreakAsAPlayerSetsThem) {
    const std::string lang = GetParam();
    const bool hindi = lang == "hi";
    WindowClient& c = *client_;
    ASSERT_EQ(SignUpToHome(c, *server_, hindi ? "9844400002" : "9844400001"), "");
    ClaimWelcome();
    if (hindi) Press("UIManager.homeLanguageButtons[1]");
    ClaimWelcome();

    Press("UIManager.advisoryButton");
    ASSERT_TRUE(c.OnScreen(kManager + "playLimitsPanel"));
    const std::string none = hindi ? "दैनिक जमा सीमा: कोई नहीं" : "Daily deposit limit: none";
    EXPECT_NE(c.TextOf(kManager + "limitsSummaryText").find(none), std::string::npos)
        << c.TextOf(kManager + "limitsSummaryText");

    // Out of range: refused here, the range named, nothing sent.
    Press(kManager + "lossKindToggle");
    TypeAmount("5");
    Press(kManager + "setLimitButton");
    EXPECT_NE(Status().find("10"), std::string::npos) << Status();
    EXPECT_NE(Status().find("1000000"), std::string::npos) << Status();

    // A daily loss limit counts at once; raising it waits a day.
    TypeAmount("150");
    Press(kManager + "setLimitButton");
    const std::string summary150 = c.TextOf(kManager + "limitsSummaryText");
    EXPECT_NE(summary150.find(hindi ? "दैनिक नुकसान सीमा: ₹150" : "Daily loss limit: ₹150"), std::string::npos)
        << summary150;
    TypeAmount("900");
    Press(kManager + "setLimitButton");
    EXPECT_NE(Status().find(hindi ? "24 घंटे" : "24 hours"), std::string::npos) << Status();
    const std::string raised = c.TextOf(kManager + "limitsSummaryText");
    EXPECT_NE(raised.find("₹150"), std::string::npos) << raised;
    EXPECT_NE(raised.find(hindi ? "(₹900, " : "(₹900 from "), std::string::npos) << raised;

    // A reminder every 15 minutes: after a quarter of an hour of play it asks.
    Press(kManager + "reminderButtons[1]");
    EXPECT_NE(c.TextOf(kManager + "reminderStateText").find("15"), std::string::npos);
    Shot(c, "play_limits_" + lang + ".png");
    c.Send(R"({"op":"advance","seconds":905})");
    c.Settle();
    c.Step(40);
    ASSERT_TRUE(c.OnScreen(kManager + "sessionReminderPanel"));
    const std::string reminder = c.TextOf(kManager + "sessionReminderText");
    EXPECT_NE(reminder.find("15"), std::string::npos) << reminder;
    EXPECT_NE(reminder.find("₹0"), std::string::npos) << reminder;
    Shot(c, "session_reminder_" + lang + ".png");
    Press(kManager + "keepPlayingButton");
    EXPECT_FALSE(c.OnScreen(kManager + "sessionReminderPanel"));

    // A cool-off of 24 hours, confirmed: a rupee stake is then refused and the panel says why.
    Press(kManager + "coolOffButtons[0]");
    ASSERT_TRUE(c.OnScreen(kManager + "breakConfirmPanel"));
    Shot(c, "break_confirm_" + lang + ".png");
    Press(kManager + "breakConfirmYes");
    EXPECT_NE(c.TextOf(kManager + "breakStateText").find(hindi ? "तक विराम" : "Cool-off until"), std::string::npos)
        << c.TextOf(kManager + "breakStateText");
    Press(kManager + "playLimitsBackButton");
    EXPECT_FALSE(c.OnScreen(kManager + "playLimitsPanel"));
    const auto prefs = c.Send(R"({"op":"prefs"})");
    const auto& id = prefs["prefs"]["userId"];
    const std::string userId = id.IsString() ? id.GetString() : std::to_string(id.GetInt64());
    c.Send(R"({"op":"call","api":"GetDrawNumberEnumerator","args":[100,1,1,)" + userId + "]}");
    const std::string entry = c.Send(R"({"op":"record","name":"UserDetails.userNumberId"})")["value"].GetString();
    c.Send(R"({"op":"call","api":"SetCoinsEnumerator","args":[)" + userId + R"(,1,100,0,"Seen Game Played",")" + entry +
           R"(",0,false]})");
    c.Settle();
    c.Step(40);
    ASSERT_TRUE(c.OnScreen(kManager + "playLimitsPanel")) << "the refusal opens the limits";
    EXPECT_NE(Status().find(hindi ? "रुका है" : "paused until"), std::string::npos) << Status();
    Shot(c, "play_refused_" + lang + ".png");
}

// An account whose declaration the server does not hold (one made before it kept them): adding
// cash and a rupee stake each ask for it, the box must be ticked by the player, and once
// declared the server has it with its time.
TEST_P(PlayLimitsWindowE2E, RupeePlayWaitsForTheAgeDeclarationAndThePlayerCanGiveIt) {
    const std::string lang = GetParam();
    const bool hindi = lang == "hi";
    WindowClient& c = *client_;
    ASSERT_EQ(SignUpToHome(c, *server_, hindi ? "9844400012" : "9844400011"), "");
    ClaimWelcome();
    if (hindi) Press("UIManager.homeLanguageButtons[1]");
    ClaimWelcome();
    const std::string userId = UserId();
    ASSERT_NE(AgeDeclaredAt(userId), "0") << "sign-up's box is kept";
    const std::string sql = "UPDATE users SET age_declared_at = 0 WHERE id = " + userId;
    ASSERT_EQ(std::system(("sqlite3 '" + (serverFolder_ / "game.db").string() + "' \"" + sql + "\"").c_str()), 0);

    // Add cash: the declaration is asked for instead of a page the server would refuse.
    Press("UIManager.realGameButton");
    if (!c.OnScreen("UIManager.paymentPanel")) Press("UIManager.addCashButton");
    ASSERT_TRUE(c.OnScreen("UIManager.paymentPanel"));
    Press("RealPaymentManager.amountInputField");
    ASSERT_TRUE(c.Ok(R"({"op":"sdl_push","events":[{"type":"text","text":"250"}]})"));
    Press("RealPaymentManager.payButton");
    ASSERT_TRUE(c.OnScreen(kManager + "ageDeclarePanel"));
    const std::string needed = hindi ? "केवल 18 वर्ष या अधिक के लिए" : "18 or over only";
    EXPECT_EQ(c.TextOf("RealPaymentManager.amountHintText"), needed) << "no page opened";
    Shot(c, "age_needed_" + lang + ".png");
    Press(kManager + "ageDeclareCloseButton");
    EXPECT_FALSE(c.OnScreen(kManager + "ageDeclarePanel"));

    // A rupee stake: refused by the server with its own status, and the same panel.
    c.Send(R"({"op":"call","api":"GetDrawNumberEnumerator","args":[100,1,1,)" + userId + "]}");
    c.Settle();
    const std::string entry = c.Send(R"({"op":"record","name":"UserDetails.userNumberId"})")["value"].GetString();
    c.Send(R"({"op":"call","api":"SetCoinsEnumerator","args":[)" + userId + R"(,1,100,0,"Seen Game Played",")" + entry +
           R"(",0,false]})");
    c.Settle();
    c.Step(40);
    ASSERT_TRUE(c.OnScreen(kManager + "ageDeclarePanel"));
    // Declare without the box: not sent.
    Press(kManager + "ageDeclareButton");
    EXPECT_NE(c.TextOf(kManager + "ageDeclareStatusText").find(hindi ? "टिक" : "Tick the box"), std::string::npos)
        << c.TextOf(kManager + "ageDeclareStatusText");
    EXPECT_EQ(AgeDeclaredAt(userId), "0");
    Press(kManager + "ageDeclareCheckBox");
    Press(kManager + "ageDeclareButton");
    EXPECT_EQ(c.TextOf(kManager + "ageDeclareStatusText"),
              hindi ? "घोषित। अब आप रुपये के लिए खेल सकते हैं।" : "Declared. You can play for rupees now.");
    EXPECT_NE(AgeDeclaredAt(userId), "0");
    Shot(c, "age_declared_" + lang + ".png");
    Press(kManager + "ageDeclareCloseButton");

    // Now the page is opened.
    Press("RealPaymentManager.payButton");
    EXPECT_FALSE(c.OnScreen(kManager + "ageDeclarePanel"));
    EXPECT_NE(c.TextOf("RealPaymentManager.amountHintText"), needed);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayLimitsWindowE2E, ::testing::Values("en", "hi"));

// The check of a played game's draw. The server runs on a clock a minute or two before midnight
// (faketime), so that the day of the game ends, and its seed is revealed, while the test runs.
class DrawCheckWindowE2E : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    DrawCheckWindowE2E() : WindowFixtureOn("screens", false) {}

    void SetUp() override {
        const std::string library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";
        if (!std::filesystem::exists(library)) GTEST_SKIP() << "faketime missing";
        WindowFixtureOn::SetUp();
        if (HasFatalFailure()) return;
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&now, &tm);
        char start[64];
        std::strftime(start, sizeof start, "FAKETIME=@%Y-%m-%d 23:58:00", &tm);
        char day[16];
        std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
        day_ = day;
        serverFolder_ = FreshFolder("server");
        server_ = std::make_unique<GameServerProcess>(
            serverFolder_, std::vector<std::string>{}, "",
            // env replaces itself with the server: the pid stays the server's.
            std::vector<std::string>{"/usr/bin/env", "LD_PRELOAD=" + library, start});
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err");
        client_->Settle();
    }

    rapidjson::Document Call(const std::string& api, const std::string& args) {
        auto a = client_->Send(R"({"op":"call","api":")" + api + R"(","args":)" + args + "}");
        client_->Settle();
        return a;
    }
    std::string Record(const std::string& name) {
        auto r = client_->Send(R"({"op":"record","name":")" + name + R"("})");
        if (!r.HasMember("value")) return "";
        return r["value"].IsString() ? r["value"].GetString() : std::to_string(r["value"].GetInt64());
    }

    // A Seen game at 100 coins, paid and its quiz passed, as the game makes these calls.
    std::string PlaySeen(const std::string& userId) {
        Call("GetDrawNumberEnumerator", "[100,0,1," + userId + "]");
        const std::string entry = Record("UserDetails.userNumberId");
        Call("SetCoinsEnumerator", "[" + userId + R"(,0,100,0,"Seen Game Played",")" + entry + R"(",0,false])");
        Call("GetQuizQuestionsEnumerator", "[]");
        std::string questions, answers;
        for (int i = 0; i < 3; ++i) {
            const std::string row = "QuizDetails.questionsDict." + std::to_string(i) + ".";
            questions += (i ? "," : "") + Record(row + "QuestionName");
            // The server keeps the key; a player who knows the answers reads it from the bank.
            answers +=
                (i ? "," : "") + Record(row + "Option" + std::to_string(RightOption(Record(row + "QuestionId")) + 1));
        }
        Call("SetQuizPlayedEnumerator",
             "[\"" + Record(row0 + "QuestionId") + "\",\"" + questions + "\",\"" + answers + "\",true]");
        return entry;
    }
    const std::string row0 = "QuizDetails.questionsDict.0.";

    // A near duel at 100 coins, paid and its three sets played, as the duel's screens call them.
    std::string PlayDuel(const std::string& userId) {
        Call("CreateContest", "[100,0," + userId + ",0]");
        const std::string contest = Record("CreatedContestDetails.contestId");
        Call("SetCoinsEnumerator", "[" + userId + R"(,0,100,0,"AasPaas Game Played","0",)" + contest + ",false]");
        for (const char* mine : {"12", "40", "63"}) Call("SaveContest", "[" + contest + "," + mine + "]");
        return contest;
    }

    // Real SDL clicks, then the frames that bring the answers in.
    void Press(const std::string& target) {
        ASSERT_TRUE(client_->Ok(R"({"op":"sdl_push","events":[{"type":"click","target":")" + target + R"("}]})"))
            << target;
        client_->Step(4);
        client_->Settle();
        client_->Step(10);
    }

    // The transactions list's row of the game entry (a Seen header) or of the duel.
    std::string RowWith(const std::string& header) {
        Press("ProfileManager.myTransactionButton");
        client_->Step(20);
        for (int k = 0; k < 6; ++k) {
            const std::string row = "MyTransactionsManager.tempTransacElements[" + std::to_string(k) + "]";
            if (client_->Visible(row + "/" + header)) return row;
        }
        return "";
    }
    std::string EntryRow() { return RowWith("freeGameSeenHeader"); }
    std::string DuelRow() { return RowWith("aasPaasHeader"); }

    // Opens a row's detail; answers the detail view's path.
    std::string OpenDetail(const std::string& row) {
        EXPECT_FALSE(row.empty()) << "no such row";
        if (row.empty()) return "";
        Press(row + "/moreDetailsButton");
        const std::string panel = "/Root/profilePanels/myTransactionPanel/";
        return client_->Visible(panel + "contestItem") ? panel + "contestItem" : panel + "transactionItem";
    }

    void Sql(const std::string& sql) {
        ASSERT_EQ(std::system(("sqlite3 '" + (serverFolder_ / "game.db").string() + "' \"" + sql + "\"").c_str()), 0)
            << sql;
    }

    std::string day_;  // the game's day on the server's clock
    std::filesystem::path serverFolder_;
    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_P(DrawCheckWindowE2E, APlayedGameIsVerifiedOnceItsDayIsOverAndAChangedNumberIsNot) {
    const std::string lang = GetParam();
    const bool hindi = lang == "hi";
    WindowClient& c = *client_;
    ASSERT_EQ(SignUpToHome(c, *server_, hindi ? "9855500002" : "9855500001"), "");
    c.Step(30);
    if (c.OnScreen("UIManager.welcomeBonusPanel"))
        c.Ok(R"({"op":"click","target":"UIManager.welcomeBonusClaimButton"})");
    if (hindi) {
        c.Ok(R"({"op":"click","target":"UIManager.homeLanguageButtons[1]"})");
        c.Settle();
        c.Step(30);
    }
    if (c.OnScreen("UIManager.welcomeBonusPanel"))
        c.Ok(R"({"op":"click","target":"UIManager.welcomeBonusClaimButton"})");
    c.Settle();
    const auto prefs = c.Send(R"({"op":"prefs"})");
    const auto& id = prefs["prefs"]["userId"];
    const std::string userId = id.IsString() ? id.GetString() : std::to_string(id.GetInt64());
    const std::string entry = PlaySeen(userId);
    ASSERT_FALSE(entry.empty());
    const std::string contest = PlayDuel(userId);
    ASSERT_FALSE(contest.empty());
    c.Ok(R"({"op":"click","target":"UIManager.homeAccountButton"})");
    c.Settle();
    c.Step(30);

    // Until midnight on the server's clock the seed is secret: never a green mark.
    std::string view = OpenDetail(EntryRow());
    std::string mark = c.TextOf(view + "/detailCard/drawCheckText");
    const std::string verified = hindi ? "सत्यापित" : "Verified";
    for (int wait = 0; wait < 30 && mark != verified; ++wait) {
        EXPECT_NE(mark, verified);
        c.Ok(R"({"op":"click","target":")" + view + R"(/backButton"})");
        c.Step(4);
        std::this_thread::sleep_for(std::chrono::seconds(8));
        view = OpenDetail(EntryRow());
        mark = c.TextOf(view + "/detailCard/drawCheckText");
    }
    ASSERT_EQ(mark, verified);
    EXPECT_TRUE(c.Visible(view + "/detailCard/rightAnswerText")) << "the quiz was passed";
    Shot(c, "draw_verified_" + lang + ".png");
    c.Ok(R"({"op":"click","target":")" + view + R"(/detailCard/drawDetailsButton"})");
    c.Step(4);
    const std::string how = c.TextOf(view + "/drawProofView/drawProofCard/drawProofText");
    EXPECT_NE(how.find("entry:" + entry), std::string::npos) << how;
    Shot(c, "draw_proof_" + lang + ".png");
    c.Ok(R"({"op":"click","target":")" + view + R"(/drawProofView/drawProofCloseButton"})");
    c.Ok(R"({"op":"click","target":")" + view + R"(/backButton"})");
    c.Step(4);

    // The duel of the same day: its sets and payout checked here from the same seed.
    view = OpenDetail(DuelRow());
    ASSERT_EQ(view, "/Root/profilePanels/myTransactionPanel/contestItem");
    EXPECT_EQ(c.TextOf(view + "/contestCard/contestDrawCheckText"), verified);
    Shot(c, "contest_verified_" + lang + ".png");
    Press(view + "/contestCard/contestDrawDetailsButton");
    const std::string sets = c.TextOf(view + "/contestDrawProofView/contestDrawProofCard/contestDrawProofText");
    EXPECT_NE(sets.find("contest:" + contest), std::string::npos) << sets;
    Shot(c, "contest_proof_" + lang + ".png");
    Press(view + "/contestDrawProofView/contestDrawProofCloseButton");
    Press(view + "/contestBackButton");

    // One stored number changed behind the server's back: the check fails and says where.
    Sql("UPDATE entries SET b2 = CASE WHEN b2 = 68 THEN 1 ELSE b2 + 1 END WHERE id = " + entry);
    view = OpenDetail(EntryRow());
    mark = c.TextOf(view + "/detailCard/drawCheckText");
    EXPECT_NE(mark.find(hindi ? "सत्यापित नहीं" : "Not verified"), std::string::npos) << mark;
    EXPECT_NE(mark.find(hindi ? "बीज से" : "the seed gives"), std::string::npos) << mark;
    EXPECT_NE(mark, verified);
    Shot(c, "draw_not_verified_" + lang + ".png");
    Press(view + "/detailCard/drawDetailsButton");
    Shot(c, "draw_not_verified_proof_" + lang + ".png");
    Press(view + "/drawProofView/drawProofCloseButton");
    Press(view + "/backButton");

    // The server swaps the day's commitment, with a seed that fits the new one, after this phone
    // listed the old: the duel's check fails on the commitment it kept.
    const std::string zeroSeedHash = "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925";
    Sql("UPDATE day_seeds SET seed = '" + std::string(64, '0') + "', commitment = '" + zeroSeedHash +
        "' WHERE draw_date = '" + day_ + "'");
    view = OpenDetail(DuelRow());
    mark = c.TextOf(view + "/contestCard/contestDrawCheckText");
    EXPECT_NE(
        mark.find(hindi ? "की प्रतिबद्धता वह नहीं है जो उससे पहले प्रकाशित हुई थी" : "is not the one published before it"),
        std::string::npos)
        << mark;
    EXPECT_NE(mark.find(day_), std::string::npos) << mark;
    Shot(c, "commitment_changed_" + lang + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, DrawCheckWindowE2E, ::testing::Values("en", "hi"));

}  // namespace
}  // namespace testkit
