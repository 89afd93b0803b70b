#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>

// What a frame says about exposure and focus, measured on a grid of sampled pixels so that
// a full-resolution frame costs well under a millisecond. No widgets: the live histogram,
// and anything else that has to judge focus, call these.

enum HistogramChannel { Luminance = 0, Red = 1, Green = 2, Blue = 3, HistogramChannelCount = 4 };

struct FrameStatistics {
    // counts[channel][value]: how many sampled pixels have that 8-bit value.
    std::array<std::array<std::uint32_t, 256>, HistogramChannelCount> counts{};
    std::uint32_t samples = 0;
    // Variance of the Laplacian of the sampled luminance: sharper pictures give more.
    double focus = 0.0;
    int step = 1; // the sampling grid's spacing in frame pixels
    // Where focus was scored, in frame pixels; empty for the whole frame.
    QRect focusRegion;
};

// The grid spacing that keeps the sample count near a quarter of a million pixels.
int statisticsStep(int width, int height);

// Histograms and focus score of frame, sampling every step-th pixel of every step-th row
// (0: statisticsStep of the frame). Luminance is Rec. 601 luma.
FrameStatistics analyseFrame(const QImage& frame, int step = 0);

// The focus score alone, on the same grid.
double focusScore(const QImage& frame, int step = 0);
// The focus score of the part of frame inside region, on the grid of the part's size.
double focusScore(const QImage& frame, const QRect& region);
