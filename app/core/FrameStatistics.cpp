/*
 * Turns a frame into histograms and a focus score from one pass over a sampled grid. analyseFrame
 * settles the step, sampleFrame counts the colours and returns the grey plane, and
 * laplacianVariance scores that plane. Both focusScore overloads take the same path and keep only
 * the score. No state survives a call.
 */
#include "FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSampleBudget = 262144.0;

// Byte offsets of red, green and blue inside one pixel of the formats frames arrive in.
struct PixelLayout {
    int bytes, red, green, blue;
};

bool layoutOf(QImage::Format format, PixelLayout* layout)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // 0xAARRGGBB words: blue first in memory on the little-endian machines we run on.
        *layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PixelLayout{4, 2, 1, 0} : PixelLayout{4, 1, 2, 3};
        return true;
    case QImage::Format_RGB888:
        *layout = {3, 0, 1, 2};
        return true;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        *layout = {4, 0, 1, 2};
        return true;
    default:
        return false;
    }
}

int luma(int red, int green, int blue)
{
    // The weights add up to 256 and 128 rounds, so white gives 65408 >> 8 = 255 and the result
    // always fits a 256-entry histogram.
    return (77 * red + 150 * green + 29 * blue + 128) >> 8;
}

// The sampled luminance plane, filling the colour histograms on the way.
std::vector<std::uint8_t> sampleFrame(const QImage& frame, int step, FrameStatistics& stats, int* columns,
                                      int* rows)
{
    PixelLayout layout{};
    const bool direct = layoutOf(frame.format(), &layout);
    const QImage converted = direct ? QImage() : frame.convertToFormat(QImage::Format_RGB32);
    const QImage& source = direct ? frame : converted;
    if (!direct)
        layoutOf(QImage::Format_RGB32, &layout);

    *columns = (source.width() + step - 1) / step;
    *rows = (source.height() + step - 1) / step;
    // Both counts are rounded up to match the loops below: width 10 at step 3 samples columns 0,
    // 3, 6 and 9, so 4. Rounding down would let the writes run past the buffer.
    std::vector<std::uint8_t> grey(size_t(*columns) * size_t(*rows));
    auto& lum = stats.counts[Luminance];
    auto& red = stats.counts[Red];
    auto& green = stats.counts[Green];
    auto& blue = stats.counts[Blue];
    const int stride = layout.bytes * step;
    std::uint8_t* out = grey.data();
    for (int y = 0; y < source.height(); y += step) {
        const std::uint8_t* pixel = source.constScanLine(y);
        for (int column = 0; column < *columns; ++column, pixel += stride) {
            const int r = pixel[layout.red], g = pixel[layout.green], b = pixel[layout.blue];
            const int y601 = luma(r, g, b);
            ++red[r];
            ++green[g];
            ++blue[b];
            ++lum[y601];
            *out++ = std::uint8_t(y601);
        }
    }
    stats.samples = std::uint32_t(grey.size());
    return grey;
}

double laplacianVariance(const std::vector<std::uint8_t>& grey, int columns, int rows)
{
    // Only inner samples have four neighbours; a smaller grid has none and would divide by zero.
    if (columns < 3 || rows < 3)
        return 0.0;
    std::int64_t sum = 0, sumSquares = 0;
    for (int y = 1; y < rows - 1; ++y) {
        const std::uint8_t* above = grey.data() + size_t(y - 1) * size_t(columns);
        const std::uint8_t* row = above + columns;
        const std::uint8_t* below = row + columns;
        for (int x = 1; x < columns - 1; ++x) {
            // At most 1020 either way, so its square fits an int; the sums need 64 bits.
            const int laplacian = 4 * row[x] - row[x - 1] - row[x + 1] - above[x] - below[x];
            sum += laplacian;
            sumSquares += laplacian * laplacian;
        }
    }
    const double count = double(columns - 2) * double(rows - 2);
    const double mean = double(sum) / count;
    return double(sumSquares) / count - mean * mean;
}

} // namespace

int statisticsStep(int width, int height)
{
    const double pixels = double(std::max(width, 0)) * double(std::max(height, 0));
    // For 1920 x 1080 the ratio is 7.91 and its root 2.81, so the step is 3 and 640 x 360 samples
    // are taken. Small or empty sizes give 1.
    return std::max(1, int(std::lround(std::sqrt(pixels / kSampleBudget))));
}

FrameStatistics analyseFrame(const QImage& frame, int step)
{
    FrameStatistics stats;
    if (frame.isNull())
        return stats;
    stats.step = step > 0 ? step : statisticsStep(frame.width(), frame.height());
    int columns = 0, rows = 0;
    const std::vector<std::uint8_t> grey = sampleFrame(frame, stats.step, stats, &columns, &rows);
    stats.focus = laplacianVariance(grey, columns, rows);
    return stats;
}

double focusScore(const QImage& frame, int step)
{
    return analyseFrame(frame, step).focus;
}

double focusScore(const QImage& frame, const QRect& region)
{
    const QRect part = region & frame.rect();
    // Copying the part makes the step follow its size: a 400 x 300 region is sampled at every
    // pixel, even in a large frame.
    return part.isEmpty() ? 0.0 : focusScore(frame.copy(part));
}
