// The driver's "call" op in the real client against the real game server:
// a guest's first game entry, call by call, as a QA script would run it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A child process with its standard input and output on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv)
    {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~Child()
    {
        close(toChild);
        close(fromChild);
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Send(const std::string& line)
    {
        std::string data = line + "\n";
        if (write(toChild, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            throw std::runtime_error("cannot write to the child");
    }

    // The next line of output, or "" after the time-out.
    std::string ReadLine(std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto end = buffer.find('\n'); end != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd fd{fromChild, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[4096];
            ssize_t n = read(fromChild, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string buffer;
};

std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

class ApiDriverEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("VANDREL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        char pattern[] = "/tmp/vandrel-api-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        server = std::make_unique<Child>(std::vector<std::string>{
            std::string(bin) + "/vandrel-server", "--db", (dir / "game.db").string(), "--port", "0", "--seed", "7"});
        std::string listening = server->ReadLine();
        const std::string prefix = "listening on ";
        ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
        std::string url = listening.substr(prefix.size());
        url = url.substr(0, url.find(' '));
        client = std::make_unique<Child>(std::vector<std::string>{std::string(bin) + "/vandrel", "--headless",
            "--driver", "--data-dir", (dir / "client").string(), "--server", url});
        ASSERT_EQ(client->ReadLine(), R"({"event":"ready"})");
    }

    void TearDown() override
    {
        client.reset();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    rapidjson::Document Ask(const std::string& request)
    {
        client->Send(request);
        rapidjson::Document answer;
        std::string line = client->ReadLine();
        answer.Parse(line.c_str());
        EXPECT_FALSE(answer.HasParseError()) << request << " answered " << line;
        if (answer.HasParseError())
            answer.Parse(R"({"ok":false})");
        return answer;
    }

    // The callbacks of one call, compact, e.g. [{"name":"isSuccess","args":[true]}].
    std::string Call(const std::string& api, const std::string& args)
    {
        auto answer = Ask(R"({"id":1,"op":"call","api":")" + api + R"(","args":)" + args + "}");
        if (!answer.HasMember("ok") || !answer["ok"].GetBool())
            return "error: " + Compact(answer);
        return Compact(answer["callbacks"]);
    }

    std::string Record(const std::string& name)
    {
        auto answer = Ask(R"({"id":2,"op":"record","name":")" + name + R"("})");
        return answer.HasMember("value") ? Compact(answer["value"]) : "error: " + Compact(answer);
    }

    std::filesystem::path dir;
    std::unique_ptr<Child> server;
    std::unique_ptr<Child> client;
};

TEST_F(ApiDriverEndToEnd, AGuestsFirstGameEntryCallByCall)
{
    const std::string ok = R"([{"name":"isSuccess","args":[true]}])";
    ASSERT_EQ(Call("SignInEnumerator", R"(["",true])"), R"([{"name":"SignInSuccessAction","args":[]}])");
    const std::string userId = Record("UserDetails.userId");  // a JSON string: "\"1\""
    ASSERT_EQ(userId.front(), '"') << userId;
    const std::string id = userId.substr(1, userId.size() - 2);

    // The account calls now carry the stored token: the server refuses them without it.
    EXPECT_EQ(Call("GetUserDPEnumerator", "[" + userId + "]"), ok);
    EXPECT_EQ(Record("UserDetails.isGuest"), "true");
    EXPECT_EQ(Call("GetMyTransactionsEnumerator", "[" + userId + ",0]"), ok);
    EXPECT_NE(Record("GetMyTransactions.totalCoin"), "null");

    std::string numbers = Call("GetDrawNumberEnumerator", "[100,0,1," + id + "]");
    EXPECT_EQ(numbers.rfind(R"([{"name":"drawNumber","args":[")", 0), 0u) << numbers;
    const std::string entry = Record("UserDetails.userNumberId");
    ASSERT_NE(entry, "null");

    EXPECT_EQ(Call("SetCoinsEnumerator", "[" + id + ",0,100,0,\"Seen Game Played\"," + entry + ",0,false]"), ok);
    EXPECT_NE(Record("SetCoinsTransaction.totalAmount"), "null");

    std::string questions = Call("GetQuizQuestionsEnumerator", "[]");
    EXPECT_EQ(questions.rfind(R"([{"name":"quizQuestion","args":[{"0":)", 0), 0u) << questions;
    EXPECT_EQ(Record("QuizDetails.questionsListCount"), "3");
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

}  // namespace
