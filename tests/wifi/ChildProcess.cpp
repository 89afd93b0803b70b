/*
 * Starts a program with its standard output joined to a pipe, for the caller to read, and collects
 * its exit status. The constructor spawns it, the two read methods consume the same stream, and
 * wait() reaps the process, also on behalf of terminate(). After that the pid is -1 and further
 * calls return -1.
 */
#include "ChildProcess.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or reading would never reach the end of output.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0)
        terminate();
    if (m_output >= 0)
        close(m_output);
}

bool ChildProcess::readLine(std::string* line)
{
    line->clear();
    char c = 0;
    while (read(m_output, &c, 1) == 1) {
        if (c == '\n')
            return true;
        *line += c;
    }
    return !line->empty();
}

std::string ChildProcess::readAll()
{
    std::string all;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(m_output, buffer, sizeof(buffer))) > 0)
        all.append(buffer, std::size_t(got));
    return all;
}

int ChildProcess::terminate()
{
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    return wait();
}

int ChildProcess::wait()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    // Forgetting the reaped pid keeps the destructor from signalling it.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
