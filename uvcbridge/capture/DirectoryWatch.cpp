/*
 * Runs a thread that sleeps in poll on two descriptors, inotify for directory changes and an
 * eventfd for the stop request. A change opens a burst that ends after a quiet gap, and onChange
 * is then called once if a name with the prefix was among the events. The destructor signals the
 * eventfd, joins the thread and only then closes the descriptors it polls.
 */
#include "DirectoryWatch.h"

#include "Log.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace uvcbridge {
namespace {

// Nodes of one device appear one by one; changes this close together are one burst.
constexpr int kBurstGapMs = 250;

}  // namespace

DirectoryWatch::DirectoryWatch(const std::string& directory, std::string namePrefix,
                               std::function<void()> onChange)
    : m_namePrefix(std::move(namePrefix)), m_onChange(std::move(onChange))
{
    // Non-blocking, so that readMatchingEvents can read until the queue is empty without getting
    // stuck there.
    m_inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_inotifyFd >= 0)
        m_watchFd = inotify_add_watch(m_inotifyFd, directory.c_str(),
                                      IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO);
    if (m_watchFd < 0 || m_stopFd < 0) {
        logMessage("uvcbridge: cannot watch " + directory + " for cameras: " + std::strerror(errno));
        return;
    }
    m_thread = std::thread(&DirectoryWatch::run, this);
}

DirectoryWatch::~DirectoryWatch()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_inotifyFd >= 0)
        close(m_inotifyFd);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

void DirectoryWatch::run()
{
    for (;;) {
        if (waitForEvents(-1) != Wait::Events)
            return;
        bool matched = readMatchingEvents();
        // Let the rest of the burst arrive, so a device is looked at once all its nodes exist.
        Wait wait;
        // Each event restarts the gap: changes at 0, 100 and 300 ms lead to one call at about 550
        // ms. The read stands left of || so that the queue is drained even when matched is already
        // true.
        while ((wait = waitForEvents(kBurstGapMs)) == Wait::Events)
            matched = readMatchingEvents() || matched;
        if (wait == Wait::Stop)
            return;
        if (matched)
            m_onChange();
    }
}

DirectoryWatch::Wait DirectoryWatch::waitForEvents(int timeoutMs)
{
    pollfd fds[2] = {{m_inotifyFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Stop is tested before events, so pending changes do not hide a stop request.
        if (ready < 0 || (fds[1].revents & POLLIN))
            return Wait::Stop;
        return (ready > 0 && (fds[0].revents & POLLIN)) ? Wait::Events : Wait::Timeout;
    }
}

bool DirectoryWatch::readMatchingEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool matched = false;
    for (;;) {
        const ssize_t length = read(m_inotifyFd, buffer, sizeof buffer);
        if (length <= 0)
            return matched;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && std::strncmp(event->name, m_namePrefix.c_str(), m_namePrefix.size()) == 0)
                matched = true;
            // The kernel dropped events and names none of them, so a matching one is assumed lost.
            if (event->mask & IN_Q_OVERFLOW)
                matched = true;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace uvcbridge
