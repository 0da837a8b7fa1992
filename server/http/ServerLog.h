#pragma once

#include <string_view>

namespace vserver {

// Syslog priorities, as the journal files them.
enum class LogPriority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// One line on standard error. Under systemd (standard error is the journal's stream) the line
// starts with its priority, "<3>" and so on, so `journalctl -p err` finds the errors. Callers pass
// values through LogText; no OTP code and no token is ever given to this function.
void Log(LogPriority priority, std::string_view line);

// Like Log, but at most one line a second for each `kind`: a flood of bad connections must not
// flood the log. The line says how many were not written since the last.
void LogSometimes(LogPriority priority, const char* kind, std::string_view line);

// Whether standard error is the journal's stream (JOURNAL_STREAM names its device and inode).
bool StderrIsJournal();

}  // namespace vserver
