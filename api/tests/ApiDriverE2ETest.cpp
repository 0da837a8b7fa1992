// The driver's "call" op in the real client against the real game server:
// a guest's first game entry, call by call, as a QA script would run it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/Base64.h"
#include "engine/services/Png.h"
#include "testkit/ChildProcess.h"
#include "testkit/GameServerProcess.h"
#include "testkit/TestFolders.h"

namespace {

// Writer puts no space between tokens and keeps members in document order, so a test can compare a
// whole answer with one literal. Strings keep their JSON quotes: the text 1 comes back as three
// characters, the number 1 as one.
std::string Compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

class ApiDriverEndToEnd : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, but TearDown still runs. The server
    // starts before the client because its Url() goes into the client's arguments.
    void SetUp() override {
        ASSERT_NE(std::getenv("VANDREL_BIN_DIR"), nullptr);
        dir = testkit::FreshFolder("run");
        server = std::make_unique<testkit::GameServerProcess>(
            dir / "server", std::vector<std::string>{"--seed", "7", "--insecure-test-chance"});
        std::vector<std::string> args{"--headless", "--driver",   "--data-dir", (dir / "client").string(),
                                      "--server",   server->Url()};
        for (auto& arg : testkit::AssetsArguments()) args.push_back(arg);
        client = std::make_unique<testkit::ChildProcess>(testkit::BinDir() + "/vandrel", args, dir / "client.err");
        // Takes the greeting off the pipe. Left there, it would be read as the answer to the first
        // Ask, and later answers would be one behind.
        ASSERT_EQ(ReadLine(), R"({"event":"ready"})");
    }

    // The client goes before the server it talks to, and both go before the folder that holds
    // their files. After a SetUp that stopped early the pointers can still be null, which reset()
    // accepts. The error_code overload reports a failed removal without throwing.
    void TearDown() override {
        client.reset();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // One line out, one line back. The id in the request is not compared with the answer, so order
    // alone pairs them.
    rapidjson::Document Ask(const std::string& request) {
        if (!client->WriteLine(request)) throw std::runtime_error("cannot write to the child");
        rapidjson::Document answer;
        std::string line = ReadLine();
        answer.Parse(line.c_str());
        EXPECT_FALSE(answer.HasParseError()) << request << " answered " << line;
        if (answer.HasParseError()) answer.Parse(R"({"ok":false})");
        return answer;
    }

    // The next line of the client, or "" after the time-out.
    std::string ReadLine() { return client->ReadLine(30).value_or(""); }

    // The callbacks of one call, compact, e.g. [{"name":"isSuccess","args":[true]}].
    std::string Call(const std::string& api, const std::string& args) {
        auto answer = Ask(R"({"id":1,"op":"call","api":")" + api + R"(","args":)" + args + "}");
        if (!answer.HasMember("ok") || !answer["ok"].GetBool()) return "error: " + Compact(answer);
        return Compact(answer["callbacks"]);
    }

    // The value comes back as JSON text, so a flag reads true without quotes, while a status reads
    // "AlreadyPaid" with them.
    std::string Record(const std::string& name) {
        auto answer = Ask(R"({"id":2,"op":"record","name":")" + name + R"("})");
        return answer.HasMember("value") ? Compact(answer["value"]) : "error: " + Compact(answer);
    }

    std::filesystem::path dir;
    std::unique_ptr<testkit::GameServerProcess> server;
    std::unique_ptr<testkit::ChildProcess> client;
};

TEST_F(ApiDriverEndToEnd, AGuestsFirstGameEntryCallByCall) {
    const std::string ok = R"([{"name":"isSuccess","args":[true]}])";
    ASSERT_EQ(Call("SignInEnumerator", R"(["",true])"), R"([{"name":"SignInSuccessAction","args":[]}])");
    const std::string userId = Record("UserDetails.userId");  // a JSON string: "\"1\""
    // The substr below drops one character at each end, which is right only for a quoted text: "1"
    // becomes 1. Calls that take the user as text get userId, and those that take a number get id.
    ASSERT_EQ(userId.front(), '"') << userId;
    const std::string id = userId.substr(1, userId.size() - 2);

    // The account calls now carry the stored token: the server refuses them without it.
    EXPECT_EQ(Call("GetUserDPEnumerator", "[" + userId + "]"), ok);
    EXPECT_EQ(Record("UserDetails.isGuest"), "true");
    EXPECT_EQ(Call("GetMyTransactionsEnumerator", "[" + userId + ",0]"), ok);
    EXPECT_NE(Record("GetMyTransactions.totalCoin"), "null");

    // rfind with position 0 is a prefix test: it fixes the callback's name and leaves the drawn
    // numbers open.
    std::string numbers = Call("GetDrawNumberEnumerator", "[100,0,1," + id + "]");
    EXPECT_EQ(numbers.rfind(R"([{"name":"drawNumber","args":[")", 0), 0u) << numbers;
    // The draw leaves the entry in the record, and the coin and detail calls below need it, so the
    // draw must run before them.
    const std::string entry = Record("UserDetails.userNumberId");
    ASSERT_NE(entry, "null");

    // First payment for this entry. The same call is repeated near the end and must then be
    // refused, so the order of the two matters.
    EXPECT_EQ(Call("SetCoinsEnumerator", "[" + id + ",0,100,0,\"Seen Game Played\"," + entry + ",0,false]"), ok);
    EXPECT_NE(Record("SetCoinsTransaction.totalAmount"), "null");

    std::string questions = Call("GetQuizQuestionsEnumerator", "[]");
    EXPECT_EQ(questions.rfind(R"([{"name":"quizQuestion","args":[{"0":)", 0), 0u) << questions;
    EXPECT_EQ(Record("QuizDetails.questionsListCount"), "3");
    // The path walks the record left by the questions call: 0 is the row's key, QuestionId the
    // column.
    const std::string questionId = Record("QuizDetails.questionsDict.0.QuestionId");
    EXPECT_EQ(Call("SetQuizPlayedEnumerator", "[" + questionId + ",\"q\",\"a\",false]"), ok);

    std::string detail = Call("GetTransactionDetailEnumerator", "[" + entry + "]");
    EXPECT_EQ(detail.rfind(R"([{"name":"detailAction","args":[{"status":"OK")", 0), 0u) << detail;

    // A call the server answers with an application failure.
    EXPECT_EQ(Call("SetCoinsEnumerator", "[" + id + ",0,100,0,\"Seen Game Played\"," + entry + ",0,false]"),
              R"([{"name":"isSuccess","args":[false]}])");
    EXPECT_EQ(Record("SetCoinsTransaction.status"), R"("AlreadyPaid")");

    EXPECT_EQ(Call("NoSuchEnumerator", "[]").rfind("error: ", 0), 0u);
}

// A picture as large as the client uploads: 1024 pixels on its longer edge, with a
// photograph's grain (which PNG cannot squeeze much).
std::string PhotographPng() {
    engine::Texture photo;
    photo.width = 1024;
    photo.height = 768;
    photo.rgba.resize(static_cast<std::size_t>(photo.width * photo.height * 4));
    // The standard fixes mt19937's sequence for a given seed, so the picture, and with it the size
    // checked by the test, does not change between runs.
    std::mt19937 grain(11);
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            // Rows lie one after another at four bytes a pixel: x 1, y 1 starts at (1 * 1024 + 1)
            // * 4 = 4100.
            auto* p = &photo.rgba[static_cast<std::size_t>((y * photo.width + x) * 4)];
            int noise = static_cast<int>(grain() % 48);
            p[0] = static_cast<std::uint8_t>((x / 5 + noise) % 256);
            p[1] = static_cast<std::uint8_t>((y / 4 + noise) % 256);
            // Fits a byte without a modulo: at most 1790 / 9 = 198, plus 47 / 2 = 23, gives 221.
            p[2] = static_cast<std::uint8_t>((x + y) / 9 + noise / 2);
            p[3] = 255;
        }
    }
    return engine::Base64::Encode(engine::Png::Encode(photo));
}

