// Plays the client through its real process and pipes, as an outside harness would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/ChildProcess.h"
#include "testkit/TestFolders.h"

namespace {

// Pairs each request with the next line the process writes. The pairing holds only if the ready
// line is read before the first Ask; otherwise every answer would be taken for the one before it.
class Client {
public:
    enum class Mode { Driver, Run };
    explicit Client(const std::filesystem::path& dataDir, Mode mode = Mode::Driver)
        : process(testkit::BinDir() + "/vandrel", Args(dataDir, mode), "/dev/null") {}

    // One line, or "" after 10 s of silence (a hung client fails the test instead of the run).
    std::string ReadLine() { return process.ReadLine(10).value_or(""); }
    // A failed write gives "" at once, without the ten-second wait for a reply that cannot come.
    std::string Ask(const std::string& request) { return process.WriteLine(request) ? ReadLine() : ""; }
    void CloseInput() { process.CloseInput(); }
    // The exit code, or -2 when it is still running after 5 s.
    int Wait() { return process.WaitExit(5).value_or(-2); }
    pid_t Pid() const { return process.Pid(); }

private:
    // Static because the constructor calls it while the object's only member is still being built.
    static std::vector<std::string> Args(const std::filesystem::path& dataDir, Mode mode) {
        std::vector<std::string> args{"--headless", "--data-dir", dataDir.string()};
        if (const char* assets = std::getenv("VANDREL_ASSETS")) args.insert(args.end(), {"--assets", assets});
        // No game server answers here: the game starts and its calls fail, as offline.
        args.insert(args.end(), {"--server", "http://127.0.0.1:9", "--request-timeout", "2", "--seed", "7"});
        if (mode == Mode::Driver) args.push_back("--driver");
        return args;
    }

    testkit::ChildProcess process;
};

TEST(DriverEndToEnd, StepClickReadQuitThroughThePipes) {
    const auto dir = testkit::FreshFolder("driver");
    Client c(dir / "data");
    ASSERT_GT(c.Pid(), 0);
    ASSERT_EQ(c.ReadLine(), R"({"event":"ready"})");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data")) << "the data folder is created";
    // Time is virtual: the frame count divided by 60, shown to six decimals, however long the
    // process really took.
    EXPECT_EQ(c.Ask(R"({"id":1,"op":"step","frames":1})"), R"({"id":1,"ok":true,"frame":1,"time":0.016667})");
    // The start's first call has failed by now (nothing listens), so the form is uncovered.
    EXPECT_EQ(c.Ask(R"({"id":"nine","op":"step","frames":9})"),
              R"({"id":"nine","ok":true,"frame":10,"time":0.166667})");
    // An empty number asks for the OTP: the game answers with its first error message.
    EXPECT_EQ(c.Ask(R"({"id":2,"op":"click","target":"UIManager.requestOtpButton"})"), R"({"id":2,"ok":true})");
    const std::string label = c.Ask(R"({"id":"three","op":"get","target":"UIManager.errorMessagesList[0]"})");
    EXPECT_NE(label.find(R"("id":"three","ok":true,"name":"errorMessage0")"), std::string::npos) << label;
    EXPECT_NE(label.find(R"("active":true)"), std::string::npos) << label;
    // The click ran frame 11 and the get ran none, so half a second adds 30 frames: 41 / 60 =
    // 0.683333.
    EXPECT_EQ(c.Ask(R"({"id":4,"op":"advance","seconds":0.5})"), R"({"id":4,"ok":true,"frame":41,"time":0.683333})");
    EXPECT_NE(c.Ask(R"({"id":5,"op":"get","target":"/Root/errorPopup/errorPopupBody/errorMessagesList/errorMessage0"})")
                  .find(R"("text":"Please enter a 10-digit mobile number.")"),
              std::string::npos);
    EXPECT_EQ(c.Ask(R"({"id":6,"op":"click","target":"UIManager.nowhere"})"),
              R"({"id":6,"ok":false,"error":"unknown field 'UIManager.nowhere'"})");
    // No id can be read from such a line, so the reply carries null; the requests after it show
    // that the process keeps answering.
    EXPECT_EQ(c.Ask("this is not json"), R"({"id":null,"ok":false,"error":"request is not a JSON object"})");
    EXPECT_NE(c.Ask(R"({"id":7,"op":"sounds","since":0})").find(R"({"id":7,"ok":true,"sounds":[)"), std::string::npos);
    EXPECT_EQ(c.Ask(R"({"id":8,"op":"screen"})"), R"({"id":8,"ok":true,"reloads":0,"quit":false})");
    EXPECT_EQ(c.Ask(R"({"id":9,"op":"quit"})"), R"({"id":9,"ok":true})");
    // The process has to be gone before its folder is removed, or it could still be writing there.
    EXPECT_EQ(c.Wait(), 0);
    std::filesystem::remove_all(dir);
}

TEST(DriverEndToEnd, EndOfInputEndsTheProcessCleanly) {
    const auto dir = testkit::FreshFolder("eof");
    {
        Client c(dir / "data");
        ASSERT_EQ(c.ReadLine(), R"({"event":"ready"})");
        // End of input stands in for the quit op: the exit code is 0 here too.
        c.CloseInput();
        EXPECT_EQ(c.Wait(), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(DriverEndToEnd, TheGameScreenComesUpAndAnswers) {
    const auto dir = testkit::FreshFolder("game");
    Client c(dir / "data", Client::Mode::Driver);
    ASSERT_EQ(c.ReadLine(), R"({"event":"ready"})");
    const std::string step = c.Ask(R"({"id":1,"op":"step","frames":2})");
    EXPECT_EQ(step, R"({"id":1,"ok":true,"frame":2,"time":0.033333})");
    const std::string root = c.Ask(R"({"id":2,"op":"get","target":"/Root"})");
    EXPECT_NE(root.find(R"("id":2,"ok":true,"name":"Root")"), std::string::npos) << root;
    EXPECT_NE(root.find(R"("children":[")"), std::string::npos) << "the game's panels are there: " << root;
    EXPECT_EQ(c.Ask(R"({"id":3,"op":"quit"})"), R"({"id":3,"ok":true})");
    EXPECT_EQ(c.Wait(), 0);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, RunsItsFrameLoopUntilAskedToStop) {
    const auto dir = testkit::FreshFolder("run");
    Client c(dir / "data", Client::Mode::Run);
    // Fatal because of the calls below: kill with 0 or -1 would signal a whole process group or
    // every process this user may signal.
    ASSERT_GT(c.Pid(), 0);
    usleep(500'000);
    // With WNOHANG, 0 means the child exists and has not exited. Any other result ends the test
    // here, since the child may already be reaped.
    ASSERT_EQ(waitpid(c.Pid(), nullptr, WNOHANG), 0) << "still running";
    kill(c.Pid(), SIGTERM);
    // Exit code 0 means the client handled SIGTERM; the default action would have ended it by
    // signal, with no exit code.
    EXPECT_EQ(c.Wait(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
