/*
 * Serves the browser version's files under /play/ from one flat folder, with their caching and
 * security headers. Serve checks the name against a fixed list of types and a plain character set,
 * looks at the file on disk, and answers from a cache that holds the body, its gzip form and its
 * ETag. A changed time or size makes it read the file again, so a new build needs no restart. One
 * mutex guards both the cache and the policy text, which AllowConnect may replace while requests
 * are served.
 */
#include "server/http/PlayFiles.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vserver {

namespace {

// connect-src is completed with the push stream's origin when it has one of its own.
constexpr const char* kCspStart =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'";
// Begins with the semicolon that closes connect-src, so an origin can be put between the two
// parts.
constexpr const char* kCspEnd =
    "; frame-src 'self' https:; worker-src 'none'; object-src 'none'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'; manifest-src 'self'";

// compress also decides the caching in Serve: the types marked false may be kept for a day, the
// others are asked for again on each load.
struct Type {
    const char* extension;
    const char* contentType;
    bool compress;
};
constexpr std::array kTypes{
    Type{".html", "text/html; charset=utf-8", true},
    Type{".js", "text/javascript; charset=utf-8", true},
    Type{".css", "text/css; charset=utf-8", true},
    Type{".wasm", "application/wasm", true},
    Type{".data", "application/octet-stream", true},
    Type{".webmanifest", "application/manifest+json", true},
    Type{".json", "application/json", true},
    Type{".png", "image/png", false},
    Type{".svg", "image/svg+xml", true},
    Type{".ico", "image/x-icon", false},
};

// The match is case-sensitive and needs something before the extension, so ".js" alone has no
// type. The pointer is into kTypes and stays valid.
const Type* TypeOf(const std::string& name) {
    for (const Type& t : kTypes) {
        const std::string ext = t.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return &t;
    }
    return nullptr;
}

// A file name of this folder: letters, digits, '.', '-', '_', not starting with '.'.
bool PlainName(const std::string& name) {
    // With no slash allowed and no leading dot, a name can reach neither a subfolder, nor "..",
    // nor a hidden file.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Compresses in one call. An empty result means failure, which Serve treats as having no gzip
// form.
std::string Gzip(const std::string& in) {
    z_stream z{};
    // 15 is the largest window; adding 16 asks zlib for a gzip header and trailer in place of its
    // own.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case, so a single deflate with Z_FINISH can reach the end of the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string{};
}

// The first item naming the coding decides. In "br, gzip;q=0" the second item gives the token
// "gzip" and a weight of 0, so the answer is false. A "*" is not taken as gzip.
bool Accepts(const std::string& acceptEncoding, const std::string& coding) {
    std::stringstream list(acceptEncoding);
    for (std::string item; std::getline(list, item, ',');) {
        const auto start = item.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        std::string token = item.substr(start, item.find_first_of(" ;", start) - start);
        if (token != coding) continue;
        // "gzip;q=0" refuses it.
        const auto q = item.find("q=");
        return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

PlayFiles::Answer Text(int status, const std::string& text) {
    PlayFiles::Answer a;
    a.status = status;
    a.contentType = "text/plain; charset=utf-8";
    a.body = text + "\n";
    return a;
}

}  // namespace

PlayFiles::PlayFiles(std::filesystem::path dir) : dir_(std::move(dir)), csp_(std::string(kCspStart) + kCspEnd) {}

// Anything else leaves the policy as it was; even a slash at the end is refused. The policy is
// built afresh from its two parts, so a second origin replaces the first.
void PlayFiles::AllowConnect(const std::string& origin) {
    // An origin only: scheme, host and port, nothing a policy would read as more.
    const auto scheme = origin.find("://");
    if (scheme == std::string::npos || origin.find_first_of(" ;,'\"\r\n/", scheme + 3) != std::string::npos) return;
    std::lock_guard<std::mutex> lock(mutex_);
    csp_ = std::string(kCspStart) + " " + origin + kCspEnd;
}

// Takes mutex_, so it must not be called with the lock held.
std::string PlayFiles::ContentSecurityPolicy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return csp_;
}

// Looks in a build tree first, then in an installed one: for /src/build/bin it tries
// /src/build-web/play and then /src/build/share/vandrel/play. An empty path means neither has an
// index.html, and Serve then answers 404 with a hint.
std::filesystem::path PlayFiles::Find(const std::filesystem::path& exeDir) {
    if (exeDir.empty()) return {};
    std::error_code ec;
    for (const auto& candidate : {exeDir.parent_path().parent_path() / "build-web" / "play",
                                  exeDir.parent_path() / "share" / "vandrel" / "play"}) {
        // The form with an error code answers false for a folder that is missing or cannot be
        // read, where the other would throw.
        if (std::filesystem::is_regular_file(candidate / "index.html", ec)) return candidate;
    }
    return {};
}

PlayFiles::Answer PlayFiles::Serve(const std::string& path, const std::string& acceptEncoding,
                                   const std::string& ifNoneMatch) const {
    // Relative links in the page resolve against /play/ only when the address ends in the slash.
    if (path == "/play") {
        Answer a = Text(301, "moved to /play/");
        a.headers.emplace_back("Location", "/play/");
        return a;
    }
    const std::string prefix = "/play/";
    if (path.compare(0, prefix.size(), prefix) != 0) return Text(404, "not found");
    std::string name = path.substr(prefix.size());
    if (name.empty()) name = "index.html";
    const Type* type = TypeOf(name);
    // Both tests come before any access to the disk. Names are taken as they arrive, so one with a
    // "%" in it is refused.
    if (!PlainName(name) || type == nullptr) return Text(404, "not found");
    if (dir_.empty()) return Text(404, "the browser version is not built here: run `make web` and restart the server");

    const std::filesystem::path file = dir_ / name;
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(file, ec);
    // A missing file has set ec by now. file_size is then skipped, as its success would clear the
    // error the next line tests.
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return Text(404, "not found");

    Answer a;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only names of files found on disk get this far, so requests for made-up names do not
        // fill the cache.
        Entry& e = cache_[name];
        // Reading and compressing happen under the lock: requests that arrive meanwhile wait, and
        // the work is done once for each change.
        if (e.body.empty() || e.modified != modified || e.size != size) {
            std::ifstream in(file, std::ios::binary);
            std::string body(static_cast<std::size_t>(size), '\0');
            // Leaves before the entry is touched, so its old time and size stay and the next
            // request tries again.
            if (!in.read(body.data(), static_cast<std::streamsize>(body.size())))
                return Text(500, "cannot read " + name);
            e.body = std::move(body);
            e.modified = modified;
            e.size = size;
            e.gzip = type->compress ? Gzip(e.body) : std::string{};
            // A gzip form that saves nothing is dropped, and the plain body is sent to everyone.
            if (e.gzip.size() >= e.body.size()) e.gzip.clear();
            char etag[64];
            // The checksum and the length of the uncompressed body, in hex: 300 bytes end in
            // "-12c". A rebuild that yields the same bytes keeps its tag, and browsers still get a
            // 304.
            std::snprintf(etag, sizeof etag, "\"%lx-%zx\"",
                          crc32(0, reinterpret_cast<const Bytef*>(e.body.data()), static_cast<uInt>(e.body.size())),
                          e.body.size());
            e.etag = etag;
        }
        a.headers.emplace_back("ETag", e.etag);
        a.headers.emplace_back("Vary", "Accept-Encoding");
        // The names do not change between builds, so every load asks whether a file did (a 304
        // costs a round trip, not the download); the icons may stay a day.
        a.headers.emplace_back("Cache-Control", type->compress ? "no-cache" : "public, max-age=86400");
        // The header is compared as a whole; a list of tags does not match and gets the full body.
        if (!ifNoneMatch.empty() && (ifNoneMatch == e.etag || ifNoneMatch == "*")) {
            a.status = 304;
        } else {
            a.status = 200;
            const bool gz = !e.gzip.empty() && Accepts(acceptEncoding, "gzip");
            a.body = gz ? e.gzip : e.body;
            if (gz) a.headers.emplace_back("Content-Encoding", "gzip");
        }
    }
    a.contentType = type->contentType;
    // The block above has ended and released mutex_, which ContentSecurityPolicy takes again; a
    // std::mutex cannot be locked twice by one thread.
    a.headers.emplace_back("Content-Security-Policy", ContentSecurityPolicy());
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    a.headers.emplace_back("Referrer-Policy", "no-referrer");
    a.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    return a;
}

}  // namespace vserver
