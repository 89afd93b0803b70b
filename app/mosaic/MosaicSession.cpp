#include "MosaicSession.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMosaic, "korvex.mosaic")

MosaicSession::MosaicSession(std::chrono::milliseconds publishInterval, QObject* parent)
    : QObject(parent), m_publishInterval(publishInterval), m_thread([this] { run(); })
{
}

MosaicSession::~MosaicSession() { stop(); }

void MosaicSession::offer(const QImage& frame)
{
    if (frame.isNull())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        ++m_state.offered;
        if (!m_waiting.isNull())
            ++m_state.skipped;
        m_waiting = frame;
    }
    m_wake.notify_all();
}

void MosaicSession::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        if (!m_waiting.isNull())
            ++m_state.skipped;
        m_waiting = QImage();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The thread is gone: the builder is this thread's now, and the last frames show.
    if (m_builder.frames() > 0)
        publishPicture();
}

bool MosaicSession::waitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_waiting.isNull() && !m_busy; });
}

MosaicSession::State MosaicSession::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void MosaicSession::run()
{
    for (;;) {
        QImage frame;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_busy = false;
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isNull(); });
            if (m_stopping)
                return;
            frame = std::move(m_waiting);
            m_waiting = QImage();
            m_busy = true;
        }
        place(frame);
        emit updated();
    }
}

void MosaicSession::place(const QImage& frame)
{
    const std::optional<QPointF> placed = m_builder.addFrame(frame);
    if (!placed)
        qCDebug(lcMosaic) << "frame refused, reason" << int(m_builder.lastRefusal());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++(placed ? m_state.placed : m_state.refused);
        m_state.lost = !placed;
        if (placed)
            m_state.field = QRect(placed->toPoint(), frame.size());
    }
    const auto now = std::chrono::steady_clock::now();
    if (placed && (m_builder.frames() == 1 || now - m_lastPublished >= m_publishInterval))
        publishPicture();
}

void MosaicSession::publishPicture()
{
    m_lastPublished = std::chrono::steady_clock::now();
    QImage picture = m_builder.picture();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.picture = std::move(picture);
    m_state.origin = m_builder.origin();
}
