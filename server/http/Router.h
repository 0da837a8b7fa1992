#pragma once

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vserver {

// The game's routes by method and path, apart from the transport that reads the requests: a
// request arrives whole, parsed into cpp-httplib's request type, and the answer is filled in
// for the transport to write. A pattern with regular-expression characters is matched whole
// against the decoded path (its groups in `req.matches`); any other is looked up as it is.
class Router {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Runs before any route; true when it has answered the request itself.
    using PreRouting = std::function<bool(const httplib::Request&, httplib::Response&)>;

    // `bodyLimit` 0: the router's default.
    void Get(const std::string& pattern, Handler handler) { Add("GET", pattern, std::move(handler), 0); }
    void Post(const std::string& pattern, Handler handler, std::size_t bodyLimit = 0) {
        Add("POST", pattern, std::move(handler), bodyLimit);
    }
    void Put(const std::string& pattern, Handler handler) { Add("PUT", pattern, std::move(handler), 0); }
    void Delete(const std::string& pattern, Handler handler) { Add("DELETE", pattern, std::move(handler), 0); }
    void Patch(const std::string& pattern, Handler handler) { Add("PATCH", pattern, std::move(handler), 0); }
    void Options(const std::string& pattern, Handler handler) { Add("OPTIONS", pattern, std::move(handler), 0); }

    void SetPreRouting(PreRouting handler) { preRouting = std::move(handler); }
    // Fills in an answer the router or the transport made itself (404, 413, …) that has no body.
    void SetErrorHandler(Handler handler) { errorHandler = std::move(handler); }
    void SetDefaultBodyLimit(std::size_t limit) { defaultBodyLimit = limit; }

    // The largest body the request's route takes; known from the header alone.
    std::size_t BodyLimit(const std::string& method, const std::string& path) const;
    std::size_t LargestBodyLimit() const;
    // Answers the request: its route, or 404. HEAD is answered as GET.
    void Handle(httplib::Request& req, httplib::Response& res) const;
    void FillError(const httplib::Request& req, httplib::Response& res) const;

private:
    struct Route {
        Handler handler;
        std::size_t bodyLimit;
    };
    struct PatternRoute {
        std::regex pattern;
        Route route;
    };
    struct Table {
        std::unordered_map<std::string, Route> exact;
        std::vector<PatternRoute> patterns;
    };

    void Add(const std::string& method, const std::string& pattern, Handler handler, std::size_t bodyLimit);
    const Route* Find(const std::string& method, const std::string& path, std::smatch* matches) const;

    std::unordered_map<std::string, Table> tables;  // by method
    PreRouting preRouting;
    Handler errorHandler;
    std::size_t defaultBodyLimit = 1024 * 1024;
};

}  // namespace vserver
