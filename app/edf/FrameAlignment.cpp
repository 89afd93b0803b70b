#include "FrameAlignment.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A peak weaker than this, or standing out less than this far above the correlation's
// spread, is no better than unrelated pictures give (a blank field, noise, the same
// specimen turned or moved away); frames of a sweep stand above both by far.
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

    const Peak coarse = correlate(reference, frame, size, factor, 0, 0);
    if (!coarse.clear()) return std::nullopt;
    FrameShift shift{coarse.dx * factor, coarse.dy * factor};
    if (factor > 1) {
        const Peak fine = correlate(reference, frame, size, 1, shift.dx, shift.dy);
        if (!fine.clear() || std::abs(fine.dx) > factor || std::abs(fine.dy) > factor)
            return std::nullopt;
        shift.dx += fine.dx;
        shift.dy += fine.dy;
    }
    if (std::abs(shift.dx) > frame.width / kMaxShiftFraction || std::abs(shift.dy) > frame.height / kMaxShiftFraction)
        return std::nullopt;
    return shift;
}

FrameAligner::Peak FrameAligner::correlate(const BgraView& reference, const BgraView& frame, int size,
                                           int factor, int dx, int dy) {
    sampleWindow(reference, size, factor, 0, 0, m_reference);
    sampleWindow(frame, size, factor, dx, dy, m_frame);
    fft2d(m_reference, size, false);
    fft2d(m_frame, size, false);
    const double spread = kFrequencySpread * size;
    double weightSum = 0.0;
    for (int v = 0; v < size; ++v) {
        const int fy = signedIndex(v, size);
        for (int u = 0; u < size; ++u) {
            const int fx = signedIndex(u, size);
            const float weight = float(std::exp(-(fx * fx + fy * fy) / (2.0 * spread * spread)));
            auto& cross = m_frame[size_t(v) * size + u];
            cross *= std::conj(m_reference[size_t(v) * size + u]);
            const float magnitude = std::abs(cross);
            const float kept = weight * std::sqrt(magnitude);
            cross = magnitude > 1e-12f ? cross * (kept / magnitude) : std::complex<float>();
            weightSum += kept;
        }
    }
    fft2d(m_frame, size, true);
    const auto best = std::max_element(m_frame.begin(), m_frame.end(),
                                       [](const auto& a, const auto& b) { return a.real() < b.real(); });
    const int index = int(best - m_frame.begin());
    double squares = 0.0;
    for (const auto& value : m_frame) squares += double(value.real()) * value.real();
    const double rms = std::sqrt(squares / double(m_frame.size()));
    const double strength = weightSum > 0.0 ? best->real() / weightSum : 0.0;
    return {signedIndex(index % size, size), signedIndex(index / size, size), strength,
            rms > 0.0 ? best->real() / rms : 0.0};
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