TEST_F(ApiDriverEndToEnd, AGuestComesBackUploadsAPhotographAndSignsOut) {
    const std::string ok = R"([{"name":"isSuccess","args":[true]}])";
    ASSERT_EQ(Call("SignInEnumerator", R"(["",true])"), R"([{"name":"SignInSuccessAction","args":[]}])");
    const std::string userId = Record("UserDetails.userId");
    // The second guest sign-in shows the secret the first one was given: the same account.
    ASSERT_EQ(Call("SignInEnumerator", R"(["",true])"), R"([{"name":"SignInSuccessAction","args":[]}])");
    EXPECT_EQ(Record("UserDetails.userId"), userId);

    std::string picture = PhotographPng();
    // Guards the premise of the upload: a picture that compressed better would no longer exercise
    // a large body. The size counted is that of the Base64 text, about a third more than the PNG.
    ASSERT_GT(picture.size(), 1024u * 1024u);
    // Accepted whole: a body over the server's limit would be refused, a cut one not decode.
    EXPECT_EQ(Call("SetUserDPEnumerator", "[" + userId + ",\"" + picture + "\"]"), ok);
    EXPECT_EQ(Call("GetUserDPEnumerator", "[" + userId + "]"), ok);
    std::string address = Record("UserDetails.profilePic");
    EXPECT_NE(address.find("/admin/pic/user/"), std::string::npos) << address;

    // The GetUserDPEnumerator call above succeeded with the same userId, so its false answer after
    // this step comes from the sign-out.
    EXPECT_EQ(Call("SignOutEnumerator", "[]"), ok);
    EXPECT_EQ(Call("GetUserDPEnumerator", "[" + userId + "]"), R"([{"name":"isSuccess","args":[false]}])")
        << "the token was revoked";
}

}  // namespace
