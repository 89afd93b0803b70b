/*
 * Measures frames on a single pool thread and posts each result to the receiver's event loop, with
 * m_busy admitting one frame at a time.
 */
#include "FrameAnalyser.h"

#include <QMetaObject>

FrameAnalyser::FrameAnalyser(QObject* receiver, ResultHandler handler)
    : m_receiver(receiver), m_handler(std::move(handler))
{
    m_pool.setMaxThreadCount(1);
    // The measuring thread stays, so every frame does not pay for starting one.
    m_pool.setExpiryTimeout(-1);
}

FrameAnalyser::~FrameAnalyser()
{
    m_pool.waitForDone();
}

bool FrameAnalyser::offer(const QImage& frame, const QRect& focusRegion)
{
    // Null is tested first: exchange would otherwise set a flag that no task clears.
    if (frame.isNull() || m_busy.exchange(true))
        return false;
    m_pool.start([this, frame, focusRegion] {
        FrameStatistics stats = analyseFrame(frame);
        stats.focusRegion = focusRegion & frame.rect();
        if (!stats.focusRegion.isEmpty())
            stats.focus = focusScore(frame, stats.focusRegion);
        // The queued call holds its own copy, so it never reaches back into the analyser.
        ResultHandler handler = m_handler;
        QMetaObject::invokeMethod(m_receiver, [handler, stats] { handler(stats); }, Qt::QueuedConnection);
        m_busy = false;
    });
    return true;
}

void FrameAnalyser::waitForIdle()
{
    m_pool.waitForDone();
}
