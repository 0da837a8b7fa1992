#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vserver {

// The browser version of the game (the folder `make web` fills, build-web/play) under /play/,
// from the game server's own origin: one folder, no subfolders, each file with its type, a
// validator, gzip where the browser takes it, and a Content-Security-Policy that lets the page
// run only its own scripts and talk only to this server. Independent of the transport: the
// server's router hands it the path and the two request headers it reads.
class PlayFiles {
public:
    struct Answer {
        int status = 404;
        std::string contentType;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    // An empty folder serves nothing (404 with a line saying how to build it).
    explicit PlayFiles(std::filesystem::path dir);

    // `path` is the request's path ("/play", "/play/", "/play/vandrel-web.wasm").
    Answer Serve(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) const;

    const std::filesystem::path& Dir() const { return dir_; }
    std::string ContentSecurityPolicy() const;
    // Lets the page also connect to `origin` (scheme://host:port): the push stream's own port.
    void AllowConnect(const std::string& origin);
    // The folder beside a build tree's or an installed server: <bin>/../../build-web/play from a
    // build tree's bin/, <prefix>/share/vandrel/play when installed. Empty when there is none.
    static std::filesystem::path Find(const std::filesystem::path& executableDir);

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::string body;
        std::string gzip;  // empty when compressing does not pay
        std::string etag;
    };

    std::filesystem::path dir_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, Entry> cache_;
    std::string csp_;
};

}  // namespace vserver
