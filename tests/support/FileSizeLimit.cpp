#include "FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Past the limit the kernel would end the process with SIGXFSZ instead of failing the write.
    m_originalHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_original);
    rlimit limited = m_original;
    limited.rlim_cur = bytes;
    m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

void FileSizeLimit::lift()
{
    if (!m_active)
        return;
    ::setrlimit(RLIMIT_FSIZE, &m_original);
    std::signal(SIGXFSZ, m_originalHandler);
    m_active = false;
}
