/*
 * Starts a program with pipes on its standard input and output and talks to it line by line. The
 * constructor keeps the parent's two pipe ends: WriteLine fills one, and ReadLine gathers bytes
 * from the other in a buffer that outlives the call, handing out one line at a time. Once WaitExit
 * has reaped the child it stores the exit code, on which Terminate and the destructor then rely.
 */
#include "testkit/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testkit {

namespace {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& stderrFile) {
    int in[2];
    int out[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe failed");
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so `all` must be complete before this loop and
    // live until posix_spawn returns.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. Were the parent to keep out[1], ReadLine would never see the
    // end of the output after the child's exit.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }
    inFd = in[1];
    outFd = out[0];
    // A child that ended must fail a write, not kill the test.
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    CloseInput();
    // Even exit code 0 makes the optional true, so a child that ended by itself is spared the
    // harsher steps.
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
    if (inFd < 0) return false;
    std::string data = line + "\n";
    const char* p = data.data();
    std::size_t left = data.size();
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
        // Bytes left by an earlier read come first: when "a\nb\n" arrived in one chunk, the second
        // call returns "b" without polling.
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
        // Rounded up, so that 0.4 ms left polls for 1 ms instead of spinning with a zero timeout.
        const int ready = poll(&pfd, 1, static_cast<int>(std::ceil(left * 1000)));
        if (ready <= 0) continue;
        char chunk[65536];
        const ssize_t n = read(outFd, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::CloseInput() {
    if (inFd >= 0) close(inFd);
    inFd = -1;
}

std::optional<int> ChildProcess::WaitExit(double timeoutSeconds) {
    if (exitCode) return exitCode;
    const double deadline = Seconds() + timeoutSeconds;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode;
        }
        if (r < 0) return std::nullopt;
        if (Seconds() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::Terminate() {
    // A reaped child's pid may already belong to another process, so nothing is sent once the exit
    // code is known.
    if (!exitCode) kill(pid, SIGTERM);
}

}  // namespace testkit
