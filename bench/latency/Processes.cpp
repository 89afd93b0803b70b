/*
 * Starts child processes, ends them, and reads their CPU time from /proc. A Child owns at most one
 * process through m_pid, where -1 means none; the constructor sets it, and moving or end() clears
 * it. startXServer builds on this: it hands the child the write end of a pipe as descriptor 3 and
 * blocks until the server reports its display number there.
 */
#include "Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace latency {

// argv must not be empty, as args[0] names the program, which is looked up in PATH. A failed spawn
// leaves m_pid at -1, so running() is false and end() does nothing.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& logPath,
             int passFd)
{
    std::vector<std::string> environment(extra);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry); // the first of a name wins
    // These arrays only point into the strings of argv and environment, so environment must be
    // complete before the pointers are taken. Both end with a null pointer, as exec requires.
    std::vector<char*> args, env;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment)
        env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: standard output is opened first, then standard
    // error becomes a duplicate of it, so both append to one log.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), env.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Child& Child::operator=(Child&& other) noexcept
{
    if (this != &other) {
        // The process held so far is ended first; overwriting its pid would leave it running with
        // no owner.
        end();
        m_pid = other.m_pid;
        other.m_pid = -1;
    }
    return *this;
}

Child::~Child()
{
    end();
}

// waitpid gives 0 only while the child lives. The call that finds it exited also reaps it.
bool Child::running() const
{
    return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void Child::end()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Allows 100 * 50 ms, about 5 s, for a normal exit before SIGKILL. Any result but 0 counts as
    // gone, including -1 for a child already reaped.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

XServer startXServer(const std::string& logPath, int width, int height)
{
    int displayPipe[2];
    if (pipe(displayPipe) != 0)
        return {};
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    XServer server;
    server.process = Child({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                           logPath, displayPipe[1]);
    // The parent's write end has to close before the read. If the server dies without writing, the
    // read then sees end of file and display stays empty, where an open end would block it for
    // good.
    close(displayPipe[1]);
    char number[16] = {};
    const ssize_t got = read(displayPipe[0], number, sizeof number - 1); // written once the server listens
    close(displayPipe[0]);
    // "12" and a newline become ":12"; the zeroed last byte of number ends the string.
    if (got > 0)
        server.display = ":" + std::to_string(std::atoi(number));
    return server;
}

double cpuSeconds(pid_t pid, pid_t thread)
{
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream stat(thread ? process + "/task/" + std::to_string(thread) + "/stat" : process + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or ')', so fields are
    // counted from after the last one. A process that is gone gives an empty text and 0.
    const size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) { // field 3 is the state
        if (index == 14)
            user = std::atoll(field.c_str());
        if (index == 15) {
            system = std::atoll(field.c_str());
            break;
        }
    }
    // The fields count clock ticks: at 100 per second, 250 user and 50 system ticks give 3.0 s.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The lag is this time minus a time from the frame log, so both must come from the same clock.
double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

TempFolder::TempFolder()
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal. On failure
    // the path stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/korvex-latency-XXXXXX";
    if (mkdtemp(pattern))
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

} // namespace latency
