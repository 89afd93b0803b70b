// A thread that works on live frames newest first and never queues them: a frame still
// waiting when a newer one comes is skipped, so the camera never waits for the work.
#pragma once

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class NewestFrameWorker {
public:
    // work runs on the worker's thread, one frame at a time.
    explicit NewestFrameWorker(std::function<void(const QImage&)> work);
    ~NewestFrameWorker();

    // Any thread. A frame still waiting is replaced by this one; nothing once stopped.
    void offer(const QImage& frame);
    // The frame being worked on is finished, a waiting one is skipped; the thread ends.
    void stop();
    // Waits until no frame waits or is being worked on; false after timeoutMs.
    bool waitUntilIdle(int timeoutMs);

    int offered() const;
    // Replaced by a newer frame, or left waiting at stop, before the work got to them.
    int skipped() const;

private:
    void run();

    const std::function<void(const QImage&)> m_work;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QImage m_waiting;
    bool m_busy = false;
    bool m_stopping = false;
    int m_offered = 0;
    int m_skipped = 0;
    std::thread m_thread;  // last: it starts once everything else is ready
};
