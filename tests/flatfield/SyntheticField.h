// Synthetic microscope frames with known optics: cos^4 vignetting, a colour cast, a dust
// speck, a dark offset and sensor noise, over a blank field or a known specimen.
#pragma once

#include <QImage>
#include <QList>
#include <QSize>

#include <array>
#include <cstdint>

struct SyntheticOptics {
    double level = 200.0;                         // a clear field's centre, above the dark level
    double cornerRatio = 0.5;                     // cos^4 falloff at the corners
    std::array<double, 3> cast{1.0, 0.85, 0.6};   // red, green, blue of the light
    double dustTransmission = 0.6;                // one speck left of the centre
    double darkLevel = 8.0;
    double noise = 1.0;                           // standard deviation, levels
};

class SyntheticField {
public:
    SyntheticField(QSize size, SyntheticOptics optics) : m_size(size), m_optics(optics) {}

    // The light per channel (red, green, blue) reaching pixel (x, y) relative to level.
    std::array<double, 3> shading(int x, int y) const;
    // A specimen of coloured discs; 1 is clear glass. Independent of the frame size.
    std::array<double, 3> specimen(int x, int y) const;

    // Frames in RGB32, each with its own noise (seed).
    QImage blank(uint32_t seed) const;
    QImage dark(uint32_t seed) const;
    QImage withSpecimen(uint32_t seed) const;
    QList<QImage> blanks(int count) const;
    QList<QImage> darks(int count) const;

private:
    QImage render(uint32_t seed, bool lit, bool withSpecimen) const;

    QSize m_size;
    SyntheticOptics m_optics;
};

struct ChannelStatistics {
    std::array<double, 3> mean;               // red, green, blue
    std::array<double, 3> variation;          // coefficient of variation
};
ChannelStatistics statisticsOf(const QImage& frame);
