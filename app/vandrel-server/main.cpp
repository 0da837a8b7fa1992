// vandrel-server: the local game server. Arguments and signals only; the server lives in server/.
#include "server/db/Database.h"
#include "server/http/GameServer.h"
#include "server/http/OtpDelivery.h"
#include "server/http/PlayFiles.h"
#include "server/http/ServerLog.h"

#include "app/Version.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace {
// The fonts the offer picture is set in: the given assets folder's, else the installed game's
// (<prefix>/share/vandrel beside <prefix>/bin), else an "assets" folder beside or above the
// executable (a build tree), else the system's.
std::string FontsDir(const std::string& assets) {
    namespace fs = std::filesystem;
    // A given folder is returned without looking for the font in it; the search below runs only
    // when assets is empty.
    if (!assets.empty()) return (fs::path(assets) / "fonts").string();
    std::error_code ec;
    // The link names the running binary, so the search does not depend on the working directory.
    // On failure read_symlink sets ec and yields an empty path, and the search is skipped for the
    // system folder.
    const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    // One font file stands for the whole folder. The error_code form makes a missing folder answer
    // false where the plain form could throw.
    const auto hasFonts = [&ec](const fs::path& dir) { return fs::is_regular_file(dir / "NotoSans-Bold.ttf", ec); };
    if (!ec) {
        // lexically_normal folds the ".." by text alone: an executable in /usr/bin gives
        // /usr/share/vandrel/fonts.
        if (const fs::path installed = (exeDir / "../share/vandrel/fonts").lexically_normal(); hasFonts(installed))
            return installed.string();
        // Climbs one folder at a time, so a binary deep in a build tree still finds the assets
        // folder at the tree's top.
        for (fs::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
            if (hasFonts(dir / "assets" / "fonts")) return (dir / "assets" / "fonts").string();
            // The parent of "/" is "/" itself, so the path never becomes empty; without this break
            // the loop would not end.
            if (dir == dir.root_path()) break;
        }
    }
    // The installed package takes the same files from the system's Noto fonts.
    return "/usr/share/fonts/truetype/noto";
}

// Writes minuteOfDay only when it returns true; a rejected text leaves the caller's value as it
// was.
bool ParseTime(const std::string& text, int& minuteOfDay) {
    int h = 0, m = 0;
    char tail = 0;
    // tail catches anything after the minutes: "09:30" converts two fields and passes, "09:30x"
    // converts three and "09" one, and both fail. A leading zero is not required, so "9:5" is read
    // as 09:05.
    if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &tail) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return false;
    // For example "18:30" gives 18 * 60 + 30 = 1110; the range is 0 to 1439.
    minuteOfDay = h * 60 + m;
    return true;
}
// "B1,B2,B3,B4,B5,R1": five distinct black numbers 1..68 and a red one 1..25.
std::optional<std::array<int, 6>> ParseCombination(const std::string& text) {
    std::array<int, 6> numbers{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The first five numbers end at a comma and the sixth at the end of the text. "1,2,3"
        // fails here at its third number, where no comma follows; a seventh number fails below,
        // because its comma stays inside the sixth piece.
        const std::size_t end = i + 1 < numbers.size() ? text.find(',', at) : text.size();
        if (end == std::string::npos) return std::nullopt;
        const char* first = text.data() + at;
        const char* last = text.data() + end;
        auto [stop, error] = std::from_chars(first, last, numbers[i]);
        // The whole piece must be digits. from_chars skips no spaces, so "1, 2" is refused, and an
        // empty piece or a number too large for an int is an error as well.
        if (error != std::errc{} || stop != last) return std::nullopt;
        at = end + 1;
    }
    // The set drops repeats, so a size of five proves the black numbers distinct. The red number
    // is left out of it and may equal a black one: "1,2,3,4,5,5" is accepted.
    std::set<int> black(numbers.begin(), numbers.begin() + 5);
    const bool inRange = std::all_of(numbers.begin(), numbers.begin() + 5, [](int n) { return n >= 1 && n <= 68; });
    if (black.size() != 5 || !inRange || numbers[5] < 1 || numbers[5] > 25) return std::nullopt;
    return numbers;
}

