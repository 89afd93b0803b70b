#pragma once

#include "FrameStatistics.h"

#include <QImage>
#include <QThreadPool>

#include <atomic>
#include <functional>

// Measures frames on a thread of its own, one at a time: a frame offered while the last
// one is still being measured is skipped, never queued, so a slow machine sees fewer
// updates instead of a growing backlog. Results arrive on the thread of the receiver.
class FrameAnalyser {
public:
    using ResultHandler = std::function<void(const FrameStatistics&)>;

    // handler runs in receiver's thread for each measured frame. The receiver must outlive
    // the analyser (the analyser is normally one of its members); results still queued
    // when the receiver goes are dropped with it.
    FrameAnalyser(QObject* receiver, ResultHandler handler);
    ~FrameAnalyser();
    FrameAnalyser(const FrameAnalyser&) = delete;
    FrameAnalyser& operator=(const FrameAnalyser&) = delete;

    // Starts measuring frame (a shallow copy is enough: the frame is only read) unless a
    // measurement is running; false when the frame was skipped. Focus is scored inside
    // focusRegion (frame pixels) when it is not empty, else over the whole frame.
    bool offer(const QImage& frame, const QRect& focusRegion = QRect());
    // Waits until the running measurement, if any, is done (its result still queued).
    void waitForIdle();

private:
    QObject* m_receiver;
    ResultHandler m_handler;
    std::atomic<bool> m_busy{false};
    QThreadPool m_pool;
};
