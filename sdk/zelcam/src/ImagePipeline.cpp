/*
 * Turns a raw RGGB frame with one byte per site into a four-byte-per-pixel image, row by row. Each
 * row passes through tone tables and demosaic, then an optional colour matrix and grey conversion,
 * and finally optional sharpening and flips. Only three toned and three coloured rows are held at
 * once, in rings indexed by row number modulo three, so the order in which process fills and reads
 * them matters. Buffers and tables are kept between frames and rebuilt when the size or settings
 * change. Nothing here locks, so calls on one object must not overlap.
 */
#include "ImagePipeline.h"

#include "ColorScience.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelcam {
namespace {

constexpr int kMaxSharpenSixteenths = 48;  // level 100 adds three times the detail
constexpr double kDisplayGamma = 2.2;
constexpr double kBrightnessScale = 1.0 / 250.0;
constexpr double kLumaRed = 0.299, kLumaGreen = 0.587, kLumaBlue = 0.114;

// Halves round up: 1 and 2 average to 2.
inline uint8_t average(uint8_t a, uint8_t b) { return uint8_t((a + b + 1) >> 1); }
inline uint8_t select(uint8_t mask, uint8_t ifSet, uint8_t ifClear) {
    return uint8_t((ifSet & mask) | (ifClear & ~mask));
}

// Rows outside the frame mirror about the edge; stepping by two keeps the Bayer phase.
inline int mirrorRow(int y, int height) {
    if (y < 0) return std::min(-y, height - 1);
    if (y >= height) return std::max(2 * height - 2 - y, 0);
    return y;
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The product applies b first and then a.
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 product{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) product[i][j] += a[i][k] * b[k][j];
    return product;
}

// Rotation of the colour cube about its grey axis: changes hue, keeps grey grey.
Matrix3 hueRotation(int degrees) {
    const double angle = degrees * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle) / std::sqrt(3.0);
    const double t = (1.0 - c) / 3.0;
    // Each row sums to c + 3t = 1, which is why equal red, green and blue come out unchanged.
    return {{{c + t, t - s, t + s}, {t + s, c + t, t - s}, {t - s, t + s, c + t}}};
}

// Blend between the luma grey (0) and the colour (1), beyond 1 away from grey.
Matrix3 saturationScale(double amount) {
    const double luma[3] = {kLumaRed, kLumaGreen, kLumaBlue};
    Matrix3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = (1.0 - amount) * luma[j] + (i == j ? amount : 0.0);
    return m;
}

// Gain is clipped at full scale before the curve. With gamma 100 the exponent is 1 / 2.2, about
// 0.45; gamma must not be 0. Contrast pivots on mid-grey, and a brightness of 50 adds 0.2 of full
// scale.
uint8_t toneValue(int value, double gain, const ImageSettings& s) {
    double x = std::min(1.0, value / 255.0 * gain);
    x = std::pow(x, 100.0 / (kDisplayGamma * s.gamma));
    x = (x - 0.5) * (s.contrast / 100.0) + 0.5 + s.brightness * kBrightnessScale;
    return uint8_t(std::lround(255.0 * std::clamp(x, 0.0, 1.0)));
}

// Bilinear demosaic of one row of an RGGB mosaic. The same neighbour averages serve
// every site; the column's parity picks which one each channel takes, so the loop has
// no branches and vectorises.
template <bool RedRow>
void demosaicRow(const uint8_t* __restrict p, const uint8_t* __restrict c,
                 const uint8_t* __restrict n, const uint8_t* __restrict evenMask, int width,
                 uint8_t* __restrict red, uint8_t* __restrict green, uint8_t* __restrict blue) {
    // Reads one site beyond each end of the three input rows, which toneRow has to have filled.
    for (int x = 0; x < width; ++x) {
        const uint8_t m = evenMask[x];
        const uint8_t across = average(c[x - 1], c[x + 1]);
        const uint8_t vertical = average(p[x], n[x]);
        const uint8_t cross = average(across, vertical);
        const uint8_t diagonal = average(average(p[x - 1], p[x + 1]), average(n[x - 1], n[x + 1]));
        // A red row alternates red and green sites, so its blue neighbours lie on the diagonals or
        // directly above and below. The other rows swap the roles of red and blue.
        if (RedRow) {
            red[x] = select(m, c[x], across);
            green[x] = select(m, cross, c[x]);
            blue[x] = select(m, diagonal, vertical);
        } else {
            red[x] = select(m, vertical, diagonal);
            green[x] = select(m, c[x], cross);
            blue[x] = select(m, across, c[x]);
        }
    }
}

