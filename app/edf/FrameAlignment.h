// Where a frame stands against a reference picture of the same field: the translation
// found by phase correlation, coarse on a reduced copy, then exact on full pixels.
#pragma once

#include "FocusFusion.h"
#include "PhaseCorrelation.h"

#include <memory>
#include <optional>
#include <vector>

struct FrameShift {
    int dx = 0;  // frame pixel (x + dx, y + dy) shows reference pixel (x, y)
    int dy = 0;
};

class FrameAligner {
public:
    // The shift of frame against reference (both of one size), or none when the two do
    // not show the same field clearly enough to tell.
    std::optional<FrameShift> align(const BgraView& reference, const BgraView& frame);

    // The largest square window correlated, in pixels of its level.
    static constexpr int kWindow = 256;

private:
    struct Peak {
        int dx, dy;
        double strength;    // 1 for identical pictures, near 0 for unrelated ones
        double prominence;  // the peak over the root mean square of the whole correlation
        bool clear() const;
    };
    // Correlates the window of `size` pixels, each the mean of factor x factor frame
    // pixels, centred on the picture; the frame's window is displaced by (dx, dy). The
    // peak is sought within `reach` of that displacement.
    Peak correlate(const BgraView& reference, const BgraView& frame, int size, int factor, int dx, int dy,
                   int reach);
    void sampleWindow(const BgraView& picture, int size, int factor, int dx, int dy, float* out);

    std::unique_ptr<PhaseCorrelation> m_correlation;
    std::vector<float> m_taper;
};
