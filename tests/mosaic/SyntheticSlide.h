// A large textured picture standing in for a slide (stain blobs, cells, debris, a blank
// area), and frames cut from it as a camera on a moving stage would see them.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>

struct SyntheticSlide {
    QImage picture;
    QRect blank;  // nothing but an even background here
};

// `seed` makes slides that share nothing.
SyntheticSlide makeSlide(QSize size, QRect blank, uint32_t seed);

struct FrameLook {
    double gain = 1.0;  // exposure
    int blurLength = 0;  // horizontal motion blur, in pixels
    uint32_t noiseSeed = 1;
};

// The frame of `size` whose top-left pixel lies at `at` of the slide (in between pixels
// too) as the camera gives it: exposure, blur, sensor noise.
QImage cutFrame(const SyntheticSlide& slide, QPointF at, QSize size, const FrameLook& look);
