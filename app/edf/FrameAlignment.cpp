#include "FrameAlignment.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A coarse peak weaker than this, or standing out less than this far above the
// correlation's spread, is no better than unrelated pictures give (a blank field, noise,
// the same specimen turned or moved away); frames of a sweep stand above both by far.
constexpr double kMinStrength = 0.08;
constexpr double kMinProminence = 10.0;
// Frames of a sweep do not jump: more than a quarter of the frame is no alignment.
constexpr int kMaxShiftFraction = 4;
// Pure phase correlation weighs every frequency alike, but a frame out of focus keeps
// only the coarse ones: the fine ones are faded out (a Gaussian of this many cycles per
// pixel), and each frequency counts by the square root of its strength, not at all
// alike, so noise where the frame has no detail cannot outvote the structure it has.
constexpr double kFrequencySpread = 0.12;

int signedIndex(int index, int size) { return index < size / 2 ? index : index - size; }

}  // namespace

bool FrameAligner::Peak::clear() const { return strength >= kMinStrength && prominence >= kMinProminence; }

std::optional<FrameShift> FrameAligner::align(const BgraView& reference, const BgraView& frame) {
    if (reference.width != frame.width || reference.height != frame.height) return std::nullopt;
    const int shortSide = std::min(frame.width, frame.height);
    int size = kWindow;
    while (size > shortSide) size /= 2;
    if (size < 32) return std::nullopt;
    const int factor = std::max(1, shortSide / size);

    const Peak coarse = correlate(reference, frame, size, factor, 0, 0, size / 2);
    if (!coarse.clear()) return std::nullopt;
    FrameShift shift{coarse.dx * factor, coarse.dy * factor};
    if (factor > 1) {
        // Only the pixels the coarse step could not tell apart are in question.
        const Peak fine = correlate(reference, frame, size, 1, shift.dx, shift.dy, factor);
        if (fine.strength < kMinStrength)
            return std::nullopt;
        shift.dx += fine.dx;
        shift.dy += fine.dy;
    }
    if (std::abs(shift.dx) > frame.width / kMaxShiftFraction || std::abs(shift.dy) > frame.height / kMaxShiftFraction)
        return std::nullopt;
    return shift;
}

FrameAligner::Peak FrameAligner::correlate(const BgraView& reference, const BgraView& frame, int size,
                                           int factor, int dx, int dy, int reach) {
    sampleWindow(reference, size, factor, 0, 0, m_reference);
    sampleWindow(frame, size, factor, dx, dy, m_frame);
    fft2d(m_reference, size, false);
    fft2d(m_frame, size, false);
    const std::vector<float>& weights = frequencyWeights(size);
    double weightSum = 0.0;
    for (size_t i = 0; i < m_frame.size(); ++i) {
        // The frame's spectrum times the reference's conjugate.
        const std::complex<float> f = m_frame[i], r = m_reference[i];
        const std::complex<float> cross(f.real() * r.real() + f.imag() * r.imag(),
                                        f.imag() * r.real() - f.real() * r.imag());
        const float magnitude = std::sqrt(cross.real() * cross.real() + cross.imag() * cross.imag());
        const float kept = weights[i] * std::sqrt(magnitude);
        m_frame[i] = magnitude > 1e-12f ? cross * (kept / magnitude) : std::complex<float>();
        weightSum += kept;
    }
    fft2d(m_frame, size, true);
    Peak peak{0, 0, 0.0, 0.0};
    float highest = -std::numeric_limits<float>::infinity();
    double squares = 0.0;
    for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) {
            const float value = m_frame[size_t(v) * size + u].real();
            squares += double(value) * value;
            const int sx = signedIndex(u, size), sy = signedIndex(v, size);
            if (value > highest && std::abs(sx) <= reach && std::abs(sy) <= reach) {
                highest = value;
                peak.dx = sx;
                peak.dy = sy;
            }
        }
    }
    const double rms = std::sqrt(squares / double(m_frame.size()));
    peak.strength = weightSum > 0.0 ? highest / weightSum : 0.0;
    peak.prominence = rms > 0.0 ? highest / rms : 0.0;
    return peak;
}

const std::vector<float>& FrameAligner::frequencyWeights(int size) {
    if (int(m_weights.size()) != size * size) {
        const double spread = kFrequencySpread * size;
        m_weights.resize(size_t(size) * size);
        for (int v = 0; v < size; ++v) {
            const int fy = signedIndex(v, size);
            for (int u = 0; u < size; ++u) {
                const int fx = signedIndex(u, size);
                m_weights[size_t(v) * size + u] = float(std::exp(-(fx * fx + fy * fy) / (2.0 * spread * spread)));
            }
        }
    }
    return m_weights;
}

void FrameAligner::sampleWindow(const BgraView& picture, int size, int factor, int dx, int dy,
                                std::vector<std::complex<float>>& out) {
    if (int(m_taper.size()) != size) {
        m_taper.resize(size_t(size));
        for (int i = 0; i < size; ++i) m_taper[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * (i + 0.5) / size));
    }
    out.assign(size_t(size) * size, {});
    const int span = size * factor;
    const int x0 = (picture.width - span) / 2 + dx;
    const int y0 = (picture.height - span) / 2 + dy;
    double sum = 0.0;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            int luma = 0;
            for (int b = 0; b < factor; ++b) {
                const uint8_t* row = picture.pixel(0, std::clamp(y0 + j * factor + b, 0, picture.height - 1));
                for (int a = 0; a < factor; ++a) {
                    const uint8_t* p = row + size_t(std::clamp(x0 + i * factor + a, 0, picture.width - 1)) * 4;
                    luma += p[0] + 2 * p[1] + p[2];
                }
            }
            out[size_t(j) * size + i] = float(luma);
            sum += luma;
        }
    }
    const float mean = float(sum / (double(size) * size));
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            auto& value = out[size_t(j) * size + i];
            value = (value.real() - mean) * m_taper[size_t(i)] * m_taper[size_t(j)];
        }
}
