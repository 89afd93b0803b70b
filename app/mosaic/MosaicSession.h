// One live mosaic: frames handed over from the camera are placed on a thread of their
// own, newest first, never queued, so the camera and the window never wait for it.
#pragma once

#include "MosaicBuilder.h"
#include "NewestFrameWorker.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <chrono>
#include <mutex>

class MosaicSession : public QObject {
    Q_OBJECT
public:
    struct State {
        int offered = 0;
        int placed = 0;
        int skipped = 0;  // replaced by a newer frame before the builder got to them
        int refused = 0;
        bool lost = false;  // the newest frame was refused
        QImage picture;     // the fields placed so far, as last published; null before the first
        QPoint origin;      // where mosaic (0, 0) lies in picture
        QRect field;        // the newest frame placed, in mosaic pixels
    };

    // The picture is published at most every publishInterval, and at most a fifth of the
    // time: copying a large mosaic for every frame would cost more than placing it.
    explicit MosaicSession(std::chrono::milliseconds publishInterval, QObject* parent = nullptr);
    ~MosaicSession() override;

    // Any thread. A frame still waiting is replaced by this one.
    void offer(const QImage& frame);
    // Ends the mosaic: the frame being placed is finished, a waiting one is skipped; the
    // state then holds the whole mosaic.
    void stop();
    // Waits until no frame waits or is being placed; false after timeoutMs.
    bool waitUntilIdle(int timeoutMs);

    State state() const;

signals:
    // From the mosaic's thread after each frame placed or refused.
    void updated();

private:
    void place(const QImage& frame);
    void publishPicture();

    MosaicBuilder m_builder;  // mosaic thread only
    const std::chrono::milliseconds m_publishInterval;
    std::chrono::steady_clock::time_point m_nextPublish;
    // What the placed fields cover, in mosaic pixels: the builder's tiles reach further.
    QRect m_covered;  // mosaic thread only

    mutable std::mutex m_mutex;
    State m_state;  // placed, refused and what shows; the worker counts the others
    NewestFrameWorker m_worker;  // last: its thread starts once the rest is ready
};
