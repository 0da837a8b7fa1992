#include "testkit/PostgresCluster.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testkit {

namespace {
std::filesystem::path BinDir() {
    if (const char* dir = std::getenv("VANDREL_PG_BIN")) return dir;
    // Debian keeps the server's programs out of PATH, one folder per major version.
    std::filesystem::path best;
    // With an error code, a missing folder yields an empty loop instead of an exception, so the
    // caller gets the clearer message below.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        if (std::filesystem::exists(entry.path() / "bin" / "postgres") && entry.path() > best) best = entry.path();
    }
    if (best.empty())
        throw std::runtime_error(
            "no PostgreSQL server programs under /usr/lib/postgresql (Debian's postgresql package)");
    return best / "bin";
}

// The account PostgreSQL runs under: ours, or "nobody" when we are root.
const passwd* RunAs() {
    if (geteuid() != 0) return nullptr;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) throw std::runtime_error("running as root, and there is no user nobody to run PostgreSQL as");
    return nobody;
}

// Forks and runs args[0], which must be a path since execv does not search PATH. The child leaves
// with 126 when its preparation fails and 127 when execv does, through _exit, so that the parent's
// exit handlers and copied stdio buffers are not run or flushed a second time.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const passwd* user = RunAs();
    // Taken before the fork: if the parent dies before prctl takes effect, the child sees another
    // parent id and leaves by itself.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Group first: after setuid the process no longer has the right to change it.
        if (user && (setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(126);
        // A test that dies without its destructors (a crash, a kill) takes its server along;
        // set after setuid, which clears it.
        if (prctl(PR_SET_PDEATHSIG, SIGINT) != 0 || getppid() != parent) _exit(126);
        // Opened after the change of user, so that user must already be able to write to the
        // folder. Appending keeps the output of earlier start attempts.
        if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Port 0 in the zeroed address makes the kernel choose, and getsockname tells which. The socket is
// closed again, so another program may take the port before PostgreSQL binds it; hence the
// constructor's repeated attempts.
int FreePort() {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        ::close(sock);
        throw std::runtime_error("no free port");
    }
    ::close(sock);
    return ntohs(addr.sin_port);
}
}  // namespace

PostgresCluster::PostgresCluster() {
    std::random_device rd;
    // As root, under /tmp: "nobody" may not pass through the folders a TMPDIR of root's lies in.
    std::filesystem::path base = RunAs() ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    dir = base / ("vandrel-pg-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    if (const passwd* user = RunAs()) {
        if (chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + dir.string() + " to nobody");
    }
    auto bin = BinDir();
    pid_t init = Spawn({(bin / "initdb").string(), "-D", (dir / "data").string(), "-U", "vandrel", "--auth=trust", "-E",
                        "UTF8", "--no-locale", "--no-sync"},
                       dir / "initdb.log");
    int status = 0;
    waitpid(init, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("initdb failed; see " + (dir / "initdb.log").string());
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Start()) return;
    }
    throw std::runtime_error("PostgreSQL did not start; see " + (dir / "postgres.log").string());
}

bool PostgresCluster::Start() {
    port = FreePort();
    // Durability is the operating system's business in a test; speed is ours.
    pid = Spawn({(BinDir() / "postgres").string(), "-D", (dir / "data").string(), "-p", std::to_string(port), "-k",
                 dir.string(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off",
                 "-c", "full_page_writes=off", "-c", "max_connections=300"},
                dir / "postgres.log");
    // 300 rounds with 50 ms sleeps give the server about 15 seconds, plus the time the pings take.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Already reaped, so the destructor must not signal or wait for this pid.
            pid = -1;
            return false;  // the port was taken after all
        }
        if (PQping(Address().c_str()) == PQPING_OK) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

PostgresCluster::~PostgresCluster() {
    if (pid > 0) {
        kill(pid, SIGINT);  // fast shutdown: running sessions are ended
        waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::filesystem::path PostgresCluster::Programs() { return BinDir(); }

std::string PostgresCluster::Address(const std::string& database) const {
    return "postgresql://vandrel@127.0.0.1:" + std::to_string(port) + "/" + database;
}

void PostgresCluster::Run(const std::string& sql) const {
    PGconn* conn = PQconnectdb(Address().c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    // Only commands that return no rows pass; a SELECT would end in PGRES_TUPLES_OK and throw. A
    // null result counts as a fatal error.
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    std::string message = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!ok) throw std::runtime_error(sql + ": " + message);
}

std::string PostgresCluster::NewDatabase() {
    std::string name = "game" + std::to_string(++made);
    Run("CREATE DATABASE " + name);
    return Address(name);
}

std::string PostgresCluster::NewSchema() {
    std::string name = "test" + std::to_string(++made);
    Run("CREATE SCHEMA " + name);
    // %3D is an encoded "=", so a session opened with this address starts with search_path set to
    // the new schema.
    return Address() + "?options=-csearch_path%3D" + name;
}

bool PostgresCluster::Wanted() {
    const char* which = std::getenv("VANDREL_TEST_DATABASE");
    return which && std::string(which) == "postgres";
}

PostgresCluster& PostgresCluster::Shared() {
    // The server is told to stop when the thread that started it ends (PR_SET_PDEATHSIG follows
    // the thread, not the process), so the shared one is started on a thread that lasts as long
    // as the program: it outlives the thread that first asked, a benchmark's worker say.
    static const std::unique_ptr<PostgresCluster> cluster = [] {
        std::promise<std::unique_ptr<PostgresCluster>> made;
        std::future<std::unique_ptr<PostgresCluster>> ready = made.get_future();
        std::thread([made = std::move(made)]() mutable {
            try {
                made.set_value(std::make_unique<PostgresCluster>());
            } catch (...) {
                made.set_exception(std::current_exception());
            }
            for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
        }).detach();
        return ready.get();
    }();
    return *cluster;
}

}  // namespace testkit
