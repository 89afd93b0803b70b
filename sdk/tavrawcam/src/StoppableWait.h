#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavrawcam {

// A pause that ends early when stop() is called; shared by the library's worker threads
// so that every retry waits instead of spinning and every stop is prompt.
class StoppableWait {
public:
    // False when stop() was called before or during the wait.
    bool waitFor(std::chrono::milliseconds delay)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_wake.wait_for(lock, delay, [this] { return m_stopped; });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
    }

    bool stopped() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopped;
    }

    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = false;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
};

// Retry delays that double from kFirstRetryDelay up to kLongestRetryDelay.
class Backoff {
public:
    std::chrono::milliseconds next();
    void reset();

private:
    std::chrono::milliseconds m_delay{0};
};

} // namespace tavrawcam
