#pragma once

#include "SnapshotFiles.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// A time-lapse series: one snapshot at the start and one every interval, until the
// count is reached, the series is stopped, or a picture cannot be written. No
// widgets; the clock and the shot are given to it, so tests drive it without waiting.
class TimelapseSeries : public QObject {
    Q_OBJECT
public:
    enum StopReason { CountReached, Requested, CameraClosed, WriteFailed };

    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;
    // Takes one snapshot: the path it was written to, or why it was not; neither when
    // there was no picture to take yet, which does not count as a shot.
    using Shot = std::function<PictureWrite()>;

    explicit TimelapseSeries(Shot shot, QObject* parent = nullptr);

    // A steady clock unless tests give another.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // count 0 means no limit. Takes the first shot at once.
    void start(qint64 intervalMs, int count);
    void stop(StopReason reason);
    bool isRunning() const { return m_bRunning; }
    int shotsTaken() const { return m_pictures.size(); }
    // Every picture of the current or last series, in the order taken.
    const QStringList& pictures() const { return m_pictures; }
    qint64 msecsToNextShot() const;

public slots:
    // Takes the shot that is due, if any; the timer calls it, tests may too.
    void checkClock();

signals:
    void shotTaken(int shotsTaken, const QString& name);
    void stopped(int reason, const QString& error);

private:
    void takeShot();

    Clock m_clock;
    Shot m_shot;
    QTimer m_timer;
    bool m_bRunning = false;
    qint64 m_nIntervalMs = 0;
    int m_nCount = 0;
    qint64 m_nNextShotAt = 0;
    QStringList m_pictures;
};
