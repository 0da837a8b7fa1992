#pragma once

#include <cstdio>
#include <filesystem>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Diagnostic lines: written to standard error and kept in a ring for the driver's `logs` op.
// Every line passes the redactor first, so a token never reaches either.
class Log {
public:
    // Detail: whole request and answer bodies. Kept like every line (the driver reads them), shown
    // on standard error and written to the file only when verbose.
    enum class Level { Detail, Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    explicit Log(size_t ringCapacity = 20000);

    // The process-wide log (for code that has no services at hand).
    static Log& Shared();

    void Detail(std::string_view text);
    void Info(std::string_view text);
    void Warning(std::string_view text);
    void Error(std::string_view text);
    void Write(Level level, std::string_view text);

    void SetRedactor(std::function<std::string(std::string_view)> r) { redactor = std::move(r); }
    // Standard error on (default) or off (benchmarks, quiet tests).
    void SetEcho(bool on) { echo = on; }
    void SetVerbose(bool on) { verbose = on; }
    // Every line also appended to `file` (made 0600), which is moved to "file.1" (and on, up to
    // `keep` old files) once it passes `maxBytes`. False when the file cannot be opened.
    bool SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes = 1 << 20, int keep = 3);

    // Lines from absolute index `since` on (clamped to what the ring still holds); next is the
    // index to ask for next time.
    std::vector<std::string> Since(uint64_t since, uint64_t& next) const;
    uint64_t Count() const { return first + ring.size(); }
    // The last n lines (fewer when there are fewer).
    std::vector<Line> Tail(size_t n) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    std::deque<Line> ring;
    size_t capacity;
    uint64_t first = 0;  // absolute index of ring.front()
    void ToFile(Level level, const std::string& line);

    std::function<std::string(std::string_view)> redactor;
    bool echo = true;
    bool verbose = false;
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    std::uintmax_t maxBytes_ = 0;
    std::uintmax_t written_ = 0;
    int keep_ = 0;
};

}  // namespace engine
