/*
 * Opens the desktop's picture chooser and hands back the picked path without holding up the
 * caller's loop. Start() lists the choosers, and StartNext() takes them from the front until one
 * opens. The portal answers through a GLib callback into a PortalReply, while zenity and kdialog
 * write the path to a pipe. Poll() has to be called again and again, since it is what runs the
 * portal's callbacks, drains the pipe and reaps the child. Stop() drops whichever is open, and
 * runs before each new start and on destruction.
 */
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

#ifdef VANDREL_HAS_PORTAL
#include <gio/gio.h>
#include <libportal/portal.h>
#endif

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

#ifdef VANDREL_HAS_PORTAL
// The portal's answer, kept apart from the chooser: a call still out when the chooser goes
// finds it marked and only frees it.
struct PortalReply {
    enum class Kind { Waiting, Picked, Closed, Failed } kind = Kind::Waiting;
    bool abandoned = false;
    std::string path;
    std::string error;
};

// GLib calls this while Dispatch() runs its queue, with the PortalReply as data. It writes to the
// reply and never to the chooser, which may be gone by then.
void OnPortalAnswer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* reply = static_cast<PortalReply*>(data);
    GError* error = nullptr;
    GVariant* answer = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
    if (answer != nullptr) {
        // An answer without a usable file still counts as closed, so Poll() ends with an empty
        // pick and no second dialog opens.
        reply->kind = PortalReply::Kind::Closed;
        const gchar** uris = nullptr;
        // The "&" in "^a&s" borrows the strings from the answer and allocates just the array. So
        // the path is copied out first, the array freed with g_free, and the answer released last.
        if (g_variant_lookup(answer, "uris", "^a&s", &uris) && uris != nullptr && uris[0] != nullptr) {
            if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                reply->path = path;
                reply->kind = PortalReply::Kind::Picked;
                g_free(path);
            }
        }
        g_free(uris);
        g_variant_unref(answer);
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        // libportal reports the user's cancel as this error. It must not count as a failure, which
        // would open the next chooser.
        reply->kind = PortalReply::Kind::Closed;
    } else {
        reply->kind = PortalReply::Kind::Failed;
        reply->error = error != nullptr ? error->message : "no answer";
    }
    if (error != nullptr) g_error_free(error);
    if (reply->abandoned) delete reply;
}

// Runs what the portal's answers queued, without waiting.
void Dispatch() {
    // FALSE keeps an iteration from blocking, and the loop ends once nothing is ready.
    while (g_main_context_iteration(nullptr, FALSE)) {}
}
#endif

}  // namespace

struct DesktopFileChooser::Portal {
#ifdef VANDREL_HAS_PORTAL
    XdpPortal* portal = nullptr;
    GCancellable* cancel = nullptr;
    PortalReply* reply = nullptr;
    ~Portal() {
        if (portal != nullptr) g_object_unref(portal);
    }
#endif
};

void DesktopFileChooser::StopPortal() {
#ifdef VANDREL_HAS_PORTAL
    if (portal_ == nullptr || portal_->reply == nullptr) return;
    // Marked and let go before Dispatch(), because the callback may run inside it and delete the
    // reply.
    portal_->reply->abandoned = true;
    portal_->reply = nullptr;  // freed by its callback
    g_cancellable_cancel(portal_->cancel);
    g_object_unref(portal_->cancel);
    portal_->cancel = nullptr;
    Dispatch();
#endif
}

DesktopFileChooser::DesktopFileChooser() : portal_(std::make_unique<Portal>()) {}

DesktopFileChooser::~DesktopFileChooser() { Stop(); }

bool DesktopFileChooser::PortalRuns() {
#ifdef VANDREL_HAS_PORTAL
    // Only a bus the session names: GLib would otherwise start one of its own for the display.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if ((address == nullptr || *address == '\0') &&
        (runtime == nullptr || !std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)))
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) return false;
    const auto ask = [bus](const char* method, GVariant* args) {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    };
    constexpr const char* kName = "org.freedesktop.portal.Desktop";
    bool runs = false;
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", kName))) {
        g_variant_get(owned, "(b)", &runs);
        g_variant_unref(owned);
    }
    // Not yet running but started on the first call, as a desktop session has it.
    if (!runs) {
        if (GVariant* names = ask("ListActivatableNames", nullptr)) {
            const gchar** list = nullptr;
            g_variant_get(names, "(^a&s)", &list);
            for (const gchar** n = list; n != nullptr && *n != nullptr && !runs; ++n) runs = g_strcmp0(*n, kName) == 0;
            g_free(list);
            g_variant_unref(names);
        }
    }
    g_object_unref(bus);
    return runs;
#else
    return false;
#endif
}

std::vector<std::string> DesktopFileChooser::Find() {
    if (const char* choice = std::getenv("VANDREL_FILE_CHOOSER"); choice != nullptr && std::string(choice) == "none") {
        return {};
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) return {};
    std::vector<std::string> found;
    if (PortalRuns()) found.push_back("portal");
    for (const char* program : {"zenity", "kdialog"}) {
        if (OnPath(program)) found.push_back(program);
    }
    return found;
}

bool DesktopFileChooser::Start(const std::string& title, const std::filesystem::path& folder) {
    // A chooser still open is closed first, so at most one is open at a time. Title and folder are
    // kept in members because StartNext() may need them again from PollPortal(), long after this
    // call.
    Stop();
    title_ = title;
    folder_ = folder;
    unavailable_ = false;
    left_ = Find();
    return StartNext();
}

