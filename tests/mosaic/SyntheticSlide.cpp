/*
 * Paints a repeatable stained slide and cuts camera-like frames out of it at whole or fractional
 * positions. One random generator runs through all the painting helpers, so the picture depends on
 * the seed, the size and the order of the draws; adding a draw early changes what follows it.
 * Cutting samples a copy first and then puts blur, gain and noise on that copy, so one slide
 * serves many frames.
 */
#include "SyntheticSlide.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Random colours on a coarse grid, smoothly enlarged: blobs of stain `cell` pixels wide.
QImage stainBlobs(QSize size, int cell, std::mt19937& random) {
    // The two extra nodes keep the grid at least 2 x 2 and are squeezed in with the rest: 640
    // pixels at cell 48 give 15 nodes, about 43 pixels apart.
    QImage grid(size.width() / cell + 2, size.height() / cell + 2, QImage::Format_RGB32);
    std::uniform_int_distribution<int> level(-40, 40);
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const int shade = level(random);
            // With shade within 40 either way, red stays in 180..220, green in 110..190 and blue
            // in 177..203, so no channel overflows.
            grid.setPixel(x, y, qRgb(200 + shade / 2, 150 + shade, 190 + shade / 3));
        }
    return grid.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawCells(QPainter& painter, QSize size, std::mt19937& random) {
    std::uniform_real_distribution<double> x(0, size.width()), y(0, size.height()), radius(6, 28), unit(0, 1);
    // One cell for each 2500 pixels keeps the density equal on slides of different size: 640 x 480
    // gets 122.
    const int cells = size.width() * size.height() / 2500;
    for (int i = 0; i < cells; ++i) {
        const QPointF centre(x(random), y(random));
        const double r = radius(random);
        painter.setPen(QPen(QColor(90, 30, 110, 200), 1.5));
        painter.setBrush(QColor(150 + int(60 * unit(random)), 70, 160, 120));
        painter.drawEllipse(centre, r, r * (0.6 + 0.4 * unit(random)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(50, 20, 80, 220));
        painter.drawEllipse(centre, r / 3, r / 3);
    }
    // The pen is still off from the last nucleus, so the debris is plain dark dots 3 pixels wide.
    painter.setBrush(QColor(40, 30, 30));
    for (int i = 0; i < cells; ++i) painter.drawEllipse(QPointF(x(random), y(random)), 1.5, 1.5);
}

void blurAlongRows(QImage& image, int length) {
    std::vector<int> sums;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The row is overwritten in place, so the averages must read from an untouched copy.
        std::vector<QRgb> source(row, row + image.width());
        for (int x = 0; x < image.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            // The window is cut at the row's ends and n counts what is left: length 25 averages 25
            // pixels inside the row, but 13 at x = 0.
            for (int k = std::max(0, x - length / 2); k <= std::min(image.width() - 1, x + length / 2); ++k, ++n) {
                r += qRed(source[size_t(k)]);
                g += qGreen(source[size_t(k)]);
                b += qBlue(source[size_t(k)]);
            }
            row[x] = qRgb(r / n, g / n, b / n);
        }
    }
}

// Bilinear between the four slide pixels round each frame pixel.
QImage sampled(const QImage& picture, QPointF at, QSize size) {
    // The caller must keep the frame on the slide: only the neighbours one past the last column or
    // row are held back.
    const int x0 = int(std::floor(at.x())), y0 = int(std::floor(at.y()));
    const int wx = int(std::lround((at.x() - x0) * 256)), wy = int(std::lround((at.y() - y0) * 256));
    // The weights add up to 65536. At x = 10.25 and a whole y, wx is 64, so the left pixel gets
    // 49152 and the right one 16384; adding 32768 before the shift rounds to nearest.
    const int weights[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    QImage image(size, QImage::Format_RGB32);
    // The right and lower neighbours stay on the slide at its last column and row.
    const int lastColumn = picture.width() - 1;
    for (int y = 0; y < size.height(); ++y) {
        const uint8_t* above = picture.constScanLine(y0 + y);
        const uint8_t* below = picture.constScanLine(std::min(picture.height() - 1, y0 + y + 1));
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const size_t left = size_t(x0 + x) * 4;
            const size_t right = size_t(std::min(lastColumn, x0 + x + 1)) * 4;
            for (int c = 0; c < 4; ++c) {
                const int sum = above[left + c] * weights[0] + above[right + c] * weights[1] +
                                below[left + c] * weights[2] + below[right + c] * weights[3];
                out[x * 4 + c] = uint8_t((sum + 32768) >> 16);
            }
        }
    }
    return image;
}

}  // namespace

SyntheticSlide makeSlide(QSize size, QRect blank, uint32_t seed) {
    std::mt19937 random(seed);
    SyntheticSlide slide{stainBlobs(size, 48, random), blank};
    QPainter painter(&slide.picture);
    painter.setOpacity(0.4);
    // The fine layer goes over the coarse one at 40 %, giving detail at two scales.
    painter.drawImage(0, 0, stainBlobs(size, 8, random));
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCells(painter, size, random);
    // Filled last, so that no stain or cell reaches into the blank area; an empty rectangle paints
    // nothing.
    painter.fillRect(blank, QColor(236, 232, 238));
    return slide;
}

QImage cutFrame(const SyntheticSlide& slide, QPointF at, QSize size, const FrameLook& look) {
    QImage image = sampled(slide.picture, at, size);
    // Blur comes before gain and noise, so the noise stays sharp as it would from a sensor.
    if (look.blurLength > 1) blurAlongRows(image, look.blurLength);
    uint32_t state = look.noiseSeed * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* bytes = image.scanLine(y);
        for (int i = 0; i < image.width() * 4; ++i) {
            // The fourth byte of an RGB32 pixel is no colour and must stay 255.
            if (i % 4 == 3) continue;
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 29) - 4;  // -4 .. 3
            // The gain is rounded before noise is added, and the clamp stops wrapping: 250 at gain
            // 1.12 makes 280 and is stored as 255.
            bytes[i] = uint8_t(std::clamp(int(bytes[i] * look.gain + 0.5) + noise, 0, 255));
        }
    }
    return image;
}
