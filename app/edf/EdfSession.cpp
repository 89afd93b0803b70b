/*
 * Builds one picture out of live frames on a fusion thread. offer() leaves the newest frame in a
 * one-place slot; run() takes it out and hands it to fuse(), which starts the picture or aligns
 * the frame with it, and publish() copies the result to where picture() and depthMap() read it.
 * The mutex guards the slot, flags, counts and published copies, while the fusion and aligner
 * state stays on the fusion thread and needs no lock.
 */
#include "EdfSession.h"

#include <QLoggingCategory>

#include <chrono>

Q_LOGGING_CATEGORY(lcEdf, "korvex.edf")

namespace {

BgraView viewOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), int(image.bytesPerLine())};
}

}  // namespace

EdfSession::EdfSession(QObject* parent) : QObject(parent), m_thread([this] { run(); }) {}

EdfSession::~EdfSession() { stop(); }

void EdfSession::offer(const QImage& frame) {
    if (frame.isNull()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        ++m_counts.offered;
        if (!m_waiting.isNull()) ++m_counts.skipped;
        m_waiting = frame;
    }
    m_wake.notify_all();
}

void EdfSession::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (!m_waiting.isNull()) ++m_counts.skipped;
        m_waiting = QImage();
    }
    m_wake.notify_all();
    // Joining waits for the frame in hand, so the fusion thread itself must not call this. A
    // second call, such as the destructor's, finds nothing to join.
    if (m_thread.joinable()) m_thread.join();
}

bool EdfSession::waitUntilIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_waiting.isNull() && !m_busy; });
}

QImage EdfSession::picture() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture;
}

QImage EdfSession::depthMap() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_depthMap;
}

EdfSession::Counts EdfSession::counts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void EdfSession::run() {
    for (;;) {
        QImage frame;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_busy = false;
            // Reached only after updated() was emitted for the previous frame, so a
            // waitUntilIdle() that succeeds has that frame's result published.
            m_wake.notify_all();
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.isNull(); });
            if (m_stopping) return;
            frame = std::move(m_waiting);
            m_waiting = QImage();
            m_busy = true;
        }
        // Converted outside the lock, so offer() is not held up.
        fuse(frame.convertToFormat(QImage::Format_RGB32));
        emit updated();
    }
}

void EdfSession::fuse(const QImage& frame) {
    if (!m_fusion.started()) {
        m_fusion.start(viewOf(frame));
    } else {
        const auto shift = m_aligner.align(m_fusion.picture(), viewOf(frame));
        if (!shift) {
            qCDebug(lcEdf) << "frame dropped: it does not align with the picture";
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_counts.dropped;
            return;
        }
        m_fusion.add(viewOf(frame), shift->dx, shift->dy);
    }
    publish();
}

void EdfSession::publish() {
    const BgraView fused = m_fusion.picture();
    // The QImage only borrows the fusion's pixels, which the next add() overwrites; copy()
    // detaches the published picture from them.
    QImage picture = QImage(fused.pixels, fused.width, fused.height, fused.stride, QImage::Format_RGB32).copy();
    const std::vector<uint8_t> map = m_fusion.depthMapBgra();
    QImage depthMap = QImage(map.data(), fused.width, fused.height, fused.width * 4, QImage::Format_RGB32).copy();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts.fused;
    m_picture = std::move(picture);
    m_depthMap = std::move(depthMap);
}