// A new key of 64 hexadecimal digits, in a file only its owner may read. Refuses to replace a file.
bool CreateKeyFile(const std::string& path) {
    unsigned char bytes[32];
    // A failed or short read of random bytes ends here, before any file exists.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
    std::string hex;
    for (unsigned char b : bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        // The high half of the byte comes first, so 0xA3 becomes "a3" and 32 bytes become 64
        // digits.
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // main trims trailing white space when it reads the key back, so this newline is not part of
    // the key.
    hex += '\n';
    // O_EXCL makes the open fail when the path exists, so a key in use cannot be overwritten even
    // if another process creates the file at the same moment. The mode is given at creation, which
    // leaves no time in which others could open the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as failure. fsync runs only after a full write and must succeed too, so
    // that a key reported as created is on the disk before anything is signed with it.
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file must not stay: the next start with --create-key-file would find it, skip the
    // creation and try to use the cut key.
    if (!written) std::filesystem::remove(path);
    return written;
}

}  // namespace

// Parses the options, checks them, prepares OTP delivery and the process's limits and signals,
// then runs the server until a stop signal. Values refused after parsing return 2; a failure to
// create the key file, to set up OTP delivery or to run the server returns 1.
int main(int argc, char** argv) {
    CLI::App app{"Vandrel game server"};
    app.set_version_flag("--version", "vandrel-server " VANDREL_VERSION);
    vserver::GameServerOptions options;
    // An alias into options, so options bound to s fill the same object that is moved into the
    // server later. It must not be used after that move.
    auto& s = options.settings;
    vserver::OtpDeliveryOptions otpOptions;
    int otpCommandTimeout = 10;
    bool createKeyFile = false;
    std::string drawTime = "00:00";
    std::uint64_t seed = 0;
    std::string operatorKeyFile;
    app.add_option(
           "--db", options.dbPath,
           "SQLite database file (created if missing), or a postgresql:// address (several processes may share it)")
        ->required();
    std::string serverKeyFile;
    app.add_option(
        "--key-file", serverKeyFile,
        "file holding the secret OTPs and payment pages are signed with; the same for every process on one database");
    app.add_flag("--create-key-file", createKeyFile,
                 "create the --key-file with a new random key (readable by its owner only) when it does not exist");
    app.add_option("--trusted-proxy", options.trustedProxies,
                   "address of a load balancer whose X-Forwarded-For names the client (repeatable)");
    app.add_option("--host", options.host, "address to bind")->capture_default_str();
    app.add_option("--port", options.port, "port to listen on; 0 picks a free one")->capture_default_str();
    app.add_option("--otp-log", otpOptions.logFile, "file (kept at mode 0600) that receives a line per OTP sent");
    app.add_option("--otp-command", otpOptions.command,
                   "shell command that delivers each OTP: the number is $1, the code comes on standard input");
    app.add_option("--otp-command-timeout", otpCommandTimeout, "seconds the --otp-command may take")
        ->capture_default_str()
        ->check(CLI::Range(1, 300));
    // The option's handle is kept because the value alone cannot tell "--seed 0" from no seed at
    // all.
    auto* seedOption =
        app.add_option("--seed", seed, "seed of the game's chance, to repeat a run (needs --insecure-test-chance)");
    bool insecureChance = false;
    app.add_flag("--insecure-test-chance", insecureChance,
                 "allow --seed: the game's chance becomes predictable, for tests only");
    app.add_option("--draw-time", drawTime, "daily draw time, HH:MM UTC")->capture_default_str();
    app.add_option("--otp-length", s.otpLength, "digits of an OTP")->capture_default_str()->check(CLI::Range(4, 10));
    app.add_option("--otp-expiry", s.otpExpirySeconds, "seconds an OTP stays valid")
        ->capture_default_str()
        ->check(CLI::Range(10, 86400));
    app.add_option("--otp-first-wait", s.otpFirstWaitSeconds,
                   "seconds between a number's first two codes; each further wait doubles")
        ->capture_default_str()
        ->check(CLI::Range(0, 3600));
    app.add_option("--otp-per-hour", s.otpSendsPerHour, "codes one number may receive in an hour, resends included")
        ->capture_default_str()
        ->check(CLI::Range(1, 10000));
    app.add_option("--joining-bonus", s.joiningBonus, "coins credited to a new account")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    app.add_option("--loss-bonus-limit", s.lossBonusLimit, "lost Seen games in a row that earn the loss bonus")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--min-version", s.minimumVersion, "minimum client version code")->capture_default_str();
    app.add_option("--duel-max", s.duelMax, "duel numbers are 1..N")->capture_default_str()->check(CLI::Range(3, 200));
    app.add_option("--public-url", s.publicUrl, "base address of served pictures (default: the listening address)");
    app.add_option("--otp-per-address", s.otpRequestsPerAddressPerHour,
                   "sign-in and sign-up requests one client address may make in an hour")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--guests-per-address", s.guestsPerAddressPerHour,
                   "guest accounts one client address may create in an hour")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    app.add_option("--token-lifetime", s.tokenLifetimeSeconds, "seconds a token stays valid after its last use")
        ->capture_default_str()
        ->check(CLI::Range(60, 365 * 86400));
    app.add_option("--tokens-per-account", s.tokensPerAccount, "tokens one account may hold at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 100));
    // Plain integers, so that CLI11 can parse and range-check them as seconds; they become chrono
    // durations after parsing.
    int deadlineSeconds = 10, keepAliveSeconds = 5;
    app.add_option("--request-deadline", deadlineSeconds, "seconds a client has to send a whole request")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
    app.add_option("--keep-alive", keepAliveSeconds, "seconds an idle connection is kept open")
        ->capture_default_str()
        ->check(CLI::Range(1, 600));
    app.add_option("--threads", options.threads, "request workers")->capture_default_str()->check(CLI::Range(2, 4096));
    app.add_option("--db-connections", options.dbConnections,
                   "database connections: PostgreSQL's for all requests, SQLite's for reads (0: reads "
                   "wait their turn with the writes)")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000));
    app.add_option("--connections-per-address", options.connectionsPerAddress,
                   "open connections one client address may hold")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--push-port", options.pushPort, "port of the push channel's streams; 0 picks a free one")
        ->capture_default_str();
    app.add_option("--push-streams", options.pushStreams,
                   "push streams open at once (never more than the file limit allows)")
        ->capture_default_str()
        ->check(CLI::Range(1, 10'000'000));
    app.add_option("--push-streams-per-address", options.pushStreamsPerAddress,
                   "push connections one client address may hold")
        ->capture_default_str()
        ->check(CLI::Range(1, 10'000'000));
    app.add_option("--push-url", options.pushPublicUrl,
                   "the stream address handed to devices, e.g. a load balancer's (default: this process's push port)");
    app.add_option("--operator-key-file", operatorKeyFile,
                   "file holding the key that publishing push messages needs (or set VANDREL_OPERATOR_KEY)");
    app.add_option("--admin-port", options.adminPort,
                   "port of /healthz and /metrics for the operator alone (no key asked); 0 picks a free one")
        ->check(CLI::Range(0, 65535));
    app.add_option("--admin-host", options.adminHost, "address the admin port binds")->capture_default_str();
    app.add_flag("--log-requests", options.logRequests, "write one line per request to standard error");
    std::string webDir;
    // The folder check applies to a value given on the command line; a folder found by default is
    // looked up after parsing.
    app.add_option("--web", webDir,
                   "folder of the browser version served at /play/ (default: build-web/play of the build tree, or "
                   "the installed package's)")
        ->check(CLI::ExistingDirectory);
    std::string assets;
    app.add_option("--assets", assets,
                   "the game's assets folder, for the fonts of the offer picture (default: found from the executable)");
    // For end-to-end tests: numbers that would otherwise be chance.
    std::string seenNumbers;
    std::string playerNumbers;
    app.add_option("--seen-numbers", seenNumbers, "fix every day's Seen combination: B1,B2,B3,B4,B5,R1");
    app.add_option("--player-numbers", playerNumbers, "fix every entry's numbers: B1,B2,B3,B4,B5,R1");
    // The macro returns from main on a parse error, and also after --help or --version. The bound
    // variables hold the user's values only from here on, so every check that combines options
    // comes below.
    CLI11_PARSE(app, argc, argv);
    // The tuples hold addresses, so one loop parses both texts and writes the results straight
    // into the settings.
    for (auto [text, target, name] : {std::tuple{&seenNumbers, &s.seenNumbers, "--seen-numbers"},
                                      std::tuple{&playerNumbers, &s.playerNumbers, "--player-numbers"}}) {
        // An option that was not given leaves its setting untouched.
        if (text->empty()) continue;
        *target = ParseCombination(*text);
        if (!*target) {
            std::cerr << "vandrel-server: " << name << " must be five distinct numbers 1..68 and one 1..25"
                      << std::endl;
            return 2;
        }
    }
    // The parsed minute goes directly into the settings; the default "00:00" gives 0.
    if (!ParseTime(drawTime, s.drawMinuteOfDay)) {
        std::cerr << "vandrel-server: --draw-time must be HH:MM" << std::endl;
        return 2;
    }
    if (vserver::Database::IsPostgresAddress(options.dbPath) &&
        std::regex_search(options.dbPath, std::regex(R"(^[a-z]+://[^/@?]*:[^/@?]*@|[?&]password=)"))) {
        vserver::Log(vserver::LogPriority::Warning,
                     "the --db address holds a password, which every local user can read in the process list: put "
                     "it in a password file (PGPASSFILE or ~/.pgpass) instead");
    }
    // An option tests true when it was given, whatever its value, so a seed of 0 is used too.
    if (*seedOption) {
        // A seeded engine can be predicted from a few of its outputs: never on a server that pays.
        if (!insecureChance) {
            std::cerr << "vandrel-server: --seed makes every draw predictable; it needs --insecure-test-chance"
                      << std::endl;
            return 2;
        }
        options.seed = seed;
        std::cerr << "vandrel-server: the game's chance is seeded and predictable (test only)" << std::endl;
    }
    options.fontsDir = FontsDir(assets);
    // Without --web the folder is searched for from the executable's own place. The result may be
    // used as empty: the /play/ address is then not announced.
    if (webDir.empty()) {
        std::error_code ec;
        webDir = vserver::PlayFiles::Find(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path()).string();
    }
    options.webDir = webDir;
    options.requestDeadline = std::chrono::seconds(deadlineSeconds);
    options.keepAlive = std::chrono::seconds(keepAliveSeconds);
    // The key is a secret: from a file or the environment, never from the command line that
    // every local user can read.
    if (const char* key = std::getenv("VANDREL_OPERATOR_KEY"); key != nullptr) s.operatorKey = key;
    // Read after the environment, so a given file wins over VANDREL_OPERATOR_KEY.
    if (!operatorKeyFile.empty()) {
        std::ifstream keyFile(operatorKeyFile);
        // The key is the first line without its newline. A file with no bytes at all makes getline
        // fail and is reported like an unreadable one.
        if (!keyFile || !std::getline(keyFile, s.operatorKey)) {
            std::cerr << "vandrel-server: cannot read the operator key from " << operatorKeyFile << std::endl;
            return 2;
        }
    }
    // The length is checked for a key from either source. An empty key passes, since running
    // without an operator key is allowed.
    if (!s.operatorKey.empty() && s.operatorKey.size() < 16) {
        std::cerr << "vandrel-server: the operator key must have at least 16 characters" << std::endl;
        return 2;
    }

    // Checked before any file is touched, as there would be no path to create.
    if (createKeyFile && serverKeyFile.empty()) {
        std::cerr << "vandrel-server: --create-key-file needs --key-file" << std::endl;
        return 2;
    }
    // An existing file is kept, so the same command line serves the first start and every later
    // one. If the file appears between this test and the creation, CreateKeyFile refuses and the
    // start ends with 1.
    if (createKeyFile && !std::filesystem::exists(serverKeyFile)) {
        if (!CreateKeyFile(serverKeyFile)) {
            std::cerr << "vandrel-server: cannot create the key file " << serverKeyFile << std::endl;
            return 1;
        }
        vserver::Log(vserver::LogPriority::Notice, "created a new key in " + serverKeyFile);
    }
    if (!serverKeyFile.empty()) {
        std::ifstream in(serverKeyFile, std::ios::binary);
        if (!in) {
            std::cerr << "vandrel-server: cannot read the key file " << serverKeyFile << std::endl;
            return 2;
        }
        // With a zero byte as the delimiter, getline takes the whole text with its line breaks,
        // not just the first line.
        std::getline(in, options.serverKey, '\0');
        // A newline added by an editor or by CreateKeyFile must not change the key, or processes
        // sharing a database would sign differently. The cast is needed because isspace is
        // undefined for negative char values.
        while (!options.serverKey.empty() && std::isspace(static_cast<unsigned char>(options.serverKey.back())))
            options.serverKey.pop_back();
        // Measured after trimming, so padding with blanks does not count. A key from CreateKeyFile
        // has 64 characters.
        if (options.serverKey.size() < 32) {
            std::cerr << "vandrel-server: the key in " << serverKeyFile << " must be at least 32 characters"
                      << std::endl;
            return 2;
        }
    }

    otpOptions.commandTimeout = std::chrono::seconds(otpCommandTimeout);
    // The optional lets the object be built inside the try block and still live until main ends.
    std::optional<vserver::OtpDelivery> otps;
    try {
        otps.emplace(std::move(otpOptions));
    } catch (const std::exception& e) {
        std::cerr << "vandrel-server: " << e.what() << std::endl;
        return 1;
    }
    // The callbacks hold a reference to otps, so it must outlive the server. It does: the server
    // is local to the try block below and is destroyed first.
    options.deliverOtp = [&otps](const std::string& number, const std::string& code) { otps->Deliver(number, code); };
    options.otpDeliveryFailures = [&otps] { return otps->Failed(); };
    std::mutex outputLock;

    // Every stream and connection is a descriptor: the soft limit goes up to what the hard one allows.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. This comes
        // before the server is built, so that its descriptors are opened under the higher limit.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Block the stop signals before any thread starts, then wait for them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. In a thread that left SIGTERM unblocked, the signal's default
    // action would end the process, and server.Stop() would not run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, whose default action ends the
    // process. Ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // This and servesPage are read before options is moved into the server, because a
        // moved-from object's strings can no longer be relied on.
        const std::string adminHost = options.adminHost;
        const bool servesPage = !options.webDir.empty();
        vserver::GameServer server(std::move(options));
        // The addresses are printed after the start because a port of 0 is replaced by a free one.
        server.Start();
        vserver::Log(vserver::LogPriority::Notice, otps->Describe());
        {
            std::lock_guard guard(outputLock);
            // std::endl flushes, so a script reading this output through a pipe sees the address
            // at once.
            std::cout << "listening on " << server.Url() << std::endl;
            std::cout << "push streams on " << server.PushStreamUrl() << std::endl;
            if (servesPage) std::cout << "play in a browser at " << server.Url() << "/play/" << std::endl;
            // A negative port means there is no admin listener to announce.
            if (server.AdminPort() >= 0)
                std::cout << "admin on http://" << adminHost << ":" << server.AdminPort() << std::endl;
        }
        int received = 0;
        // The main thread sleeps here for as long as the server runs. Either signal leads to the
        // same orderly stop, so received is not looked at.
        sigwait(&stopSignals, &received);
        server.Stop();
        vserver::Log(vserver::LogPriority::Notice, "stopped");
    } catch (const std::exception& e) {
        // Exceptions from building, starting or stopping the server end up here, after unwinding
        // has already destroyed it.
        vserver::Log(vserver::LogPriority::Error, e.what());
        return 1;
    }
    return 0;
}
