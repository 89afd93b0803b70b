/*
 * Takes snapshots at a steady interval by polling a clock rather than timing each gap. The timer
 * calls checkClock, which moves the due time on and then calls takeShot; that runs the given shot
 * and ends the series on an error or a full count.
 */
#include "TimelapseSeries.h"

#include <chrono>

namespace {

// Often enough that the countdown shown to the user moves smoothly.
constexpr int kClockCheckMs = 200;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TimelapseSeries::TimelapseSeries(Shot shot, QObject* parent)
    : QObject(parent), m_clock(steadyMs), m_shot(std::move(shot))
{
    m_timer.setInterval(kClockCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &TimelapseSeries::checkClock);
}

void TimelapseSeries::start(qint64 intervalMs, int count)
{
    // At least 1, because checkClock divides by the interval.
    m_nIntervalMs = qMax<qint64>(intervalMs, 1);
    m_nCount = qMax(count, 0);
    m_pictures.clear();
    m_bRunning = true;
    // Due immediately, so the checkClock call below takes the first shot.
    m_nNextShotAt = m_clock();
    m_timer.start();
    checkClock();
}

void TimelapseSeries::stop(StopReason reason)
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    m_timer.stop();
    emit stopped(reason, QString());
}

qint64 TimelapseSeries::msecsToNextShot() const
{
    return m_bRunning ? qMax<qint64>(m_nNextShotAt - m_clock(), 0) : 0;
}

void TimelapseSeries::checkClock()
{
    if (!m_bRunning)
        return;
    const qint64 now = m_clock();
    if (now < m_nNextShotAt)
        return;
    // Shots missed while the machine slept are not made up: the series keeps its rhythm.
    const qint64 missed = (now - m_nNextShotAt) / m_nIntervalMs;
    // With an interval of 1000, a shot due at 5000 and the clock at 7300, missed is 2 and the next
    // shot is due at 8000. Moving on before the shot keeps a slow one from shifting the rhythm.
    m_nNextShotAt += (missed + 1) * m_nIntervalMs;
    takeShot();
}

void TimelapseSeries::takeShot()
{
    const PictureWrite result = m_shot();
    if (!result.ok()) {
        m_bRunning = false;
        m_timer.stop();
        emit stopped(WriteFailed, result.error);
        return;
    }
    // No picture yet: the count stays and the next try comes an interval later.
    if (result.name.isEmpty())
        return;
    m_pictures << result.name;
    emit shotTaken(m_pictures.size(), result.name);
    if (m_nCount > 0 && m_pictures.size() >= m_nCount)
        stop(CountReached);
}
