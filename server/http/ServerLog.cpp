#include "server/http/ServerLog.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace vserver
