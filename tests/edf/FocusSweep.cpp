/*
 * Records the demo camera at a row of focus settings together with an all-in-focus picture of the
 * same field, and measures pictures against each other. The sweep gives the frames and the ground
 * truth; the other functions convert, compare, rate and displace them for the fusion tests.
 */
#include "FocusSweep.h"

#include <algorithm>
#include <cmath>

// Both ends are included: -80 to 80 in steps of 10 gives 17 frames. Drift is off and exposure
// fixed, so that focus is what changes from frame to frame. The step must be positive.
FocusSweep sweepFocus(int first, int last, int step) {
    DemoSdk sdk(1);
    OpenCamera camera;
    ZelCamera_Set_ResolutionIndex(camera.handle(), 3);
    ZelCamera_Demo_SetStageDrift(camera.handle(), 0);
    fixExposure(camera.handle(), 30000, 100);
    camera.waitForFrameSize(640, 480);
    FocusSweep sweep;
    for (int focus = first; focus <= last; focus += step) {
        ZelCamera_Demo_SetFocus(camera.handle(), focus);
        // The frame under way may still have the old focus; the one after has the new.
        sweep.frames.push_back(toImage(camera.process(camera.freshFrame(2))));
    }
    ZelCamera_Stop(camera.handle());
    RawFrame truth;
    // One byte per raw pixel, with room for the largest size, though only 640 x 480 is in use
    // here.
    truth.pixels.resize(size_t(2592) * 1944);
    ZelCamera_Demo_AllInFocus(camera.handle(), truth.pixels.data(), &truth.header);
    sweep.allInFocus = toImage(camera.process(truth));
    return sweep;
}

// The QImage only borrows the picture's bytes; the copy lets the result outlive them.
QImage toImage(const Picture& picture) {
    return QImage(picture.bgra.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32)
        .copy();
}

// The view owns nothing, so the image must stay alive and unchanged while it is used.
BgraView viewOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), int(image.bytesPerLine())};
}

// Both pictures need the same size and four bytes per pixel; the fourth is skipped. A difference
// of 1 in every channel gives about 48.1 dB. The floor of 1e-12 keeps identical pictures finite,
// at about 168 dB.
double psnr(const QImage& a, const QImage& b, int border) {
    double sum = 0.0;
    double count = 0.0;
    for (int y = border; y < a.height() - border; ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = border * 4; x < (a.width() - border) * 4; ++x) {
            if (x % 4 == 3) continue;
            const double d = double(p[x]) - q[x];
            sum += d * d;
            ++count;
        }
    }
    return 10.0 * std::log10(255.0 * 255.0 / std::max(sum / count, 1e-12));
}

// Mean square of each pixel's difference from its four neighbours. A flat area gives 0; a pixel 10
// brighter than its surroundings adds 40 squared, 1600. At least one pixel is left out at each
// edge, where a neighbour would be missing.
double sharpness(const QImage& picture, int border) {
    const auto luma = [&](int x, int y) {
        const uchar* p = picture.constScanLine(y) + x * 4;
        return (p[0] + 2.0 * p[1] + p[2]) / 4.0;
    };
    double sum = 0.0;
    double count = 0.0;
    for (int y = std::max(border, 1); y < picture.height() - std::max(border, 1); ++y)
        for (int x = std::max(border, 1); x < picture.width() - std::max(border, 1); ++x) {
            const double l = 4 * luma(x, y) - luma(x - 1, y) - luma(x + 1, y) - luma(x, y - 1) - luma(x, y + 1);
            sum += l * l;
            ++count;
        }
    return sum / count;
}

// Moves the content right by dx and down by dy. With dx 2, column 5 is taken from column 3, while
// columns 0 and 1 both repeat column 0.
QImage shifted(const QImage& picture, int dx, int dy) {
    QImage out(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const uchar* source = picture.constScanLine(std::clamp(y - dy, 0, picture.height() - 1));
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = reinterpret_cast<const uint32_t*>(source)[std::clamp(x - dx, 0, picture.width() - 1)];
    }
    return out;
}
