/*
 * Holds an exclusive flock on a movie for the lock object's lifetime, and tests for one by briefly
 * asking for a shared lock.
 */
#include "MovieWriteLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

MovieWriteLock::MovieWriteLock(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        // With -1 stored, the destructor does not close the descriptor again.
        m_fd = -1;
    }
}

MovieWriteLock::~MovieWriteLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing the descriptor releases the lock
}

bool IsMovieBeingWritten(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}
