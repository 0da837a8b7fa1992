// The real client (headless, on the driver) and the real game server: a new player answers the
// quiz in Hindi by tapping options, and the server judges what the client's labels said.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testkit/PlayFixture.h"
#include "testkit/QuizKey.h"

namespace {

using testkit::DriverClient;
using testkit::PlayFixture;

constexpr const char* kNumber = "9811122233";

// Makes a JSON string for a driver command. Only quotes and backslashes are escaped, so the text
// must hold no control characters; other bytes, UTF-8 included, pass through unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Builds the driver's path to an option button: question 1, option 2 gives
// "QuizManager.quizQuestionsPanel[1]/Option12".
std::string Option(int q, int o) {
    return "QuizManager.quizQuestionsPanel[" + std::to_string(q) + "]/Option" + std::to_string(q) + std::to_string(o);
}

class QuizPlay : public PlayFixture {
protected:
    void SetUp() override { StartPlay({"--seed", "4", "--insecure-test-chance"}); }

    void SignUpInHindi() {
        DriverClient& c = *client;
        ASSERT_EQ(c.SignUpToHome(*server, {kNumber, "meera_q", "Meera Quiz"}), "");
        ClaimWelcomeBonus();
        ASSERT_TRUE(c.Click("UIManager.homeLanguageButtons[1]").Ok()) << c.LastError();
        c.Settle();
        // The space key fetches the questions again, now shown in Hindi.
        ASSERT_TRUE(c.Key("space", "press").Ok()) << c.LastError();
        c.Step(2);
        c.Settle();
    }

    int RightOption(int q) {
        auto table = client->Record("QuizDetails.questionsDict");
        return testkit::RightOption(table.doc["value"][std::to_string(q).c_str()]["QuestionId"].GetString());
    }

    std::string Attended(int q, const char* key) {
        auto attended = client->Record("QuizDetails.attendedQuizDict");
        const auto& entry = attended.doc["value"][std::to_string(q).c_str()];
        return entry.HasMember(key) && entry[key].IsString() ? entry[key].GetString() : "(none)";
    }

    // The balance is fetched from the server on each call and then read from the record that the
    // call fills, so two readings can be subtracted.
    int Coins(const std::string& userId) {
        client->Send(R"({"op":"call","api":"GetCoinsEnumerator","args":[")" + userId + "\"]}");
        return std::stoi(client->Record("GetCoinsTransaction.totalAmount").Text("value"));
    }
};

TEST_F(QuizPlay, AHindiQuizTappedThroughIsJudgedByTheServerFromTheLabelsTexts) {
    SignUpInHindi();
    DriverClient& c = *client;
    ClaimWelcomeBonus();
    ASSERT_TRUE(c.Click("UIManager.gamesTypeButtons[0]").Ok()) << c.LastError();
    c.Settle();
    ClaimWelcomeBonus();
    // The quiz of a Seen entry of 100 coins: the server judges each answer for it.
    const std::string userId = c.Record("UserDetails.userId").Text("value");
    c.Send(R"({"op":"call","api":"GetDrawNumberEnumerator","args":[100,0,1,)" + userId + "]}");
    const std::string quizEntry = c.Record("UserDetails.userNumberId").Text("value");
    ASSERT_TRUE(c.Send(R"({"op":"quiz_enter"})").Ok());

    // Right, right, wrong: passed after the third, three entries.
    std::vector<std::string> questions, answers, wrongs;
    for (int q = 0; q < 3; ++q) {
        c.Advance(2);  // the slide, the pause, the next slide
        const int right = RightOption(q);
        const int tap = q < 2 ? right : (right + 1) % 3;
        const std::string shown = c.TextOf(Option(q, tap) + "/label");
        wrongs.push_back(c.TextOf(Option(q, (right + 1) % 3) + "/label"));
        ASSERT_TRUE(c.Click(Option(q, tap)).Ok()) << c.LastError();
        c.Step(3);  // the server's verdict
        EXPECT_EQ(c.Get(Option(q, tap)).Text("sprite"), q < 2 ? "option_right" : "option_wrong");
        EXPECT_EQ(Attended(q, "Answer"), shown) << "the answer is the label's text as shown";
        questions.push_back(Attended(q, "Question"));
        answers.push_back(shown);
    }
    c.Advance(2);
    EXPECT_FALSE(c.OnScreen("QuizManager.quizPanel")) << "the passed quiz slides away";

    // The submission the game makes after it: on a paid Seen entry, the texts joined by ",".
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
        return out;
    };
    auto play = [&](const std::string& givenAnswers, bool quizOwnEntry) {
        std::string entry = quizEntry;  // the passed quiz paid its entry's stake
        if (!quizOwnEntry) {
            c.Send(R"({"op":"call","api":"GetDrawNumberEnumerator","args":[100,0,1,)" + userId + "]}");
            entry = c.Record("UserDetails.userNumberId").Text("value");
        }
        c.Send(R"({"op":"call","api":"SetCoinsEnumerator","args":[)" + userId + R"(,0,100,0,"Seen Game Played",")" +
               entry + R"(",0,false]})");
        const int paid = Coins(userId);
        const std::string id = c.Record("QuizDetails.questionsDict").doc["value"]["0"]["QuestionId"].GetString();
        auto submitted = c.Send(R"({"op":"call","api":"SetQuizPlayedEnumerator","args":[")" + id + "\"," +
                                Quote(join(questions)) + "," + Quote(givenAnswers) + ",true]}");
        EXPECT_NE(submitted.raw.find("true"), std::string::npos) << submitted.raw;
        return Coins(userId) - paid;
    };
    EXPECT_GT(play(join(answers), true), 0) << "two right Krutidev answers: passed, a reward or the cashback paid";
    // The same questions again for another entry: they were answered for the first.
    EXPECT_EQ(play(join(wrongs), false), 0) << "a quiz passed once does not pass a second game";
}

}  // namespace
