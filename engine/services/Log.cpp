/*
 * Passes each diagnostic line through one path: it is redacted, flattened to a single line, then
 * offered to standard error, to a file if one is set, and to an in-memory ring. The file is
 * rotated by size, and the ring drops its oldest line once full. Readers address the ring by
 * absolute index, and `first` counts the lines already dropped or cleared, so an index keeps its
 * meaning while the ring moves.
 */
#include "engine/services/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <iostream>

#include "engine/services/CleanText.h"

namespace engine {

// A capacity of 0 becomes 1, so the ring keeps at least the latest line.
Log::Log(size_t ringCapacity) : capacity(ringCapacity == 0 ? 1 : ringCapacity) {}

Log& Log::Shared() {
    static Log log;
    return log;
}

void Log::Detail(std::string_view text) { Write(Level::Detail, text); }
void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    // One line each, whatever a value in it holds: an answer body with a newline or a terminal
    // escape must not forge lines on standard error or in the driver's ring.
    std::string line = CleanText::OneLine(redactor ? redactor(text) : std::string(text));
    // This gates only standard error and the file; the ring below takes the line either way.
    const bool shown = level != Level::Detail || verbose;
    if (echo && shown) {
        const char* prefix = level == Level::Detail    ? "[detail] "
                             : level == Level::Info    ? "[info] "
                             : level == Level::Warning ? "[warning] "
                                                       : "[error] ";
        std::cerr << prefix << line << '\n';
    }
    if (out_ != nullptr && shown) ToFile(level, line);
    // The text is moved into the ring, so this has to follow the two uses of `line` above.
    ring.push_back(Line{level, std::move(line)});
    // One line is added per call, so dropping one is enough. With a capacity of 3, the fourth line
    // pushes out index 0, `first` becomes 1 and Count() is 4.
    if (ring.size() > capacity) {
        ring.pop_front();
        ++first;
    }
}

bool Log::SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes, int keep) {
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    out_ = ::fdopen(fd, "a");
    if (out_ == nullptr) {
        ::close(fd);
        return false;
    }
    struct stat st {};
    // Appending continues an existing file, so its present size counts towards the limit.
    written_ = ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    file_ = file;
    maxBytes_ = maxBytes;
    keep_ = keep;
    return true;
}

void Log::ToFile(Level level, const std::string& line) {
    // The file outlives the terminal: each line says when it was written.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const char* name = level == Level::Detail    ? "detail"
                       : level == Level::Info    ? "info"
                       : level == Level::Warning ? "warning"
                                                 : "error";
    const int n = std::fprintf(out_, "%s [%s] %s\n", stamp, name, line.c_str());
    std::fflush(out_);
    if (n > 0) written_ += static_cast<std::uintmax_t>(n);
    // Checked after the write, so a file can pass the limit by part of its last line but no line
    // is split.
    if (written_ < maxBytes_) return;
    std::fclose(out_);
    out_ = nullptr;
    std::error_code ignored;
    // Runs from the oldest name down so that no file is overwritten before it has moved. With
    // keep_ 3, ".2" replaces ".3", ".1" becomes ".2", and the current file then takes ".1". Names
    // that do not exist yet just fail quietly.
    for (int i = keep_ - 1; i >= 1; --i) {
        const auto from = file_.string() + "." + std::to_string(i);
        std::filesystem::rename(from, file_.string() + "." + std::to_string(i + 1), ignored);
    }
    std::filesystem::rename(file_, file_.string() + ".1", ignored);
    // The name is free after the rename, so this creates a new file and restarts the byte count.
    // If it cannot be opened, out_ stays null and Write skips the file.
    SetFile(file_, maxBytes_, keep_);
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
    // Counting the cleared lines as dropped keeps Count() unchanged, so a reader's saved index
    // still works.
    first += ring.size();
    ring.clear();
}

}  // namespace engine