// Unsharp mask: adds the difference to the four-neighbour mean, scaled in sixteenths.
// Kept in 16 bits (|difference * amount| < 2^14) so eight bytes go per vector lane set.
void sharpenRow(const uint8_t* __restrict up, const uint8_t* __restrict centre,
                const uint8_t* __restrict down, int bytes, int16_t amount,
                uint8_t* __restrict out) {
    // Offsets of 4 bytes reach the same channel of the next pixel, so each row needs one spare
    // pixel at both ends.
    for (int i = 0; i < bytes; ++i) {
        const uint8_t blur = average(average(centre[i - 4], centre[i + 4]), average(up[i], down[i]));
        const auto detail = int16_t(int16_t(centre[i]) - int16_t(blur));
        // For a centre of 120, a blur of 100 and amount 48, the detail 20 gives 960 / 16 = 60 and
        // the result is 180. Sums outside 0 to 255 are clamped below.
        const auto value = int16_t(centre[i] + int16_t(int16_t(detail * amount) >> 4));
        out[i] = uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
    }
}

}  // namespace

void ImagePipeline::resize(int width, int height) {
    m_width = width;
    m_height = height;
    m_output.assign(size_t(width) * height * 4, 0);
    // The padding on both sides lets the demosaic loop run over the edges without special cases.
    for (auto& row : m_toned) row.assign(size_t(width) + 2 * kTonedPad, 0);
    for (auto& row : m_colour) row.assign((size_t(width) + 2) * 4, 0);
    m_red.assign(size_t(width), 0);
    m_green.assign(size_t(width), 0);
    m_blue.assign(size_t(width), 0);
    m_flipRow.assign(size_t(width) * 4, 0);
    m_evenMask.resize(size_t(width));
    for (int x = 0; x < width; ++x) m_evenMask[size_t(x)] = (x & 1) ? 0x00 : 0xFF;
}

// Costly, as it fills two tables of 65536 entries, so process calls it only when a setting has
// changed.
void ImagePipeline::updateTables(const ImageSettings& s) {
    const Rgb correction = temperatureCorrection(s.colorTemperature);
    const double gains[3] = {s.redGain / 100.0 * correction.r, s.greenGain / 100.0 * correction.g,
                             s.blueGain / 100.0 * correction.b};
    for (int channel = 0; channel < 3; ++channel)
        for (int value = 0; value < 256; ++value)
            m_curve[size_t(channel)][size_t(value)] = toneValue(value, gains[channel], s);
    // Two neighbouring sites per look-up: red/green on even rows, green/blue on odd.
    // Keys and entries are the two bytes as they lie in memory, whatever the byte order.
    for (size_t row = 0; row < 2; ++row) {
        m_pairCurve[row].resize(65536);
        for (int first = 0; first < 256; ++first)
            for (int second = 0; second < 256; ++second) {
                const uint8_t sites[2] = {uint8_t(first), uint8_t(second)};
                // Curves 0, 1 and 2 are red, green and blue, so row parity 0 pairs red with green
                // and parity 1 pairs green with blue.
                const uint8_t toned[2] = {m_curve[row][size_t(first)], m_curve[row + 1][size_t(second)]};
                uint16_t key, entry;
                std::memcpy(&key, sites, 2);
                std::memcpy(&entry, toned, 2);
                m_pairCurve[row][key] = entry;
            }
    }

    m_colourMatrixIsIdentity = s.hue == 0 && s.saturation == 100;
    // Hue is rotated first, then saturation is applied.
    const Matrix3 rgb = multiply(saturationScale(s.saturation / 100.0), hueRotation(s.hue));
    // libyuv pixels are blue, green, red, alpha in memory; its coefficients are 1/64.
    const int rgbIndexOfByte[3] = {2, 1, 0};
    m_colourMatrix.fill(0);
    for (int out = 0; out < 3; ++out)
        for (int in = 0; in < 3; ++in)
            m_colourMatrix[size_t(out * 4 + in)] = int8_t(std::clamp(
                std::lround(64.0 * rgb[size_t(rgbIndexOfByte[out])][size_t(rgbIndexOfByte[in])]),
                -128L, 127L));
    // 64 / 64 passes alpha through unchanged.
    m_colourMatrix[15] = 64;

    // Integer division: level 50 gives 24, while levels 1 and 2 give 0 and take the path without
    // sharpening.
    m_sharpenAmount = s.sharpenEnable ? s.sharpenLevel * kMaxSharpenSixteenths / 100 : 0;
    m_tableSettings = s;
    m_tablesValid = true;
}

// Rows y - 1, y and y + 1 fall in different slots, and toning row y + 3 overwrites row y.
uint8_t* ImagePipeline::tonedRow(int y) { return m_toned[size_t(y % 3)].data() + kTonedPad; }

uint8_t* ImagePipeline::colourRingRow(int y) { return m_colour[size_t(y % 3)].data() + 4; }

