#pragma once

#include <string>

// A movie is locked while its recording runs, so that another program starting up
// (a second Korvex, say, sharing the folder) does not take it for an unfinished movie
// and repair it under the writer's feet. The lock is advisory (flock) and ends with
// the process, so a killed recording stays repairable.
class MovieWriteLock {
public:
    explicit MovieWriteLock(const std::string& path);
    ~MovieWriteLock();
    MovieWriteLock(const MovieWriteLock&) = delete;
    MovieWriteLock& operator=(const MovieWriteLock&) = delete;

private:
    int m_fd = -1;
};

// True while a recording holds the movie at path.
bool IsMovieBeingWritten(const std::string& path);
