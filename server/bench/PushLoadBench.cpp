// One published message to 2,000, 10,000, 13,000 and 100,000 open push streams on loopback: the
// time until the last stream has it, with the server's threads and memory; and the same delivery
// by a bare one-thread epoll program to 2,000 sockets, the floor. The server runs in a child
// process, so each side has the file limit to itself; sizes the limit cannot hold are skipped
// with the reason. Streams come from several 127.x source addresses (each has its own ephemeral ports).
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/db/Transaction.h"
#include "server/game/Crypto.h"
#include "server/game/Schema.h"
#include "server/http/GameServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kKey = "bench-operator-key-0123456789";
constexpr int kPerSource = 20'000;

long ProcStatus(const std::string& field, const std::string& process = "self") {
    std::ifstream in("/proc/" + process + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Up to the hard limit, and past it where the process may (CAP_SYS_RESOURCE).
void RaiseFileLimit(rlim_t wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    if (limit.rlim_max < wanted) limit.rlim_max = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        throw std::runtime_error("the file limit stops at " + std::to_string(limit.rlim_max) + " (wanted " +
                                 std::to_string(wanted) + ")");
    }
}

std::string DeviceToken(int i) {
    std::string n = std::to_string(i);
    return std::string(64 - n.size(), 'd') + n;
}

int Connect(int port, int index) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("out of sockets");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7f010001u + static_cast<uint32_t>(index / kPerSource) * 256);  // 127.1.k.1
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect stream " + std::to_string(index));
    return s;
}

// The client side: every socket read through one epoll set.
struct Readers {
    int epoll = epoll_create1(0);
    std::vector<int> sockets;
    std::vector<std::string> tails;  // by descriptor, only the last bytes, to find a marker in
    std::vector<int> round;          // by descriptor: the round whose marker it has seen

    ~Readers() {
        for (int s : sockets) close(s);
        close(epoll);
    }
    void Add(int s) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = s;
        epoll_ctl(epoll, EPOLL_CTL_ADD, s, &event);
        sockets.push_back(s);
        if (static_cast<std::size_t>(s) >= tails.size()) {
            tails.resize(static_cast<std::size_t>(s) + 1);
            round.resize(static_cast<std::size_t>(s) + 1, 0);
        }
    }
    // Reads until every socket has shown `marker`; answers how many did in time.
    int Drain(const std::string& marker, int id, double seconds) {
        int finished = 0;
        for (int s : sockets) finished += round[static_cast<std::size_t>(s)] == id ? 1 : 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        epoll_event events[256];
        char buffer[4096];
        while (finished < static_cast<int>(sockets.size()) && std::chrono::steady_clock::now() < until) {
            const int n = epoll_wait(epoll, events, 256, 100);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) continue;
                auto& tail = tails[static_cast<std::size_t>(fd)];
                tail.append(buffer, static_cast<std::size_t>(got));
                if (round[static_cast<std::size_t>(fd)] != id && tail.find(marker) != std::string::npos) {
                    round[static_cast<std::size_t>(fd)] = id;
                    ++finished;
                }
                if (tail.size() > 256) tail.erase(0, tail.size() - 256);
            }
        }
        return finished;
    }
};

// The server in a child process of its own, on a database that already has the devices.
struct Channel {
    std::filesystem::path dir;
    pid_t child = -1;
    int control = -1;  // closing it stops the child
    int gamePort = 0;
    Readers readers;

