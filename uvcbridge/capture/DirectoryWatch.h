// Watches one directory for entries being created, removed or changed
// (device nodes under /dev, for instance) on a thread of its own.
#pragma once

#include "CapturePlatform.h"

#include <functional>
#include <string>
#include <thread>

namespace uvcbridge {

class DirectoryWatch : public DeviceChangeWatch {
public:
    // onChange runs on the watch thread after each burst of changes to
    // entries whose names begin with namePrefix.
    DirectoryWatch(const std::string& directory, std::string namePrefix, std::function<void()> onChange);
    ~DirectoryWatch() override;
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool watching() const { return m_watchFd >= 0; }

private:
    enum class Wait { Events, Timeout, Stop };

    void run();
    bool readMatchingEvents();
    Wait waitForEvents(int timeoutMs);

    std::string m_namePrefix;
    std::function<void()> m_onChange;
    int m_inotifyFd = -1;
    int m_watchFd = -1;
    int m_stopFd = -1;
    std::thread m_thread;
};

}  // namespace uvcbridge
