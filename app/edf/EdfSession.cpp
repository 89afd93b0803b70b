#include "EdfSession.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEdf, "korvex.edf")

namespace {

BgraView viewOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), int(image.bytesPerLine())};
}

}  // namespace

EdfSession::EdfSession(QObject* parent)
    : QObject(parent), m_worker([this](const QImage& frame) {
          fuse(frame.convertToFormat(QImage::Format_RGB32));
          emit updated();
      })
{
}

EdfSession::~EdfSession() { stop(); }

void EdfSession::offer(const QImage& frame) { m_worker.offer(frame); }

void EdfSession::stop() { m_worker.stop(); }

bool EdfSession::waitUntilIdle(int timeoutMs) { return m_worker.waitUntilIdle(timeoutMs); }

QImage EdfSession::picture() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture;
}

QImage EdfSession::depthMap() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_depthMap;
}

EdfSession::Counts EdfSession::counts() const {
    Counts counts;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        counts = m_counts;
    }
    counts.offered = m_worker.offered();
    counts.skipped = m_worker.skipped();
    return counts;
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
    QImage picture = QImage(fused.pixels, fused.width, fused.height, fused.stride, QImage::Format_RGB32).copy();
    const std::vector<uint8_t> map = m_fusion.depthMapBgra();
    QImage depthMap = QImage(map.data(), fused.width, fused.height, fused.width * 4, QImage::Format_RGB32).copy();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts.fused;
    m_picture = std::move(picture);
    m_depthMap = std::move(depthMap);
}
