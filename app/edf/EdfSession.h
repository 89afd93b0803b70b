// One live extended-depth-of-field picture: frames handed over from the camera are
// aligned and fused on a thread of their own, newest first, never queued.
#pragma once

#include "FocusFusion.h"
#include "FrameAlignment.h"
#include "NewestFrameWorker.h"

#include <QImage>
#include <QObject>

#include <mutex>

class EdfSession : public QObject {
    Q_OBJECT
public:
    struct Counts {
        int offered = 0;
        int fused = 0;    // the first frame included
        int skipped = 0;  // replaced by a newer frame before fusion got to them
        int dropped = 0;  // could not be aligned to the picture
    };

    explicit EdfSession(QObject* parent = nullptr);
    ~EdfSession() override;

    // Any thread. A frame still waiting for fusion is replaced by this one.
    void offer(const QImage& frame);
    // Ends fusion: the frame being fused is finished, a waiting one is skipped.
    void stop();
    // Waits until no frame waits or is being fused; false after timeoutMs.
    bool waitUntilIdle(int timeoutMs);

    // The picture so far (RGB32), null before the first frame.
    QImage picture() const;
    // Which frame won each place, the first blue, the last red, at the picture's size.
    QImage depthMap() const;
    Counts counts() const;

signals:
    // From the fusion thread after each frame fused or dropped.
    void updated();

private:
    void fuse(const QImage& frame);
    void publish();

    FocusFusion m_fusion;  // fusion thread only
    FrameAligner m_aligner;

    mutable std::mutex m_mutex;
    Counts m_counts;  // fused and dropped; the worker counts the others
    QImage m_picture;
    QImage m_depthMap;
    NewestFrameWorker m_worker;  // last: its thread starts once the rest is ready
};
