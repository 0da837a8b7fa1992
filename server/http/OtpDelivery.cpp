/*
 * Hands each one-time password to a file, to a shell command, or to both, as the options say.
 * Deliver writes the file itself, then queues the code and returns; one worker thread takes codes
 * from the queue and runs the command for them one at a time. The queue and the running_ and
 * stopping_ flags are shared under queueLock_, and one condition variable wakes both the worker
 * and Drain. Destruction lets the worker finish the queue before it is joined.
 */
#include "server/http/OtpDelivery.h"

#include "server/http/LogText.h"
#include "server/http/ServerLog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

// POSIX leaves this declaration to the program. It is passed to posix_spawn, so the command runs
// with the server's environment.
extern char** environ;

namespace vserver {
namespace {

// Codes waiting for the command; the one being run has already left the queue and is not counted.
constexpr std::size_t kMaxQueued = 10000;

// write may take only part of the text or be interrupted by a signal, so it goes on from where it
// stopped. On false, some of the text may already be written.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// "0123456789" becomes "******6789"; a number of four characters or fewer is all stars, as its
// tail would be the whole of it.
std::string MaskedNumber(const std::string& number) {
    if (number.size() <= 4) return std::string(number.size(), '*');
    return std::string(number.size() - 4, '*') + number.substr(number.size() - 4);
}

OtpDelivery::OtpDelivery(OtpDeliveryOptions options) : options_(std::move(options)) {
    if (!options_.logFile.empty()) {
        logFd_ = ::open(options_.logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        // A file made earlier with a wider mode is narrowed: it holds live codes.
        if (logFd_ < 0 || ::fchmod(logFd_, 0600) != 0)
            throw std::runtime_error("cannot open " + options_.logFile + " for the OTPs: " + std::strerror(errno));
    }
    // Started last: the members are all initialised by now, delivered_ and failed_ among them, and
    // a log file that cannot be opened has thrown before there is a thread to join.
    if (!options_.command.empty()) worker_ = std::thread([this] { RunCommands(); });
}

OtpDelivery::~OtpDelivery() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. The lock must be released before the join, because the worker needs it to
        // finish.
        std::lock_guard guard(queueLock_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    // The worker empties the queue first: with three codes left and a time-out of 10 s this can
    // take about 30 s.
    if (worker_.joinable()) worker_.join();
    if (logFd_ >= 0) ::close(logFd_);
}

// The command is mentioned by its option only; its text is not shown.
std::string OtpDelivery::Describe() const {
    if (!options_.logFile.empty() && !options_.command.empty())
        return "OTPs are written to " + options_.logFile + " and handed to the --otp-command";
    if (!options_.logFile.empty()) return "OTPs are written to " + options_.logFile;
    if (!options_.command.empty()) return "OTPs are handed to the --otp-command";
    return "OTPs are delivered nowhere: give --otp-log FILE or --otp-command CMD to deliver them";
}

// With both ways set, one code is counted twice, once for the file and once for the command, and
// may succeed in one and fail in the other.
void OtpDelivery::Deliver(const std::string& number, const std::string& code) {
    if (logFd_ >= 0) {
        // Keeps a line whole when WriteAll needs more than one write for it.
        std::lock_guard guard(fileLock_);
        if (WriteAll(logFd_, "OTP for " + number + ": " + code + "\n")) {
            ++delivered_;
        } else {
            ++failed_;
            Log(LogPriority::Error,
                "cannot write the OTP for " + MaskedNumber(number) + " to " + LogText(options_.logFile));
        }
    }
    if (options_.command.empty()) return;
    std::lock_guard guard(queueLock_);
    if (queue_.size() >= kMaxQueued) {
        ++failed_;
        Log(LogPriority::Warning, "OTP for " + MaskedNumber(number) + " dropped: the --otp-command is too slow");
        return;
    }
    queue_.emplace_back(number, code);
    // Drain waits on the same condition, so waking a single waiter might wake the wrong one.
    queueChanged_.notify_all();
}

void OtpDelivery::Drain() {
    std::unique_lock lock(queueLock_);
    // An empty queue is not enough, since a code leaves it before its command has run. Without a
    // worker there is nothing to wait for.
    queueChanged_.wait(lock, [this] { return (queue_.empty() && !running_) || worker_.get_id() == std::thread::id{}; });
}

void OtpDelivery::RunCommands() {
    std::unique_lock lock(queueLock_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to hand on
        auto [number, code] = std::move(queue_.front());
        queue_.pop_front();
        // Set before the lock is released, so Drain cannot see an empty queue and no running
        // command while this code is in hand.
        running_ = true;
        // The command may take the whole time-out; Deliver must be able to queue meanwhile.
        lock.unlock();
        const bool ok = RunCommand(number, code);
        (ok ? delivered_ : failed_)++;
        lock.lock();
        running_ = false;
        queueChanged_.notify_all();
    }
}

// Runs the command once and waits for it; true only for exit status 0. The code goes through a
// pipe to standard input, which keeps it out of the argument list. Call it without queueLock_.
bool OtpDelivery::RunCommand(const std::string& number, const std::string& code) {
    int input[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise never see the end
    // of its input. The copy that dup2 makes as descriptor 0 does not carry the flag.
    if (::pipe2(input, O_CLOEXEC) != 0) {
        Log(LogPriority::Error, std::string("OTP command not started: ") + std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // What the command prints is dropped; its standard error stays the server's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The number is an argument, never part of the command's text, so it cannot change what runs.
    std::vector<std::string> args{"/bin/sh", "-c", options_.command, "vandrel-otp", number};
    std::vector<char*> argv;
    // These point into args, which must not change or go away before the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A group of its own, so a time-out ends whatever the command started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // 0 makes the child's own pid its group id, which is why the time-out can signal -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // posix_spawn returns the error number itself, so the message uses that and not errno.
    if (spawned != 0) {
        ::close(input[1]);
        Log(LogPriority::Error, std::string("OTP command not started: ") + std::strerror(spawned));
        return false;
    }
    // A command that does not read its input must not stop us: SIGPIPE is ignored by the server.
    WriteAll(input[1], code + "\n");
    ::close(input[1]);

    const auto deadline = std::chrono::steady_clock::now() + options_.commandTimeout;
    int status = 0;
    for (;;) {
        // Returns 0 while the command still runs, hence the short sleep and another try until the
        // deadline.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            Log(LogPriority::Error, "OTP command for " + MaskedNumber(number) + " killed after " +
                                        std::to_string(options_.commandTimeout.count()) + " ms");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A command the shell cannot find also ends here, as exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    Log(LogPriority::Error, "OTP command for " + MaskedNumber(number) + " failed: " +
                                (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                                   : "signal " + std::to_string(WTERMSIG(status))));
    return false;
}

}  // namespace vserver
