#include "profile/DesktopFileChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

DesktopFileChooser::~DesktopFileChooser() { Stop(); }

std::string DesktopFileChooser::Find() {
    if (const char* choice = std::getenv("VANDREL_FILE_CHOOSER"); choice != nullptr && std::string(choice) == "none") {
        return {};
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) return {};
    for (const char* program : {"zenity", "kdialog"}) {
        if (OnPath(program)) return program;
    }
    return {};
}

bool DesktopFileChooser::Start(const std::string& program, const std::string& title,
                               const std::filesystem::path& folder) {
    Stop();
#ifdef __EMSCRIPTEN__
    // A page starts no programs: its picker is the browser's own.
    (void)program, (void)title, (void)folder;
    return false;
#endif
    std::vector<std::string> args{program};
    if (program == "kdialog") {
        args.insert(args.end(), {"--title", title, "--getopenfilename", folder.string() + "/",
                                 "*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG|Pictures"});
    } else {
        args.insert(args.end(), {"--file-selection", "--title=" + title, "--filename=" + folder.string() + "/",
                                 "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"});
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    out_ = pipeFds[0];
    read_.clear();
    return true;
}

std::optional<std::optional<std::string>> DesktopFileChooser::Poll() {
    if (pid_ <= 0) return std::optional<std::string>{};
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n > 0) {
            // A path, not a stream: a chooser that talks on is cut off.
            if (read_.size() < 64 * 1024) read_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // nothing more now (EAGAIN) or the end
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    pid_ = -1;
    // What it wrote just before it ended.
    for (ssize_t n = 0; (n = ::read(out_, buffer, sizeof buffer)) > 0 && read_.size() < 64 * 1024;) {
        read_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out_);
    out_ = -1;
    while (!read_.empty() && (read_.back() == '\n' || read_.back() == '\r')) read_.pop_back();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || read_.empty() || read_.find('\n') != std::string::npos) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{read_};
}

void DesktopFileChooser::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (out_ >= 0) {
        ::close(out_);
        out_ = -1;
    }
}
