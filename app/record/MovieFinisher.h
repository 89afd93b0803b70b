#pragma once

#include <uvcbridge/UVCCamera.h>

#include <QObject>

class QThread;

// Stops the recorder on a thread of its own: the stop encodes the frames still queued
// and rewrites the fragments as an ordinary movie, seconds of disk work for a long
// recording that must not freeze the window.
class MovieFinisher : public QObject {
    Q_OBJECT
public:
    explicit MovieFinisher(QObject* parent = nullptr);
    // Waits for a movie still being finished: a movie is never left half rewritten.
    ~MovieFinisher() override;

    // Begins finishing the running movie; finished() follows once it is done.
    void start();
    bool isRunning() const { return m_thread != nullptr; }
    // Blocks until the movie is finished, without finished(): for the program's end.
    void wait();
    // The recorder's account of the movie, once finished.
    const UVCRecordStatus& status() const { return m_status; }

signals:
    void finished();

private:
    void onThreadFinished();
    void joinThread();

    QThread* m_thread = nullptr;
    UVCRecordStatus m_status{};
};
