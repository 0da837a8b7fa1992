#include "engine/services/Log.h"

#include <iostream>

#include "engine/services/CleanText.h"

namespace engine {

Log::Log(size_t ringCapacity) : capacity(ringCapacity == 0 ? 1 : ringCapacity) {}

Log& Log::Shared() {
    static Log log;
    return log;
}

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    // One line each, whatever a value in it holds: an answer body with a newline or a terminal
    // escape must not forge lines on standard error or in the driver's ring.
    std::string line = CleanText::OneLine(redactor ? redactor(text) : std::string(text));
    if (echo) {
        const char* prefix = level == Level::Info ? "[info] " : level == Level::Warning ? "[warning] " : "[error] ";
        std::cerr << prefix << line << '\n';
    }
    ring.push_back(Line{level, std::move(line)});
    if (ring.size() > capacity) {
        ring.pop_front();
        ++first;
    }
}

std::vector<std::string> Log::Since(uint64_t since, uint64_t& next) const {
    std::vector<std::string> out;
    for (uint64_t i = std::max(since, first); i < Count(); ++i) out.push_back(ring[i - first].text);
    next = Count();
    return out;
}

std::vector<Log::Line> Log::Tail(size_t n) const {
    const size_t start = ring.size() > n ? ring.size() - n : 0;
    return std::vector<Line>(ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
}

bool Log::Contains(std::string_view text) const {
    for (auto& l : ring) {
        if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::Clear() {
    first += ring.size();
    ring.clear();
}

}  // namespace engine
