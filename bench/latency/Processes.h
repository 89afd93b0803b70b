// The programs the latency bench runs: an X server of its own and Korvex under it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace latency {

// A child process, ended (SIGTERM, then SIGKILL) when this goes.
class Child {
public:
    Child() = default;
    // Runs argv with environ plus extra ("NAME=value"); output goes to logPath.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& logPath,
          int passFd = -1);
    ~Child();
    Child(Child&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    bool running() const;
    void end();

private:
    pid_t m_pid = -1;
};

// An Xvfb on a display it picks itself.
struct XServer {
    Child process;
    std::string display; // ":N"
};
XServer startXServer(const std::string& logPath, int width, int height);

// CPU time the process used so far, in seconds; with thread, that thread's alone (the
// main thread's id is the process id).
double cpuSeconds(pid_t pid, pid_t thread = 0);
double monotonicSeconds();

// A folder under /tmp that goes with this object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace latency
