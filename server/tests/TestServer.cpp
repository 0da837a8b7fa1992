#include "server/tests/TestServer.h"

#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "testkit/PostgresCluster.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <random>
#include <stdexcept>

namespace vserver::test {

// FindMember may not be called on a non-object, so the type is tested first. The texts in angle
// brackets differ from "OK" and show up readably in a failed comparison; a body of [1] gives the
// first of them.
std::string Answer::Status() const {
    if (!json.IsObject()) return "<not an object>";
    auto it = json.FindMember("Status");
    return it != json.MemberEnd() && it->value.IsString() ? it->value.GetString() : "<no status>";
}

// The reference points into json, so it is good only as long as this Answer lives. A missing
// Result gives a static empty object, which no Answer owns.
const rapidjson::Value& Answer::Result() const {
    static const rapidjson::Value empty(rapidjson::kObjectType);
    if (!json.IsObject()) return empty;
    auto it = json.FindMember("Result");
    return it == json.MemberEnd() ? empty : it->value;
}

TestServer::TestServer(std::uint64_t seed, ServerSettings settings, const std::function<void(GameServerOptions&)>& tune)
    : clock(std::make_shared<std::atomic<std::int64_t>>(startTime)), now(*clock) {
    std::random_device rd;
    dir =
        std::filesystem::temp_directory_path() / ("vandrel-server-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    GameServerOptions options;
    database = testkit::PostgresCluster::Wanted() ? testkit::PostgresCluster::Shared().NewSchema()
                                                  : (dir / "game.db").string();
    options.dbPath = database;
    options.settings = settings;
    // The waits between a number's codes are the subject of their own tests (set through `tune`).
    options.settings.otpFirstWaitSeconds = 0;
    options.seed = seed;
    options.threads = 8;
    auto source = clock;
    options.clock = Clock([source] { return source->load(); });
    options.deliverOtp = [this](const std::string& number, const std::string& code) {
        std::lock_guard guard(otpLock);
        otps[number] = code;
    };
    if (tune) tune(options);
    server = std::make_unique<GameServer>(std::move(options));
    server->Start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    client->set_read_timeout(10, 0);
}

TestServer::~TestServer() {
    // The server must be gone before otps and otpLock, since its callback uses them through this.
    // Its files are removed last, once it has let go of them, and the error code keeps a failed
    // removal from throwing out of the destructor.
    client.reset();
    server->Stop();
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

Answer TestServer::Send(const httplib::Result& result) {
    Answer a;
    // A transport failure fails the test but does not stop it: the caller gets http 0 and an empty
    // object to go on with.
    if (!result) {
        ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
        a.json.SetObject();
        return a;
    }
    a.http = result->status;
    a.body = result->body;
    a.location = result->get_header_value("Location");
    a.json.Parse(a.body.c_str());
    // A failed parse is replaced by an empty object, while valid JSON of another kind is kept,
    // which is why Status and Result still check the type.
    if (a.json.HasParseError()) a.json.SetObject();
    return a;
}

Answer TestServer::Get(const std::string& path, const std::string& token) {
    httplib::Headers headers;
    // An empty token means no Authorization header at all, not an empty one.
    if (!token.empty()) headers.emplace("Authorization", token);
    return Send(client->Get(path, headers));
}

Answer TestServer::PostForm(const std::string& path, const std::string& body, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", token);
    return Send(client->Post(path, headers, body, "application/x-www-form-urlencoded"));
}

Answer TestServer::PostJson(const std::string& path, const std::string& body, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", token);
    return Send(client->Post(path, headers, body, "application/json"));
}

Answer TestServer::PostFormForwarded(const std::string& forwardedFor, const std::string& path,
                                     const std::string& body) {
    // Only the header names another address; the connection itself still comes from the usual one,
    // unlike in PostFormFrom.
    return Send(client->Post(path, httplib::Headers{{"X-Forwarded-For", forwardedFor}}, body,
                             "application/x-www-form-urlencoded"));
}

Answer TestServer::PostFormFrom(const std::string& source, const std::string& path, const std::string& body) {
    httplib::Client from("127.0.0.1", server->Port());
    from.set_read_timeout(10, 0);
    // The source address has to be bound before the socket connects, so this needs a client of its
    // own. The port stays 0, which lets the system pick one.
    from.set_socket_options([source](socket_t sock) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        ::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local);
    });
    return Send(from.Post(path, body, "application/x-www-form-urlencoded"));
}

Answer TestServer::PostJsonWith(const std::string& path, const std::string& body, const httplib::Headers& headers) {
    return Send(client->Post(path, headers, body, "application/json"));
}

std::string TestServer::LastOtp(const std::string& mobileNo) {
    std::lock_guard guard(otpLock);
    auto it = otps.find(mobileNo);
    return it == otps.end() ? "" : it->second;
}

Player TestServer::SignUp(const std::string& mobileNo) {
    Answer up = PostForm("/admin/api/user/Signup", "MobileNo=" + mobileNo + "&DeviceType=ANDROID&DeviceToken=d" +
                                                       mobileNo + "&IsPlayStore=false");
    if (up.Status() != "OK") throw std::runtime_error("sign-up failed: " + up.body);
    Answer otp = PostForm("/admin/api/user/OTP", "MobileNo=" + mobileNo + "&Otp=" + LastOtp(mobileNo));
    if (otp.Status() != "OK") throw std::runtime_error("OTP failed: " + otp.body);
    const auto& r = otp.Result();
    return {r["UserId"].GetInt64(), r["Token"].GetString(),
            r.HasMember("DeviceSecret") ? r["DeviceSecret"].GetString() : ""};
}

void TestServer::DeclareAge(const Player& p) {
    Answer a = PostForm("/admin/api/user/UpdateUser", "UserId=" + std::to_string(p.userId) + "&Age=True", p.token);
    if (a.Status() != "OK") throw std::runtime_error("age declaration failed: " + a.body);
}

Player TestServer::Guest(const std::string& deviceToken, const std::string& deviceSecret) {
    Answer in = PostForm("/admin/api/user/Login", "MobileNo=&DeviceType=ANDROID&DeviceToken=" + deviceToken +
                                                      "&IsPlayStore=false&IsGuest=True&DeviceSecret=" + deviceSecret);
    if (in.Status() != "OK") throw std::runtime_error("guest sign-in failed: " + in.body);
    const auto& r = in.Result();
    // When the answer carries no secret, the one passed in is kept, so the returned Player can
    // sign in again either way.
    return {r["UserId"].GetInt64(), r["Token"].GetString(),
            r.HasMember("DeviceSecret") ? r["DeviceSecret"].GetString() : deviceSecret};
}

std::int64_t TestServer::Coins(const Player& p, int gameType) {
    Answer a = PostJson("/admin/api/Transaction/GetMyCoins",
                        "{\"UserId\":" + std::to_string(p.userId) + ",\"GameType\":" + std::to_string(gameType) + "}",
                        p.token);
    if (a.Status() != "OK") throw std::runtime_error("balance failed: " + a.body);
    return a.Result()["TotalCoin"].GetInt64();
}

void TestServer::Execute(const std::string& sql) {
    auto db = Database::Open(database);
    db->Exec(sql);
}

int TestServer::Rows(const std::string& table) {
    if (Database::IsPostgresAddress(database)) {
        auto db = Database::Open(database);
        try {
            // COUNT gives one row even for an empty table, so 0 means empty and -1 means that the
            // count failed. The name is pasted into the SQL and must be a plain table name.
            auto q = db->Prepare("SELECT COUNT(*) FROM " + table);
            return q.Step() ? static_cast<int>(q.Int(0)) : -1;
        } catch (const DatabaseError&) {
            return -1;  // as for SQLite: no such table
        }
    }
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW) {
            count = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths; closing
    // null does nothing.
    sqlite3_close(db);
    return count;
}

std::string TestServer::StateOfRecord() {
    std::string all = Digest();
    std::size_t start = all.find("[rate_limits]");
    if (start == std::string::npos) return all;
    std::size_t end = all.find('[', all.find('\n', start));
    return all.erase(start, end == std::string::npos ? std::string::npos : end - start);
}

// Tables come by name and rows in a fixed order, so that two digests of an unchanged database are
// equal strings. A table name that does not exist gives an empty string.
std::string TestServer::Digest(const std::string& onlyTable) {
    if (Database::IsPostgresAddress(database)) {
        auto db = Database::Open(database);
        std::vector<std::string> tables;
        auto list = db->Prepare(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() ORDER BY 1");
        while (list.Step()) tables.push_back(list.Text(0));
        std::string out;
        for (const auto& table : tables) {
            if (!onlyTable.empty() && table != onlyTable) continue;
            out += "[" + table + "]";
            // Each row as PostgreSQL writes it, in text order: enough to tell whether anything changed.
            auto rows = db->Prepare("SELECT CAST(r AS text) FROM " + table + " r ORDER BY 1");
            while (rows.Step()) out += rows.Text(0) + "\n";
        }
        return out;
    }
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        // Throws rather than returning an empty text, since two failed readings would compare
        // equal and look like "nothing changed".
        throw std::runtime_error("cannot open the test database");
    }
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const auto& table : tables) {
        if (!onlyTable.empty() && table != onlyTable) continue;
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY rowid").c_str(), -1, &rows, nullptr);
        out += "[" + table + "]";
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                // The pointer is fetched before the length, as SQLite asks. Appending by length
                // keeps zero bytes inside a value; the 6 is the length of the text written for a
                // null pointer. A row of 1 and abc becomes 1|abc| and a line end.
                const void* blob = sqlite3_column_blob(rows, c);
                out.append(blob ? static_cast<const char*>(blob) : "<null>",
                           blob ? static_cast<std::size_t>(sqlite3_column_bytes(rows, c)) : 6);
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace vserver::test