uint8_t* ImagePipeline::outputRow(int y, const ImageSettings& s) {
    const int row = s.vFlip ? m_height - 1 - y : y;
    return m_output.data() + size_t(row) * m_width * 4;
}

// Handles sites in pairs, so the width has to be even and at least 2.
void ImagePipeline::toneRow(int y, const uint8_t* raw) {
    const uint8_t* __restrict source = raw + size_t(y) * m_width;
    uint8_t* __restrict toned = tonedRow(y);
    const uint16_t* __restrict pairCurve = m_pairCurve[size_t(y & 1)].data();
    for (int x = 0; x + 1 < m_width; x += 2) {
        uint16_t key;
        std::memcpy(&key, source + x, 2);
        std::memcpy(toned + x, pairCurve + key, 2);
    }
    // The borders mirror by two columns, so each padded site has the colour its position calls
    // for: column -1 is odd and copies column 1.
    toned[-1] = toned[1];
    toned[-2] = toned[0];
    toned[m_width] = toned[m_width - 2];
    toned[m_width + 1] = toned[m_width - 1];
}

// Rows y - 1, y and y + 1, mirrored at the frame edges, must already be toned and still be in the
// ring.
void ImagePipeline::colourRow(int y, uint8_t* target) {
    const uint8_t* above = tonedRow(mirrorRow(y - 1, m_height));
    const uint8_t* below = tonedRow(mirrorRow(y + 1, m_height));
    if ((y & 1) == 0)
        demosaicRow<true>(above, tonedRow(y), below, m_evenMask.data(), m_width, m_red.data(),
                          m_green.data(), m_blue.data());
    else
        demosaicRow<false>(above, tonedRow(y), below, m_evenMask.data(), m_width, m_red.data(),
                           m_green.data(), m_blue.data());
    const int stride = m_width * 4;
    libyuv::MergeARGBPlane(m_red.data(), m_width, m_green.data(), m_width, m_blue.data(),
                           m_width, nullptr, 0, target, stride, m_width, 1);
    if (!m_colourMatrixIsIdentity)
        libyuv::ARGBColorMatrix(target, stride, target, stride, m_colourMatrix.data(), m_width, 1);
    // Comes after the matrix, so hue and saturation still influence the grey values.
    if (m_tableSettings.monochrome) libyuv::ARGBGray(target, stride, 0, 0, m_width, 1);
}

// Needs the coloured neighbours of row y in the ring. A horizontal flip goes through m_flipRow, so
// that the mirroring does not read and write the same row.
void ImagePipeline::emitRow(int y, const ImageSettings& s) {
    uint8_t* destination = outputRow(y, s);
    uint8_t* target = s.hFlip ? m_flipRow.data() : destination;
    sharpenRow(colourRingRow(mirrorRow(y - 1, m_height)), colourRingRow(y),
               colourRingRow(mirrorRow(y + 1, m_height)), m_width * 4, int16_t(m_sharpenAmount), target);
    if (s.hFlip) libyuv::ARGBMirror(target, m_width * 4, destination, m_width * 4, m_width, 1);
}

// Expects rows packed without gaps. The returned buffer belongs to this object and is overwritten
// by the next call.
uint8_t* ImagePipeline::process(const uint8_t* raw, int width, int height,
                                const ImageSettings& settings) {
    if (width != m_width || height != m_height) resize(width, height);
    if (!m_tablesValid || settings != m_tableSettings) updateTables(settings);

    toneRow(0, raw);
    if (m_sharpenAmount == 0) {
        // Without sharpening each demosaiced row goes straight to its place.
        for (int y = 0; y < height; ++y) {
            // The row below must be toned before row y is demosaiced.
            if (y + 1 < height) toneRow(y + 1, raw);
            uint8_t* destination = outputRow(y, settings);
            colourRow(y, settings.hFlip ? m_flipRow.data() : destination);
            if (settings.hFlip)
                libyuv::ARGBMirror(m_flipRow.data(), width * 4, destination, width * 4, width, 1);
        }
        return m_output.data();
    }

    if (height > 1) toneRow(1, raw);
    auto colourIntoRing = [&](int y) {
        uint8_t* row = colourRingRow(y);
        colourRow(y, row);
        // Repeats the first and last pixel outside the row, for the sideways reach of sharpenRow.
        std::memcpy(row - 4, row, 4);
        std::memcpy(row + size_t(width) * 4, row + size_t(width - 1) * 4, 4);
    };
    colourIntoRing(0);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height) {
            // This takes the slot of toned row y - 1, which is no longer needed: colouring row y +
            // 1 reads toned rows y to y + 2.
            if (y + 2 < height) toneRow(y + 2, raw);
            colourIntoRing(y + 1);
        }
        // Coloured rows y - 1, y and y + 1 are all present now; the next pass replaces y - 1.
        emitRow(y, settings);
    }
    return m_output.data();
}

}  // namespace zelcam
