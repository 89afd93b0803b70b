#include "FrameFeather.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<uint8_t> rampOf(int length, int ramp) {
    std::vector<uint8_t> weights(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int edge = std::min(i, length - 1 - i);
        weights[size_t(i)] = uint8_t(std::clamp(1 + 254 * edge / std::max(1, ramp), 1, 255));
    }
    return weights;
}

}  // namespace

FrameFeather::FrameFeather(QSize frame, int ramp)
    : m_size(frame), m_columns(rampOf(frame.width(), ramp)), m_rows(rampOf(frame.height(), ramp)),
      m_share(256 * 256) {
    for (int held = 0; held < 256; ++held)
        for (int added = 1; added < 256; ++added)
            m_share[size_t(held) * 256 + added] = uint16_t((256 * added + (held + added) / 2) / (held + added));
}

void FrameFeather::blend(TiledLayer& layer, QPointF at, const uint8_t* frame, int stride, int pixelStep,
                         const std::array<uint8_t, 256>& levels) const {
    const int channels = layer.channels(), colours = channels - 1;
    const QPoint corner(int(std::floor(at.x())), int(std::floor(at.y())));
    // Layer pixel (corner + (i, j)) shows the frame at (i, j) - fraction: mostly pixel
    // (i, j), partly its neighbours to the left and above.
    const int fx = int(std::lround((at.x() - corner.x()) * 16)), fy = int(std::lround((at.y() - corner.y()) * 16));
    const int here = (16 - fx) * (16 - fy), left = fx * (16 - fy), up = (16 - fx) * fy, upLeft = fx * fy;
    layer.forRuns(QRect(corner, m_size), [&](int x, int y, int count, uint8_t* pixels) {
        const int i0 = x - corner.x(), j = y - corner.y();
        const uint8_t* row = frame + size_t(j) * stride;
        const uint8_t* above = frame + size_t(std::max(0, j - 1)) * stride;
        for (int i = i0; i < i0 + count; ++i, pixels += channels) {
            const size_t at = size_t(i) * pixelStep, before = size_t(std::max(0, i - 1)) * pixelStep;
            const int added = weight(i, j), held = pixels[colours];
            const int share = m_share[size_t(held) * 256 + added];
            for (int c = 0; c < colours; ++c) {
                const int seen = (row[at + c] * here + row[before + c] * left + above[at + c] * up +
                                  above[before + c] * upLeft + 128) >> 8;
                const int old = pixels[c];
                pixels[c] = uint8_t(old + (((levels[seen] - old) * share + 128) >> 8));
            }
            pixels[colours] = uint8_t(std::min(255, held + added));
        }
    });
}
