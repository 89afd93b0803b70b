/*
 * Renders frames pixel by pixel from a formula for the light, an optional specimen, a dark offset
 * and seeded noise, and measures the mean and relative spread of a frame's channels. The public
 * frame methods all go through render, which combines shading and specimen. These two are pure
 * functions of position, size and optics, so a test can compare a frame with the exact truth.
 * Nothing is kept between calls: the same seed, size and optics give the same frame again.
 */
#include "SyntheticField.h"

#include <algorithm>
#include <cmath>
#include <random>

std::array<double, 3> SyntheticField::shading(int x, int y) const
{
    const double cx = (m_size.width() - 1) / 2.0, cy = (m_size.height() - 1) / 2.0;
    const double r = std::hypot((x - cx) / cx, (y - cy) / cy) / std::sqrt(2.0);  // 1 at the corners
    // cos^4 of the angle off axis, tan^2 of which grows with r^2.
    const double tan2 = (1.0 / std::sqrt(m_optics.cornerRatio) - 1.0) * r * r;
    // With a corner ratio of 0.5, tan2 at the corner is 1 / sqrt(0.5) - 1 = 0.414, and 1 / 1.414^2
    // gives back 0.5.
    const double vignetting = 1.0 / ((1.0 + tan2) * (1.0 + tan2));
    const double speckX = 0.35 * m_size.width(), speckY = 0.45 * m_size.height();
    const double speckRadius = 0.03 * m_size.width();
    // The speck is full within half its radius and fades to nothing at one and a half: at a width
    // of 640 the radius is 19.2 pixels, so full to 9.6 and gone at 28.8.
    const double inSpeck = std::clamp(1.5 - std::hypot(x - speckX, y - speckY) / speckRadius, 0.0, 1.0);
    const double dust = 1.0 - (1.0 - m_optics.dustTransmission) * inSpeck;
    std::array<double, 3> light{};
    for (size_t c = 0; c < 3; ++c)
        light[c] = m_optics.cast[c] * vignetting * dust;
    return light;
}

std::array<double, 3> SyntheticField::specimen(int x, int y) const
{
    // Scales the frame to a grid of 8 x 6 cells with one disc in each, which keeps the pattern the
    // same at other sizes.
    const double u = double(x) / m_size.width() * 8.0, v = double(y) / m_size.height() * 6.0;
    const double du = u - std::floor(u) - 0.5, dv = v - std::floor(v) - 0.5;
    if (std::hypot(du, dv) > 0.35)
        return {1.0, 1.0, 1.0};
    const int cell = int(std::floor(u)) + 8 * int(std::floor(v));
    return {0.9 - 0.1 * (cell % 3), 0.4 + 0.1 * (cell % 4), 0.7 - 0.05 * (cell % 5)};
}

QImage SyntheticField::render(uint32_t seed, bool lit, bool withSpecimen) const
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> noise(0.0, m_optics.noise);
    QImage frame(m_size, QImage::Format_RGB32);
    for (int y = 0; y < m_size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < m_size.width(); ++x) {
            const auto light = shading(x, y);
            const auto object = withSpecimen ? specimen(x, y) : std::array<double, 3>{1.0, 1.0, 1.0};
            int value[3];
            for (size_t c = 0; c < 3; ++c) {
                const double signal = lit ? m_optics.level * light[c] * object[c] : 0.0;
                // Noise is drawn for lit and dark frames alike, so one seed gives the same noise
                // in blank, dark and specimen frames. Clamping comes after rounding: 408 becomes
                // 255, and noise below zero becomes 0.
                value[c] = int(std::clamp(std::lround(m_optics.darkLevel + signal + noise(generator)), 0L, 255L));
            }
            line[x] = qRgb(value[0], value[1], value[2]);
        }
    }
    return frame;
}

QImage SyntheticField::blank(uint32_t seed) const { return render(seed, true, false); }
QImage SyntheticField::dark(uint32_t seed) const { return render(seed, false, false); }
QImage SyntheticField::withSpecimen(uint32_t seed) const { return render(seed, true, true); }

QList<QImage> SyntheticField::blanks(int count) const
{
    QList<QImage> frames;
    // Fixed seeds make a shorter series the beginning of a longer one, and the start at 1000 keeps
    // them apart from the darks at 2000.
    for (int i = 0; i < count; ++i)
        frames.append(blank(1000 + uint32_t(i)));
    return frames;
}

QList<QImage> SyntheticField::darks(int count) const
{
    QList<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.append(dark(2000 + uint32_t(i)));
    return frames;
}

ChannelStatistics statisticsOf(const QImage& frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    std::array<double, 3> sum{}, squares{};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const double values[3] = {double(qRed(line[x])), double(qGreen(line[x])), double(qBlue(line[x]))};
            for (size_t c = 0; c < 3; ++c) {
                sum[c] += values[c];
                squares[c] += values[c] * values[c];
            }
        }
    }
    const double count = double(rgb.width()) * rgb.height();
    ChannelStatistics statistics{};
    for (size_t c = 0; c < 3; ++c) {
        statistics.mean[c] = sum[c] / count;
        // In a nearly uniform channel, rounding can bring the difference just below zero, and its
        // square root would then be NaN.
        const double variance = std::max(0.0, squares[c] / count - statistics.mean[c] * statistics.mean[c]);
        statistics.variation[c] = std::sqrt(variance) / statistics.mean[c];
    }
    return statistics;
}
