// Plays the client through its real process and pipes, as an outside harness would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Client {
 public:
  enum class Mode { DemoDriver, GameDriver, Run };
  explicit Client(const std::string& dataDir, Mode mode = Mode::DemoDriver) {
    const char* bin = std::getenv("VANDREL_BIN_DIR");
    const std::string exe = std::string(bin ? bin : "build/bin") + "/vandrel";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      close(in[1]);
      close(out[0]);
      std::vector<std::string> args{exe, "--headless", "--data-dir", dataDir};
      if (const char* assets = std::getenv("VANDREL_ASSETS")) args.insert(args.end(), {"--assets", assets});
      if (mode == Mode::DemoDriver) {
        args.insert(args.end(), {"--driver", "--demo-screen", "--seed", "7"});
      } else {
        // No game server answers here: the game starts and its calls fail, as offline.
        args.insert(args.end(), {"--server", "http://127.0.0.1:9", "--request-timeout", "2"});
        if (mode == Mode::GameDriver) args.push_back("--driver");
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
  }
  ~Client() {
    if (toChild >= 0) close(toChild);
    if (fromChild >= 0) close(fromChild);
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // One line, or "" after 10 s of silence (a hung client fails the test instead of the run).
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      if (auto nl = buffer.find('\n'); nl != std::string::npos) {
        std::string line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd p{fromChild, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[4096];
      const ssize_t n = read(fromChild, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  std::string Ask(const std::string& request) {
    const std::string line = request + "\n";
    if (write(toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return ReadLine();
  }
  void CloseInput() {
    close(toChild);
    toChild = -1;
  }
  int Wait() {
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50'000);
    }
    return -2;
  }
  pid_t pid = -1;

 private:
  int toChild = -1;
  int fromChild = -1;
  bool reaped = false;
  std::string buffer;
};

TEST(DriverEndToEnd, StepClickReadQuitThroughThePipes) {
  const auto dir = std::filesystem::temp_directory_path() / ("vandrel-e2e-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  Client c((dir / "data").string());
  ASSERT_GT(c.pid, 0);
  ASSERT_EQ(c.ReadLine(), R"({"event":"ready"})");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data")) << "the data folder is created";
  EXPECT_EQ(c.Ask(R"({"id":1,"op":"step","frames":1})"), R"({"id":1,"ok":true,"frame":1,"time":0.016667})");
  EXPECT_EQ(c.Ask(R"({"id":2,"op":"click","target":"MainMenu.playButton"})"), R"({"id":2,"ok":true})");
  const std::string label = c.Ask(R"({"id":"three","op":"get","target":"MainMenu.statusLabel"})");
  EXPECT_NE(label.find(R"("id":"three","ok":true,"name":"statusLabel")"), std::string::npos) << label;
  EXPECT_NE(label.find(R"("text":"Playing")"), std::string::npos) << label;
  EXPECT_EQ(c.Ask(R"({"id":4,"op":"advance","seconds":0.5})"), R"({"id":4,"ok":true,"frame":32,"time":0.533333})");
  EXPECT_NE(c.Ask(R"({"id":5,"op":"get","target":"/Root/menuPanel/statusLabel"})").find(R"("text":"Ready")"),
            std::string::npos);
  EXPECT_EQ(c.Ask(R"({"id":6,"op":"click","target":"MainMenu.nowhere"})"),
            R"({"id":6,"ok":false,"error":"unknown field 'MainMenu.nowhere'"})");
  EXPECT_EQ(c.Ask("this is not json"), R"({"id":null,"ok":false,"error":"request is not a JSON object"})");
  EXPECT_EQ(c.Ask(R"({"id":7,"op":"sounds","since":0})"), R"({"id":7,"ok":true,"sounds":["commonClickSound"],"next":1})");
  EXPECT_EQ(c.Ask(R"({"id":8,"op":"screen"})"), R"({"id":8,"ok":true,"reloads":0,"quit":false})");
  EXPECT_EQ(c.Ask(R"({"id":9,"op":"quit"})"), R"({"id":9,"ok":true})");
  EXPECT_EQ(c.Wait(), 0);
  std::filesystem::remove_all(dir);
}

TEST(DriverEndToEnd, EndOfInputEndsTheProcessCleanly) {
  const auto dir = std::filesystem::temp_directory_path() / ("vandrel-e2e-eof-" + std::to_string(getpid()));
  {
    Client c(dir.string());
    ASSERT_EQ(c.ReadLine(), R"({"event":"ready"})");
    c.CloseInput();
    EXPECT_EQ(c.Wait(), 0);
  }
  std::filesystem::remove_all(dir);
}

TEST(DriverEndToEnd, TheGameScreenComesUpAndAnswers) {
  const auto dir = std::filesystem::temp_directory_path() / ("vandrel-e2e-game-" + std::to_string(getpid()));
  Client c(dir.string(), Client::Mode::GameDriver);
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
  const auto dir = std::filesystem::temp_directory_path() / ("vandrel-run-" + std::to_string(getpid()));
  Client c(dir.string(), Client::Mode::Run);
  ASSERT_GT(c.pid, 0);
  usleep(500'000);
  ASSERT_EQ(waitpid(c.pid, nullptr, WNOHANG), 0) << "still running";
  kill(c.pid, SIGTERM);
  EXPECT_EQ(c.Wait(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
