/*
 * Every offered frame goes to a worker, whose callback places it in the mosaic and then emits
 * updated(). Results reach readers through m_state under m_mutex. The builder and m_covered need
 * no lock, because the worker's thread alone uses them until stop() has ended it and publishes one
 * last picture.
 */
#include "MosaicSession.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMosaic, "korvex.mosaic")

MosaicSession::MosaicSession(std::chrono::milliseconds publishInterval, QObject* parent)
    : QObject(parent), m_publishInterval(publishInterval), m_worker([this](const QImage& frame) {
          place(frame);
          emit updated();
      })
{
}

MosaicSession::~MosaicSession() { m_worker.stop(); }

void MosaicSession::offer(const QImage& frame) { m_worker.offer(frame); }

void MosaicSession::stop()
{
    m_worker.stop();
    // The thread is gone: the builder is this thread's now, and the last frames show.
    if (m_builder.frames() > 0)
        publishPicture();
}

bool MosaicSession::waitUntilIdle(int timeoutMs) { return m_worker.waitUntilIdle(timeoutMs); }

MosaicSession::State MosaicSession::state() const
{
    State state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
    }
    // The worker keeps these two counts outside m_mutex, so they may be slightly newer than the
    // rest of the copy.
    state.offered = m_worker.offered();
    state.skipped = m_worker.skipped();
    return state;
}

void MosaicSession::place(const QImage& frame)
{
    const std::optional<QPointF> placed = m_builder.addFrame(frame);
    if (!placed)
        qCDebug(lcMosaic) << "frame refused, reason" << int(m_builder.lastRefusal());
    const QRect field = placed ? QRect(placed->toPoint(), frame.size()) : QRect();
    // A refused frame gives a null rectangle, and uniting with that leaves the covered area
    // unchanged.
    m_covered |= field;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++(placed ? m_state.placed : m_state.refused);
        m_state.lost = !placed;
        if (placed)
            m_state.field = field;
    }
    if (placed && (m_builder.frames() == 1 || std::chrono::steady_clock::now() >= m_nextPublish))
        publishPicture();
}

void MosaicSession::publishPicture()
{
    const auto started = std::chrono::steady_clock::now();
    // Copied before the lock is taken, so state() never waits for a large picture.
    QImage picture = m_builder.picture(m_covered);
    const auto cost = std::chrono::steady_clock::now() - started;
    // With a 100 ms interval, a copy that took 40 ms puts the next one 200 ms after this start.
    m_nextPublish = started + std::max<std::chrono::steady_clock::duration>(m_publishInterval, 5 * cost);
    qCDebug(lcMosaic) << "picture of" << m_covered.size() << "published in"
                      << std::chrono::duration_cast<std::chrono::milliseconds>(cost).count() << "ms";
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.picture = std::move(picture);
    m_state.origin = -m_covered.topLeft();
}
