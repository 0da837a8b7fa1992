/*
 * Runs the game server and a headless client as child processes and lets tests steer the client
 * with JSON lines over its standard input and output. Commands go through Send, which writes one
 * line, waits for one line back and parses it into an Answer; helpers such as OnScreen and Prefs
 * read their results from those answers. The exchange is lock-step, except for quit, which is
 * judged by the exit code. A failed start throws, while a lost or malformed reply marks the
 * running test as failed and gives an empty answer. The owning objects stop their processes when
 * destroyed.
 */
#include "shell/tests/DriverClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// Steady clock, so a change of the system time cannot stretch or cut a deadline. Only differences
// between two results mean anything.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives the text with its surrounding quotes and JSON escapes. A newline inside it becomes an
// escape, which keeps each command on one line as WriteLine needs.
std::string Quote(const std::string& text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  return buffer.GetString();
}

// Strings come back bare, null as empty text, and other values as JSON: 5 gives "5" and true gives
// "true".
std::string ToText(const rapidjson::Value& v) {
  if (v.IsString()) return v.GetString();
  if (v.IsNull()) return "";
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v.Accept(writer);
  return buffer.GetString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& stderrFile) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads commands from the first pipe as descriptor 0 and answers through the second as
  // descriptor 1. Its standard error goes to a file, so diagnostics never mix with the answers.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child must not keep the parent's ends. Holding the write end of its own input, it would
  // never see end of file when the parent closes that pipe.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of "all", so that vector must stay unchanged until the
  // spawn call has returned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends whether or not the spawn worked. With out[1] still open
  // here, ReadLine would not see end of file after the child exits.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    throw std::runtime_error("cannot start " + program);
  }
  inFd = in[1];
  outFd = out[0];
  // Holds for the whole test process: writing to a child that has gone then returns an error,
  // which WriteLine reports as false, instead of killing the test run.
  signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  // Stops in stages: end of input first, then SIGTERM after 5 seconds, then SIGKILL after 5 more.
  // The output pipe stays open until the end, so a child still writing is not cut off early.
  if (inFd >= 0) close(inFd);
  if (!WaitExit(5)) {
    Terminate();
    if (!WaitExit(5)) {
      kill(pid, SIGKILL);
      WaitExit(5);
    }
  }
  if (outFd >= 0) close(outFd);
}

