/*
 * Keeps handlers per HTTP method, literal paths in a hash table and patterns in a list, and
 * dispatches each request through the pre-routing hook, the literal paths, the patterns in order
 * of registration and at last a 404. Handle and BodyLimit both go through Find, so the limit
 * belongs to the route that would run. The tables have no lock, so routes must be added before
 * other threads handle requests.
 */
#include "server/http/Router.h"

#include <algorithm>

namespace vserver {

namespace {
// A dot does not count, so "/admin/pay.aspx" is looked up literally instead of being compiled as a
// regular expression.
bool IsPattern(const std::string& text) { return text.find_first_of("()[]{}*+?|\\^$") != std::string::npos; }

const std::string& MethodOfRoute(const std::string& method) {
    static const std::string get = "GET";
    return method == "HEAD" ? get : method;
}
}  // namespace

void Router::Add(const std::string& method, const std::string& pattern, Handler handler, std::size_t bodyLimit) {
    Table& table = tables[method];
    Route route{std::move(handler), bodyLimit};
    if (IsPattern(pattern)) {
        table.patterns.push_back({std::regex(pattern), std::move(route)});
    } else {
        // Adding a literal path again replaces its route, whereas of two equal patterns the first
        // added keeps winning.
        table.exact.insert_or_assign(pattern, std::move(route));
    }
}

const Router::Route* Router::Find(const std::string& method, const std::string& path, std::smatch* matches) const {
    auto t = tables.find(MethodOfRoute(method));
    if (t == tables.end()) return nullptr;
    if (auto e = t->second.exact.find(path); e != t->second.exact.end()) return &e->second;
    std::smatch local;
    for (const auto& p : t->second.patterns) {
        // The match results hold iterators into `path`, so that string must outlive them; Handle
        // passes the request's own path.
        if (std::regex_match(path, matches ? *matches : local, p.pattern)) return &p.route;
    }
    return nullptr;
}

std::size_t Router::BodyLimit(const std::string& method, const std::string& path) const {
    const Route* route = Find(method, path, nullptr);
    return route && route->bodyLimit ? route->bodyLimit : defaultBodyLimit;
}

std::size_t Router::LargestBodyLimit() const {
    std::size_t largest = defaultBodyLimit;
    for (const auto& [method, table] : tables) {
        for (const auto& [path, route] : table.exact) largest = std::max(largest, route.bodyLimit);
        for (const auto& p : table.patterns) largest = std::max(largest, p.route.bodyLimit);
    }
    return largest;
}

void Router::FillError(const httplib::Request& req, httplib::Response& res) const {
    if (errorHandler && res.body.empty()) errorHandler(req, res);
}

void Router::Handle(httplib::Request& req, httplib::Response& res) const {
    if (preRouting && preRouting(req, res)) return;
    const Route* route = Find(req.method, req.path, &req.matches);
    if (!route) {
        res.status = 404;
        FillError(req, res);
        return;
    }
    route->handler(req, res);
    // An error body the handler wrote itself is kept, because FillError acts only on an empty one.
    if (res.status >= 400) FillError(req, res);
}

}  // namespace vserver
