/*
 * Writes prefixed lines to standard error, and LogSometimes thins them per kind before handing
 * them to Log. Each function guards its own static state with its own mutex, so both may be called
 * from several threads.
 */
#include "server/http/ServerLog.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace vserver {

// Asked per line, not once: standard error may be redirected after start.
bool StderrIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (stream == nullptr) return false;
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat st {};
    return fstat(2, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

void Log(LogPriority priority, std::string_view line) {
    std::string text;
    // The additions take at most 20 characters: 3 for "<3>", 16 for the name and 1 for the
    // newline.
    text.reserve(line.size() + 24);
    if (StderrIsJournal()) text += "<" + std::to_string(static_cast<int>(priority)) + ">";
    text += "vandrel-server: ";
    text += line;
    text += '\n';
    // One write per line, so lines of different threads never interleave.
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void LogSometimes(LogPriority priority, const char* kind, std::string_view line) {
    struct Kind {
        std::chrono::steady_clock::time_point last{};
        long skipped = 0;
    };
    static std::mutex lock;
    static std::map<std::string, Kind> kinds;
    std::string text(line);
    {
        std::lock_guard guard(lock);
        Kind& k = kinds[kind];
        const auto now = std::chrono::steady_clock::now();
        if (now - k.last < std::chrono::seconds(1)) {
            ++k.skipped;
            return;
        }
        // Five calls within a second write one line, and the next call after that second adds
        // "(and 4 more like it)".
        if (k.skipped > 0) text += " (and " + std::to_string(k.skipped) + " more like it)";
        k.last = now;
        k.skipped = 0;
    }
    // Called after the guard's scope ends, so a slow write does not hold up callers of other
    // kinds.
    Log(priority, text);
}

}  // namespace vserver