bool ChildProcess::WriteLine(const std::string& line) {
  std::string data = line + "\n";
  const char* p = data.data();
  std::size_t left = data.size();
  // A pipe may take only part of the data in one write, so the rest is sent in further rounds.
  while (left > 0) {
    const ssize_t n = write(inFd, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> ChildProcess::ReadLine(double timeoutSeconds) {
  const double deadline = Seconds() + timeoutSeconds;
  for (;;) {
    // Buffered text is searched before the pipe is read, because one read can bring several lines.
    // With "a\nb\n" in the buffer, this call returns "a" and the next returns "b" without touching
    // the pipe.
    const auto end = buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const double left = deadline - Seconds();
    if (left <= 0) return std::nullopt;
    pollfd pfd{outFd, POLLIN, 0};
    // Rounded up, so 0.4 ms left becomes a 1 ms wait and not a zero one that would spin. A timeout
    // or an interrupted poll goes back to the deadline check.
    const int ready = poll(&pfd, 1, static_cast<int>(std::ceil(left * 1000)));
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(outFd, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

std::optional<int> ChildProcess::WaitExit(double timeoutSeconds) {
  // A child can be reaped only once, so the first result is kept and later calls return it.
  if (exitCode) return exitCode;
  const double deadline = Seconds() + timeoutSeconds;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // Death by a signal is reported the shell's way: SIGTERM, 15, gives 143.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode;
    }
    if (r < 0) return std::nullopt;
    // Checked after waitpid, so a timeout of 0 still looks at the child at least once.
    if (Seconds() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::Terminate() {
  // After reaping, the system may give the pid to another process, so no signal is sent once the
  // exit code is known.
  if (!exitCode) kill(pid, SIGTERM);
}

// ---------------------------------------------------------------------------------------------

std::string BinDir() {
  const char* dir = std::getenv("VANDREL_BIN_DIR");
  return dir != nullptr ? dir : "build/bin";
}

std::filesystem::path FreshFolder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  // Parameterized tests have slashes in their names, which would otherwise add folder levels.
  for (char& c : test) {
    if (c == '/') c = '_';
  }
  auto folder = std::filesystem::temp_directory_path() / ("vandrel-e2e-" + std::to_string(getpid())) / test / name;
  // Asking twice for the same name within one test empties the folder, so what an earlier user
  // left there is lost.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

GameServerProcess::GameServerProcess(const std::filesystem::path& folder, const std::vector<std::string>& extraArgs)
    : otpLog(folder / "otp.log") {
  // Port 0 lets the system choose a free port, so the real address has to be read from the
  // server's output below. Lines before it are skipped, each with its own wait of up to 20
  // seconds.
  std::vector<std::string> args{"--db", (folder / "game.db").string(), "--port", "0", "--otp-log", otpLog.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  process = std::make_unique<ChildProcess>(BinDir() + "/vandrel-server", args, folder / "server.err");
  for (;;) {
    auto line = process->ReadLine(20);
    if (!line) throw std::runtime_error("vandrel-server did not report its address");
    std::smatch m;
    if (std::regex_search(*line, m, std::regex(R"(listening on (http://\S+))"))) {
      url = m[1];
      break;
    }
  }
  // Keep reading its standard output so that it never blocks on a full pipe; the reading ends
  // when the server closes it on exit.
  ChildProcess* p = process.get();
  drain = std::thread([p] {
    while (p->ReadLine(3600)) {
    }
  });
}

GameServerProcess::~GameServerProcess() {
  // SIGTERM must come before the join: the drain thread ends when the server's output closes, and
  // the process object it reads from has to outlive it.
  process->Terminate();
  if (drain.joinable()) drain.join();
}

std::string GameServerProcess::LastOtpFor(const std::string& mobileNo) const {
  std::ifstream in(otpLog);
  std::string line;
  std::string otp;
  const std::regex pattern("OTP for " + mobileNo + R"(: (\S+))");
  while (std::getline(in, line)) {
    std::smatch m;
    // Later matches overwrite earlier ones, so a number that asked twice gets its newest code.
    // With no match the result is empty.
    if (std::regex_search(line, m, pattern)) otp = m[1];
  }
  return otp;
}

// ---------------------------------------------------------------------------------------------

bool Answer::Ok() const { return doc.IsObject() && doc.HasMember("ok") && doc["ok"].IsBool() && doc["ok"].GetBool(); }

std::string Answer::Error() const {
  return doc.IsObject() && doc.HasMember("error") ? ToText(doc["error"]) : raw;
}

std::string Answer::Text(const char* key) const {
  return doc.IsObject() && doc.HasMember(key) ? ToText(doc[key]) : std::string();
}

bool Answer::Flag(const char* key) const {
  return doc.IsObject() && doc.HasMember(key) && doc[key].IsBool() && doc[key].GetBool();
}

double Answer::Number(const char* key) const {
  // A missing or non-numeric value gives NaN, which fails ordinary comparisons and so cannot pass
  // for a real 0.
  return doc.IsObject() && doc.HasMember(key) && doc[key].IsNumber() ? doc[key].GetDouble() : std::nan("");
}

bool Answer::IsNull(const char* key) const { return doc.IsObject() && doc.HasMember(key) && doc[key].IsNull(); }

DriverClient::DriverClient(const Options& options) : stderrFile(options.dataDir / "client.err") {
  // The folder must exist before the spawn, which opens client.err inside it.
  std::filesystem::create_directories(options.dataDir);
  std::vector<std::string> args{"--headless", "--driver", "--data-dir", (options.dataDir / "data").string(),
                                "--server", options.server, "--seed", "7"};
  if (options.settings) {
    args.push_back("--settings");
    args.push_back(*options.settings);
  }
  if (options.requestTimeout) {
    args.push_back("--request-timeout");
    args.push_back(std::to_string(*options.requestTimeout));
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  process = std::make_unique<ChildProcess>(BinDir() + "/vandrel", args, stderrFile);
  // The first line of output has to be the ready message; nothing is sent before it. On a throw
  // the process member is still destroyed, which stops the child.
  auto ready = process->ReadLine(30);
  if (!ready || ready->find("\"ready\"") == std::string::npos) {
    throw std::runtime_error("the client did not get ready: " + ready.value_or("(nothing)"));
  }
}

DriverClient::~DriverClient() {
  // Skipped when the client has already exited, for example after Quit. The wait itself happens in
  // the ChildProcess destructor, which runs next.
  if (process && !process->WaitExit(0)) process->WriteLine(R"({"op":"quit"})");
}

Answer DriverClient::Send(const std::string& json) {
  const int id = nextId++;
  std::string line = json;
  const auto brace = line.find('{');
  // The id goes in right after the first brace: with id 7, {"op":"prefs"} becomes
  // {"id":7,"op":"prefs"}. The added comma means the command must have at least one member.
  line.insert(brace + 1, "\"id\":" + std::to_string(id) + ",");
  Answer answer;
  if (!process->WriteLine(line)) {
    ADD_FAILURE() << "client gone while sending " << json;
    // On each failure path the document is made an empty object, so callers may use HasMember
    // without checking first and Ok gives false.
    answer.doc.SetObject();
    return answer;
  }
  auto reply = process->ReadLine(120);
  if (!reply) {
    ADD_FAILURE() << "no answer to " << json;
    answer.doc.SetObject();
    return answer;
  }
  answer.raw = *reply;
  answer.doc.Parse(reply->c_str());
  if (answer.doc.HasParseError() || !answer.doc.IsObject()) {
    ADD_FAILURE() << "not a JSON answer: " << *reply;
    answer.doc.SetObject();
  }
  // Set only by a failed answer and not cleared by a good one, so read it right after the failure
  // it belongs to.
  if (!answer.Ok()) lastError = answer.Error();
  return answer;
}

void DriverClient::Step(int frames) { Send(R"({"op":"step","frames":)" + std::to_string(frames) + "}"); }

void DriverClient::Advance(double seconds) { Send(R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"); }

void DriverClient::Settle(double maxSeconds, int extraFrames) {
  Send(R"({"op":"settle","max_seconds":)" + std::to_string(maxSeconds) + "}");
  if (extraFrames > 0) Step(extraFrames);
}

Answer DriverClient::Click(const std::string& target) {
  return Send(R"({"op":"click","target":)" + Quote(target) + "}");
}

Answer DriverClient::Type(const std::string& target, const std::string& text) {
  return Send(R"({"op":"type","target":)" + Quote(target) + R"(,"text":)" + Quote(text) + "}");
}

Answer DriverClient::Toggle(const std::string& target, bool on) {
  return Send(R"({"op":"toggle","target":)" + Quote(target) + R"(,"on":)" + (on ? "true" : "false") + "}");
}

Answer DriverClient::Get(const std::string& target) { return Send(R"({"op":"get","target":)" + Quote(target) + "}"); }

Answer DriverClient::Record(const std::string& name) { return Send(R"({"op":"record","name":)" + Quote(name) + "}"); }

Answer DriverClient::Key(const std::string& key, const std::string& action) {
  return Send(R"({"op":"key","key":)" + Quote(key) + R"(,"action":)" + Quote(action) + "}");
}

Answer DriverClient::Scroll(const std::string& target, double x, double y) {
  return Send(R"({"op":"scroll","target":)" + Quote(target) + R"(,"to":[)" + std::to_string(x) + "," +
              std::to_string(y) + "]}");
}

std::map<std::string, std::string> DriverClient::Prefs() {
  Answer a = Send(R"({"op":"prefs"})");
  std::map<std::string, std::string> out;
  if (a.doc.HasMember("prefs") && a.doc["prefs"].IsObject()) {
    for (auto& m : a.doc["prefs"].GetObject()) out[m.name.GetString()] = ToText(m.value);
  }
  return out;
}

std::vector<std::string> DriverClient::Logs() {
  Answer a = Send(R"({"op":"logs","since":0})");
  std::vector<std::string> out;
  if (a.doc.HasMember("lines") && a.doc["lines"].IsArray()) {
    for (auto& l : a.doc["lines"].GetArray()) out.push_back(ToText(l));
  }
  return out;
}

bool DriverClient::Visible(const std::string& target) { return Get(target).Flag("visible"); }

std::string DriverClient::TextOf(const std::string& target) { return Get(target).Text("text"); }

int DriverClient::ShownError() {
  for (int i = 0; i < 18; ++i) {
    if (Visible("UIManager.errorMessagesList[" + std::to_string(i) + "]")) return i;
  }
  return -1;
}

bool DriverClient::OnScreen(const std::string& target) {
  Answer a = Get(target);
  // Visible is not enough, since a panel can be active while parked outside the view. Its anchored
  // position must also lie within half a unit of QuickData.inPos on both axes: an offset of 0.3
  // passes, 0.5 does not.
  if (!a.Flag("visible")) return false;
  if (!a.doc.HasMember("anchored") || !a.doc["anchored"].IsArray()) return false;
  const auto& p = a.doc["anchored"];
  Answer in = Record("QuickData.inPos");
  if (!in.doc.HasMember("value") || !in.doc["value"].IsArray()) return false;
  const auto& v = in.doc["value"];
  return std::abs(p[0].GetDouble() - v[0].GetDouble()) < 0.5 && std::abs(p[1].GetDouble() - v[1].GetDouble()) < 0.5;
}

void DriverClient::DismissOffer() {
  // With no splash showing this does nothing, so tests may call it wherever one might appear.
  if (!Visible("OfferSplashManager.closeButton")) return;
  if (!Click("OfferSplashManager.closeButton").Ok()) ADD_FAILURE() << "cannot close the offer splash: " << lastError;
  Settle();
}

std::optional<int> DriverClient::Quit() {
  // Written directly and not through Send, which would wait for a reply line. An empty result
  // means no exit was seen within 20 seconds.
  process->WriteLine(R"({"op":"quit"})");
  return process->WaitExit(20);
}

}  // namespace e2e
