// One published message to 500 open push streams on loopback: the time until every stream has
// it, with the server's threads and memory reported.
#include "server/http/GameServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kStreams = 500;
const std::string kKey = "bench-operator-key-0123456789";

long ProcStatus(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

struct Channel {
    std::filesystem::path dir;
    std::unique_ptr<vserver::GameServer> server;
    std::vector<int> sockets;
    int epoll = -1;
    std::mutex otpLock;
    std::string lastOtp;

    Channel() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("vandrel-push-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        vserver::GameServerOptions options;
        options.dbPath = (dir / "game.db").string();
        options.seed = 1;
        options.settings.operatorKey = kKey;
        options.settings.otpRequestsPerAddressPerHour = 1 << 30;  // every stream's player signs up from here
        options.deliverOtp = [this](const std::string&, const std::string& code) {
            std::lock_guard guard(otpLock);
            lastOtp = code;
        };
        server = std::make_unique<vserver::GameServer>(std::move(options));
        server->Start();
        httplib::Client c("127.0.0.1", server->Port());
        const std::string stream = server->PushStreamUrl();
        const int pushPort = std::stoi(stream.substr(stream.rfind(':') + 1));
        epoll = epoll_create1(0);
        for (int i = 0; i < kStreams; ++i) {
            const std::string number = std::to_string(9600000000LL + i);
            c.Post("/admin/api/user/Signup",
                   "MobileNo=" + number + "&DeviceType=ANDROID&DeviceToken=b&IsPlayStore=false",
                   "application/x-www-form-urlencoded");
            std::string code;
            {
                std::lock_guard guard(otpLock);
                code = lastOtp;
            }
            auto otp = c.Post("/admin/api/user/OTP", "MobileNo=" + number + "&Otp=" + code,
                              "application/x-www-form-urlencoded");
            const std::string token = Field(otp, "Token");
            auto reg = c.Post("/admin/api/Push/Register", {{"Authorization", token}}, "{}", "application/json");
            const std::string device = Field(reg, "DeviceToken");
            c.Post("/admin/api/Push/Subscribe", {{"X-Device-Token", device}}, R"({"Topic":"TestTopic"})",
                   "application/json");
            sockets.push_back(Open(pushPort, device));
        }
        // Every stream is open once each has sent its greeting.
        Drain(kStreams, ": connected");
    }

    ~Channel() {
        for (int s : sockets) close(s);
        close(epoll);
        server->Stop();
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // A text of an answer's Result; the set-up cannot go on without it.
    static std::string Field(const httplib::Result& answer, const char* name) {
        rapidjson::Document d;
        if (answer) d.Parse(answer->body.c_str());
        if (!d.IsObject() || !d.HasMember("Result") || !d["Result"].IsObject() || !d["Result"].HasMember(name) ||
            !d["Result"][name].IsString())
            throw std::runtime_error(std::string("no ") + name + " in " + (answer ? answer->body : "no answer"));
        return d["Result"][name].GetString();
    }

    int Open(int port, const std::string& device) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const std::string request =
            "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + device + "\r\n\r\n";
        send(s, request.data(), request.size(), 0);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = s;
        epoll_ctl(epoll, EPOLL_CTL_ADD, s, &event);
        return s;
    }

    // Reads until `count` sockets have each shown `marker` once; answers how many did in time.
    int Drain(int count, const std::string& marker, double seconds = 30) {
        std::vector<std::string> seen(static_cast<std::size_t>(*std::max_element(sockets.begin(), sockets.end()) + 1));
        std::vector<bool> done(seen.size(), false);
        int finished = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        epoll_event events[64];
        char buffer[4096];
        while (finished < count && std::chrono::steady_clock::now() < until) {
            const int n = epoll_wait(epoll, events, 64, 100);
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) continue;
                auto& text = seen[static_cast<std::size_t>(fd)];
                text.append(buffer, static_cast<std::size_t>(got));
                if (!done[static_cast<std::size_t>(fd)] && text.find(marker) != std::string::npos) {
                    done[static_cast<std::size_t>(fd)] = true;
                    ++finished;
                }
            }
        }
        return finished;
    }
};

Channel* Shared(std::string& error) {
    try {
        static Channel channel;
        return &channel;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

void BM_PublishToOpenStreams(benchmark::State& state) {
    std::string error;
    Channel* open = Shared(error);
    if (open == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    Channel& channel = *open;
    httplib::Client c("127.0.0.1", channel.server->Port());
    int round = 0;
    int reached = 0;
    for (auto _ : state) {
        const std::string title = "round-" + std::to_string(++round) + "-";
        c.Post("/admin/api/Push/Publish", {{"X-Operator-Key", kKey}},
               "{\"Topic\":\"TestTopic\",\"Title\":\"" + title + "\"}", "application/json");
        reached = channel.Drain(kStreams, title);
        if (reached != kStreams) state.SkipWithError("not every stream got the message");
    }
    state.counters["streams"] = reached;
    state.counters["open_streams"] = channel.server->OpenPushStreams();
    state.counters["threads"] = static_cast<double>(ProcStatus("Threads"));
    state.counters["rss_MiB"] = static_cast<double>(ProcStatus("VmRSS")) / 1024.0;
}
BENCHMARK(BM_PublishToOpenStreams)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
