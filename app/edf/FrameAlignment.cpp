#include "FrameAlignment.h"

#include "LumaReduction.h"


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
// A frame out of focus keeps only the coarse frequencies: the fine ones are faded out
// by a Gaussian of this many cycles per pixel.
constexpr double kFrequencySpread = 0.12;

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
    if (!m_correlation || m_correlation->width() != size)
        m_correlation = std::make_unique<PhaseCorrelation>(size, size, kFrequencySpread);
    sampleWindow(reference, size, factor, 0, 0, m_correlation->reference());
    sampleWindow(frame, size, factor, dx, dy, m_correlation->frame());
    const PhaseCorrelation::Peak found = m_correlation->correlate(reach, reach);
    return {int(std::lround(found.dx)), int(std::lround(found.dy)), found.strength, found.prominence};
}

void FrameAligner::sampleWindow(const BgraView& picture, int size, int factor, int dx, int dy,
                                float* out) {
    if (int(m_taper.size()) != size) {
        m_taper.resize(size_t(size));
        for (int i = 0; i < size; ++i) m_taper[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * (i + 0.5) / size));
    }
    const int span = size * factor;
    const int x0 = (picture.width - span) / 2 + dx;
    const int y0 = (picture.height - span) / 2 + dy;
    reduceLuma(picture, x0, y0, size, size, factor, out);
    double sum = 0.0;
    for (int i = 0; i < size * size; ++i) sum += out[i];
    const float mean = float(sum / (double(size) * size));
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float& value = out[size_t(j) * size + i];
            value = (value - mean) * m_taper[size_t(i)] * m_taper[size_t(j)];
        }
}