bool DesktopFileChooser::StartNext() {
    while (!left_.empty()) {
        // Taken off the list before it is tried, so a chooser that fails is not tried twice. With
        // "portal" and "zenity" listed, a portal error later leaves just "zenity" for the next
        // call.
        const std::string next = left_.front();
        left_.erase(left_.begin());
        if (next == "portal" ? StartPortal() : StartProgram(next)) {
            using_ = next;
            return true;
        }
    }
    return false;
}

bool DesktopFileChooser::Running() const {
#ifdef VANDREL_HAS_PORTAL
    if (portal_->reply != nullptr) return true;
#endif
    return pid_ > 0;
}

bool DesktopFileChooser::StartPortal() {
#ifdef VANDREL_HAS_PORTAL
    if (portal_->portal == nullptr) portal_->portal = xdp_portal_new();
    if (portal_->portal == nullptr) return false;
    // Pictures by name and by type, as the portal's filters take them: a(sa(us)).
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const char* glob : {"*.png", "*.jpg", "*.jpeg", "*.PNG", "*.JPG", "*.JPEG"})
        g_variant_builder_add(&patterns, "(us)", 0u, glob);
    for (const char* type : {"image/png", "image/jpeg"}) g_variant_builder_add(&patterns, "(us)", 1u, type);
    GVariant* filter = g_variant_new("(sa(us))", "Pictures", &patterns);
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, filter);
    portal_->cancel = g_cancellable_new();
    // Owned by hand, since the pending call holds this raw pointer: PollPortal() deletes it after
    // the answer, or the callback does once StopPortal() has marked it.
    portal_->reply = new PortalReply();
    xdp_portal_open_file(portal_->portal, nullptr, title_.c_str(), g_variant_builder_end(&filters), nullptr, nullptr,
                         XDP_OPEN_FILE_FLAG_NONE, portal_->cancel, OnPortalAnswer, portal_->reply);
    return true;
#else
    return false;
#endif
}

// The outer optional says whether there is an answer, the inner one whether a file was picked.
// With nothing open the answer is there and empty, so a caller that keeps polling does not wait
// forever.
std::optional<std::optional<std::string>> DesktopFileChooser::Poll() {
#ifdef VANDREL_HAS_PORTAL
    if (portal_->reply != nullptr) return PollPortal();
#endif
    if (pid_ > 0) {
        auto answer = PollProgram();
        return answer;
    }
    return std::optional<std::string>{};
}

std::optional<std::optional<std::string>> DesktopFileChooser::PollPortal() {
#ifdef VANDREL_HAS_PORTAL
    Dispatch();
    PortalReply* reply = portal_->reply;
    if (reply->kind == PortalReply::Kind::Waiting) return std::nullopt;
    // Copied and freed before anything else starts, so Running() no longer sees the portal once
    // the next chooser takes over.
    portal_->reply = nullptr;
    g_object_unref(portal_->cancel);
    portal_->cancel = nullptr;
    const PortalReply answer = *reply;
    delete reply;
    if (answer.kind == PortalReply::Kind::Picked) return std::optional<std::string>{answer.path};
    if (answer.kind == PortalReply::Kind::Closed) return std::optional<std::string>{};
    // The portal runs but cannot show a chooser: the next one on the list, else our own.
    if (StartNext()) return std::nullopt;
    // Set only when the portal failed and nothing after it started; a child that fails counts as
    // closed. Start() clears it, and reports its own failure by returning false.
    unavailable_ = true;
#endif
    return std::optional<std::string>{};
}

bool DesktopFileChooser::StartProgram(const std::string& program) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs: its picker is the browser's own.
    (void)program;
    return false;
#endif
    const std::string& title = title_;
    const std::filesystem::path& folder = folder_;
    std::vector<std::string> args{program};
    if (program == "kdialog") {
        args.insert(args.end(), {"--title", title, "--getopenfilename", folder.string() + "/",
                                 "*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG|Pictures"});
    } else {
        args.insert(args.end(), {"--file-selection", "--title=" + title, "--filename=" + folder.string() + "/",
                                 "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"});
    }
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child; the dup2 below gives it a copy on stdout
    // without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the spawn is done. The
    // null at the end closes the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent has to drop its write end too, or the pipe would never report its end while this
    // process lives.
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

// Drains the non-blocking pipe, then asks whether the child has ended. Draining first keeps a
// child from hanging on a full pipe.
std::optional<std::optional<std::string>> DesktopFileChooser::PollProgram() {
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
    // Reaped, so the system may give this number to another process; Stop() must not signal it any
    // more.
    pid_ = -1;
    // What it wrote just before it ended.
    for (ssize_t n = 0; (n = ::read(out_, buffer, sizeof buffer)) > 0 && read_.size() < 64 * 1024;) {
        read_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out_);
    out_ = -1;
    while (!read_.empty() && (read_.back() == '\n' || read_.back() == '\r')) read_.pop_back();
    // A pick is one line from a child that exited with 0. "/pics/a.png\n" gives "/pics/a.png"; a
    // cancel, which exits with 1, a kill by signal, no text or a second line give the empty
    // answer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || read_.empty() || read_.find('\n') != std::string::npos) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{read_};
}

void DesktopFileChooser::Stop() {
    left_.clear();
    StopPortal();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Waited for after the signal, so the ended child does not stay behind as a zombie.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (out_ >= 0) {
        ::close(out_);
        out_ = -1;
    }
}
