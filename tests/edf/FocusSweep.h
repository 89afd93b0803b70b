// A focus sweep of the demo camera across its specimen's depth, its all-in-focus
// ground truth, and the measures the fused picture is judged by.
#pragma once

#include "DemoCameraSession.h"
#include "FocusFusion.h"

#include <QImage>

#include <vector>

struct FocusSweep {
    std::vector<QImage> frames;  // RGB32, one per focus position
    QImage allInFocus;
};

enum class SweepResolution { Small, Large };  // 640 x 480, 1280 x 960

// Frames at focus positions first..last (tenths of a micrometre) in steps, the stage
// held at rest.
FocusSweep sweepFocus(int first, int last, int step, SweepResolution resolution = SweepResolution::Small);

QImage toImage(const Picture& picture);
BgraView viewOf(const QImage& image);
// Peak signal-to-noise ratio of a against b over the colour channels, in dB, leaving
// out `border` pixels along every edge.
double psnr(const QImage& a, const QImage& b, int border = 0);
// The same over the pixels within `reach` of an edge of the truth, where a fusion that
// takes the blur round an object for detail shows halos.
double psnrNearEdges(const QImage& picture, const QImage& truth, int reach);
// How far from an edge such halos reach in a picture this wide.
inline int haloReach(int width) { return width / 64; }
// Mean squared Laplacian of the luma: larger for sharper pictures.
double sharpness(const QImage& picture, int border = 0);
// The picture with its content moved by (dx, dy), the edges repeated.
QImage shifted(const QImage& picture, int dx, int dy);
