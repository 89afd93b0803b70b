/*
 * Takes pictures of the demo camera at a row of focus positions and one with everything in focus,
 * and measures how near another picture comes to that truth. Frames go to the fusion through
 * viewOf, which copies nothing, and the fused picture comes back to the measures. These read four
 * bytes per pixel, three colours and one that does not count, and a comparison needs two pictures
 * of the same size. Nothing is kept between calls.
 */
#include "FocusSweep.h"

#include <algorithm>
#include <cmath>

// The step must be above 0 or the loop does not end; the last position is included when the steps
// meet it, so -80 to 80 by 10 gives 17 frames.
FocusSweep sweepFocus(int first, int last, int step, SweepResolution resolution) {
    DemoSdk sdk(1);
    OpenCamera camera;
    const bool large = resolution == SweepResolution::Large;
    ZelCamera_Set_ResolutionIndex(camera.handle(), large ? 2 : 3);
    // Without drift all frames and the truth show the same field, pixel on pixel.
    ZelCamera_Demo_SetStageDrift(camera.handle(), 0);
    // With a fixed exposure the frames differ in focus and not in brightness, which psnr would
    // count as error.
    fixExposure(camera.handle(), 30000, 100);
    // Frames of the former size may still arrive after the change.
    camera.waitForFrameSize(large ? 1280 : 640, large ? 960 : 480);
    FocusSweep sweep;
    for (int focus = first; focus <= last; focus += step) {
        ZelCamera_Demo_SetFocus(camera.handle(), focus);
        // The frame under way may still have the old focus; the one after has the new.
        sweep.frames.push_back(toImage(camera.process(camera.freshFrame(2))));
    }
    ZelCamera_Stop(camera.handle());
    RawFrame truth;
    // Room for 2592 x 1944 pixels whichever size is set; the header filled in by the call tells
    // the real one.
    truth.pixels.resize(size_t(2592) * 1944);
    ZelCamera_Demo_AllInFocus(camera.handle(), truth.pixels.data(), &truth.header);
    sweep.allInFocus = toImage(camera.process(truth));
    return sweep;
}

QImage toImage(const Picture& picture) {
    // The QImage only borrows the picture's bytes, and the picture is often a temporary, so a deep
    // copy is returned.
    return QImage(picture.bgra.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32)
        .copy();
}

// The view points into the image, which must outlive it and stay unchanged meanwhile.
BgraView viewOf(const QImage& image) {
    return {image.constBits(), image.width(), image.height(), int(image.bytesPerLine())};
}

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
    // The floor keeps equal pictures finite: 10 * log10(65025 / 1e-12) is about 168 dB.
    return 10.0 * std::log10(255.0 * 255.0 / std::max(sum / count, 1e-12));
}

double sharpness(const QImage& picture, int border) {
    const auto luma = [&](int x, int y) {
        const uchar* p = picture.constScanLine(y) + x * 4;
        return (p[0] + 2.0 * p[1] + p[2]) / 4.0;
    };
    double sum = 0.0;
    double count = 0.0;
    // At least one pixel is left out on each side, because the Laplacian reads all four
    // neighbours.
    for (int y = std::max(border, 1); y < picture.height() - std::max(border, 1); ++y)
        for (int x = std::max(border, 1); x < picture.width() - std::max(border, 1); ++x) {
            const double l = 4 * luma(x, y) - luma(x - 1, y) - luma(x + 1, y) - luma(x, y - 1) - luma(x, y + 1);
            sum += l * l;
            ++count;
        }
    return sum / count;
}

QImage shifted(const QImage& picture, int dx, int dy) {
    QImage out(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        // Output row y comes from row y - dy: with dy = 3, row 5 shows row 2, and rows 0 to 2
        // repeat row 0.
        const uchar* source = picture.constScanLine(std::clamp(y - dy, 0, picture.height() - 1));
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = reinterpret_cast<const uint32_t*>(source)[std::clamp(x - dx, 0, picture.width() - 1)];
    }
    return out;
}

namespace {

// Pixels within `reach` of a place where the luma of `picture` changes by more than
// `step` from one pixel to the next.
std::vector<bool> nearEdges(const QImage& picture, int reach, int step) {
    const int w = picture.width(), h = picture.height();
    const auto luma = [&](int x, int y) {
        const uchar* p = picture.constScanLine(y) + x * 4;
        return (p[0] + 2 * p[1] + p[2]) / 4;
    };
    std::vector<bool> edge(size_t(w) * h, false);
    // Each pixel is compared with its right and lower neighbours, so the last row and column are
    // not marked themselves, though the spread below may reach them.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            edge[size_t(y) * w + x] = std::abs(luma(x + 1, y) - luma(x, y)) > step ||
                                      std::abs(luma(x, y + 1) - luma(x, y)) > step;
    std::vector<bool> near(edge.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!edge[size_t(y) * w + x]) continue;
            // Marks a square cut off at the picture's sides: x = 2 with reach 10 fills columns 0
            // to 12, 13 pixels.
            for (int v = std::max(0, y - reach); v <= std::min(h - 1, y + reach); ++v)
                std::fill_n(near.begin() + std::ptrdiff_t(size_t(v) * w + std::max(0, x - reach)),
                            std::min(w - 1, x + reach) - std::max(0, x - reach) + 1, true);
        }
    return near;
}

}  // namespace

double psnrNearEdges(const QImage& picture, const QImage& truth, int reach) {
    // The edges come from the truth, so halos in the judged picture cannot change which pixels
    // count. Without an edge the result is the 168 dB of equal pictures.
    const std::vector<bool> near = nearEdges(truth, reach, 12);
    double sum = 0.0;
    double count = 0.0;
    for (int y = 0; y < truth.height(); ++y) {
        const uchar* p = picture.constScanLine(y);
        const uchar* q = truth.constScanLine(y);
        for (int x = 0; x < truth.width(); ++x) {
            if (!near[size_t(y) * truth.width() + x]) continue;
            for (int c = 0; c < 3; ++c) {
                const double d = double(p[x * 4 + c]) - q[x * 4 + c];
                sum += d * d;
                ++count;
            }
        }
    }
    return 10.0 * std::log10(255.0 * 255.0 / std::max(sum / std::max(count, 1.0), 1e-12));
}
