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
                         double gain) const {
    const QPoint corner(int(std::floor(at.x())), int(std::floor(at.y())));
    // Layer pixel (corner + (i, j)) shows the frame at (i, j) - fraction: mostly pixel
    // (i, j), partly its neighbours to the left and above, in 256ths.
    const int fx = int(std::lround((at.x() - corner.x()) * 16)), fy = int(std::lround((at.y() - corner.y()) * 16));
    const Taps taps{(16 - fx) * (16 - fy), fx * (16 - fy), (16 - fx) * fy, fx * fy};
    const int gainSteps = int(std::lround(gain * 256));  // exposure, in 256ths
    std::vector<uint16_t> shares;
    layer.forRuns(QRect(corner, m_size), [&](int x, int y, int count, uint8_t* pixels) {
        const int i = x - corner.x(), j = y - corner.y();
        const uint8_t* row = frame + size_t(j) * stride;
        const uint8_t* above = frame + size_t(std::max(0, j - 1)) * stride;
        // The frame's first column has no left neighbour: it stands for itself.
        if (i == 0) {
            blendRun(pixels, row, row, above, above, 1, layer.channels(), pixelStep, taps, gainSteps, 0, j, shares);
            if (--count == 0) return;
            pixels += layer.channels();
            blendRun(pixels, row + pixelStep, row, above + pixelStep, above, count, layer.channels(), pixelStep, taps,
                     gainSteps, 1, j, shares);
            return;
        }
        const size_t at = size_t(i) * pixelStep, before = at - size_t(pixelStep);
        blendRun(pixels, row + at, row + before, above + at, above + before, count, layer.channels(), pixelStep, taps,
                 gainSteps, i, j, shares);
    });
}

void FrameFeather::blendRun(uint8_t* pixels, const uint8_t* here, const uint8_t* left, const uint8_t* up,
                            const uint8_t* upLeft, int count, int channels, int pixelStep, const Taps& taps,
                            int gainSteps, int i, int j, std::vector<uint16_t>& shares) const {
    const int colours = channels - 1;
    // How far each layer byte moves towards the frame's, the same for a pixel's colours.
    shares.resize(size_t(count) * channels);
    for (int k = 0; k < count; ++k) {
        const int added = weight(i + k, j), held = pixels[size_t(k) * channels + colours];
        const uint16_t share = m_share[size_t(held) * 256 + added];
        for (int c = 0; c < colours; ++c) shares[size_t(k) * channels + c] = share;
        shares[size_t(k) * channels + colours] = 0;  // the weight byte keeps what is set here
        pixels[size_t(k) * channels + colours] = uint8_t(std::min(255, held + added));
    }
    if (pixelStep == channels) {
        // Frame and layer pixels line up byte for byte: one loop the vectoriser takes whole.
        // In 16-bit steps, so that twice as many bytes go through each vector instruction:
        // shares in 128ths, the gain in 128ths up to 2.
        const int bytes = count * channels;
        const uint16_t gain = uint16_t(std::clamp((gainSteps + 1) / 2, 0, 256));
        uint8_t* __restrict out = pixels;
        const uint8_t* __restrict a = here;
        const uint8_t* __restrict b = left;
        const uint8_t* __restrict c = up;
        const uint8_t* __restrict d = upLeft;
        const uint16_t* __restrict share = shares.data();
        for (int n = 0; n < bytes; ++n) {
            const uint16_t seen = uint16_t(uint16_t(a[n] * taps.here + b[n] * taps.left + c[n] * taps.up +
                                                    d[n] * taps.upLeft + 128) >> 8);
            const uint16_t wanted = std::min<uint16_t>(255, uint16_t(uint16_t(seen * gain + 64) >> 7));
            const int16_t step = int16_t(int16_t(wanted - out[n]) * int16_t(share[n] >> 1));
            out[n] = uint8_t(out[n] + (int16_t(step + 64) >> 7));
        }
        return;
    }
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < colours; ++c) {
            const size_t from = size_t(k) * pixelStep + c, to = size_t(k) * channels + c;
            const int seen = (here[from] * taps.here + left[from] * taps.left + up[from] * taps.up +
                              upLeft[from] * taps.upLeft + 128) >> 8;
            const int wanted = std::min(255, (seen * gainSteps + 128) >> 8);
            const int old = pixels[to];
            pixels[to] = uint8_t(old + (((wanted - old) * shares[to] + 128) >> 8));
        }
}
