#pragma once

#include <string>
#include <vector>

// A program started by a test, with its standard output readable; ended by its own pid
// when the object goes away.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // One line of standard output without its newline; false at the end of output.
    bool readLine(std::string* line);
    // Reads standard output until it ends.
    std::string readAll();
    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int terminate();
    // Waits for the program to end by itself and returns its exit status.
    int wait();

private:
    int m_pid = -1;
    int m_output = -1;
};
