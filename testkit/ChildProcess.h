#pragma once

// A started child process with its standard input and output piped; stderr goes to a file.
// Every read has a time limit, so a child that hangs fails the test instead of stalling it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& stderrFile);
    // Closes its input, then waits, asks it to stop and at last kills it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool WriteLine(const std::string& line);
    // One line of standard output without its line end; nullopt after the time limit or at the end.
    std::optional<std::string> ReadLine(double timeoutSeconds);
    // Ends its standard input, as a closed terminal would.
    void CloseInput();
    // Waits for the exit (up to the limit) and answers the exit code (128 + signal when killed),
    // or nullopt if still running.
    std::optional<int> WaitExit(double timeoutSeconds);
    void Terminate();
    int Pid() const { return pid; }

private:
    int pid = -1;
    int inFd = -1;
    int outFd = -1;
    std::string buffer;
    std::optional<int> exitCode;
};

}  // namespace testkit
