/*
 * Hands frames from any thread to one worker thread through a single slot guarded by the mutex.
 * The same condition variable wakes the worker for a frame or a stop, and waitUntilIdle() once the
 * slot is empty and the work done.
 */
#include "NewestFrameWorker.h"

#include <chrono>

NewestFrameWorker::NewestFrameWorker(std::function<void(const QImage&)> work)
    : m_work(std::move(work)), m_thread([this] { run(); })
{
}

NewestFrameWorker::~NewestFrameWorker() { stop(); }

void NewestFrameWorker::offer(const QImage& frame)
{
    if (frame.isNull())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        ++m_offered;
        // Three frames offered during one long piece of work count as three offered and two
        // skipped; the last stays waiting.
        if (!m_waiting.isNull())
            ++m_skipped;
        m_waiting = frame;
    }
    m_wake.notify_all();
}

void NewestFrameWorker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (!m_waiting.isNull())
            ++m_skipped;
        m_waiting = QImage();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool NewestFrameWorker::waitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_waiting.isNull() && !m_busy; });
}

int NewestFrameWorker::offered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offered;
}

int NewestFrameWorker::skipped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_skipped;
}

void NewestFrameWorker::run()
{
    for (;;) {
        QImage frame;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_busy = false;
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isNull(); });
            // Tested before the slot, so stopping wins over a waiting frame.
            if (m_stopping)
                return;
            frame = std::move(m_waiting);
            m_waiting = QImage();
            m_busy = true;
        }
        // Runs unlocked, so offer() can replace the waiting frame meanwhile. Nothing here catches
        // an exception from the work; one would end the program.
        m_work(frame);
    }
}
