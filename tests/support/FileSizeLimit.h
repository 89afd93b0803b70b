#pragma once

#include <sys/resource.h>

// Files grow no larger than this many bytes while it lives, so writes fail as they do
// on a full disk, without root rights or a special file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }
    void lift();

private:
    rlimit m_original{};
    void (*m_originalHandler)(int) = nullptr;
    bool m_active = false;
};