    explicit Channel(int streams) {
        // Server and clients each hold one end of every stream, in their own processes.
        RaiseFileLimit(static_cast<rlim_t>(streams) + 1'000);
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("vandrel-push-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        const std::string db = (dir / "game.db").string();
        {
            // The devices go straight into the database: signing up 100,000 players is not what is measured.
            auto database = vserver::Database::Open(db);
            vserver::Schema::Apply(*database);
            vserver::Transaction tx(*database);
            for (int i = 0; i < streams; ++i) {
                database->Prepare("INSERT INTO push_devices (token_hash, created_at, last_seen) VALUES (?, 0, 0)")
                    .Bind(vserver::Crypto::Sha256Hex(DeviceToken(i)))
                    .Run();
                database->Prepare("INSERT INTO push_topics (device_id, topic) VALUES (?, 'Bench')")
                    .Bind(database->LastInsertId())
                    .Run();
            }
            tx.Commit();
        }
        int ports[2], stop[2];
        if (pipe(ports) != 0 || pipe(stop) != 0) throw std::runtime_error("no pipe");
        child = fork();
        if (child < 0) throw std::runtime_error("cannot fork");
        if (child == 0) {
            close(ports[0]);
            close(stop[1]);
            int answer[2] = {0, 0};
            try {
                RaiseFileLimit(static_cast<rlim_t>(streams) * 4 / 3 + 2'000);
                vserver::GameServerOptions options;
                options.dbPath = db;
                options.settings.operatorKey = kKey;
                options.pushStreams = streams + 100;
                options.pushStreamsPerAddress = kPerSource;
                vserver::GameServer server(std::move(options));
                answer[0] = server.Start();
                const std::string url = server.PushStreamUrl();
                answer[1] = std::stoi(url.substr(url.rfind(':') + 1));
                write(ports[1], answer, sizeof answer);
                char byte;
                while (read(stop[0], &byte, 1) > 0) {}
                server.Stop();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "push bench server: %s\n", e.what());
                write(ports[1], answer, sizeof answer);
            }
            _exit(0);
        }
        close(ports[1]);
        close(stop[0]);
        control = stop[1];
        int answer[2] = {0, 0};
        const bool told = read(ports[0], answer, sizeof answer) == sizeof answer;
        close(ports[0]);
        if (!told || answer[0] == 0) throw std::runtime_error("the server did not start");
        gamePort = answer[0];
        for (int i = 0; i < streams; ++i) {
            const int s = Connect(answer[1], i);
            const std::string request =
                "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + DeviceToken(i) + "\r\n\r\n";
            send(s, request.data(), request.size(), 0);
            readers.Add(s);
        }
        const int opened = readers.Drain(": connected", -1, 300);
        if (opened != streams) throw std::runtime_error("only " + std::to_string(opened) + " streams opened");
    }

    long ServerStatus(const std::string& field) const { return ProcStatus(field, std::to_string(child)); }

    ~Channel() {
        if (control >= 0) close(control);
        if (child > 0) waitpid(child, nullptr, 0);
        std::filesystem::remove_all(dir);
    }
};

void BM_PublishToOpenStreams(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    std::unique_ptr<Channel> channel;
    try {
        channel = std::make_unique<Channel>(streams);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    httplib::Client c("127.0.0.1", channel->gamePort);
    int round = 0;
    int reached = 0;
    for (auto _ : state) {
        const std::string title = "round-" + std::to_string(++round) + "-";
        auto published = c.Post("/admin/api/Push/Publish", {{"X-Operator-Key", kKey}},
                                "{\"Topic\":\"Bench\",\"Title\":\"" + title + "\"}", "application/json");
        if (!published || published->status != 200) {
            state.SkipWithError("the publish failed");
            break;
        }
        reached = channel->readers.Drain(title, round, 30);
        if (reached != streams) {
            state.SkipWithError("not every stream got the message");
            break;
        }
    }
    state.counters["streams"] = reached;
    state.counters["server_threads"] = static_cast<double>(channel->ServerStatus("Threads"));
    state.counters["server_rss_MiB"] = static_cast<double>(channel->ServerStatus("VmRSS")) / 1024.0;
}
BENCHMARK(BM_PublishToOpenStreams)
    ->Arg(2'000)
    ->Arg(10'000)
    ->Arg(13'000)
    ->Arg(100'000)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor: one thread that has accepted every socket writes the event to each in turn.
void BM_EpollFloor(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    RaiseFileLimit(static_cast<rlim_t>(streams) * 2 + 1'000);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, SOMAXCONN);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);

    std::mutex lock;
    std::condition_variable wake;
    std::string message;
    int sent = 0;
    bool stop = false;
    std::vector<int> accepted;
    std::thread writer([&] {
        for (int i = 0; i < streams; ++i) {
            const int s = accept(listener, nullptr, nullptr);
            int one = 1;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            accepted.push_back(s);
        }
        std::unique_lock guard(lock);
        for (int done = 0;;) {
            wake.wait(guard, [&] { return stop || sent != done; });
            if (stop) break;
            done = sent;
            for (int s : accepted) send(s, message.data(), message.size(), MSG_NOSIGNAL);
        }
        for (int s : accepted) close(s);
    });
    Readers readers;
    for (int i = 0; i < streams; ++i) readers.Add(Connect(port, i));
    int round = 0, reached = 0;
    for (auto _ : state) {
        const std::string title = "round-" + std::to_string(++round) + "-";
        {
            std::lock_guard guard(lock);
            message = "id: " + std::to_string(round) + "\nevent: message\ndata: {\"Notification\":{\"Title\":\"" +
                      title + "\",\"Body\":\"\"}}\n\n";
            ++sent;
        }
        wake.notify_one();
        reached = readers.Drain(title, round, 30);
    }
    {
        std::lock_guard guard(lock);
        stop = true;
    }
    wake.notify_one();
    state.counters["streams"] = reached;
    state.counters["threads"] = static_cast<double>(ProcStatus("Threads"));
    state.counters["rss_MiB"] = static_cast<double>(ProcStatus("VmRSS")) / 1024.0;
    writer.join();
    close(listener);
}
BENCHMARK(BM_EpollFloor)->Arg(2'000)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
