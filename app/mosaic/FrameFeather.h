// Blending a frame into a tiled layer so seams do not show: each frame pixel counts by
// its distance from the frame's edge against the weight the layer already holds there.
#pragma once

#include "TiledLayer.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <vector>

class FrameFeather {
public:
    // The weight rises from the frame's edge to full over `ramp` pixels.
    FrameFeather(QSize frame, int ramp);

    // Blends a frame of the feather's size with its top-left at `at`, in between layer
    // pixels too (the frame is then interpolated, so that no rounding is built into the
    // mosaic for later frames to inherit); the layer's colour bytes of a pixel are taken
    // from rows of `pixelStep` bytes a pixel, each times `gain` (which evens out exposure).
    void blend(TiledLayer& layer, QPointF at, const uint8_t* frame, int stride, int pixelStep, double gain) const;

private:
    struct Taps {
        int here, left, up, upLeft;
    };
    // One run of layer pixels from frame column i of row j on.
    void blendRun(uint8_t* pixels, const uint8_t* here, const uint8_t* left, const uint8_t* up, const uint8_t* upLeft,
                  int count, int channels, int pixelStep, const Taps& taps, int gainSteps, int i, int j,
                  std::vector<uint16_t>& shares) const;
    uint8_t weight(int x, int y) const { return std::min(m_columns[size_t(x)], m_rows[size_t(y)]); }

    QSize m_size;
    std::vector<uint8_t> m_columns, m_rows;
    // How far a new pixel moves the layer's, in 256ths, by its weight and the layer's.
    std::vector<uint16_t> m_share;
};
