#include "MicroscopeOptics.h"

#include "ColorScience.h"

#include <algorithm>
#include <cmath>

namespace zelcam {
namespace {

// Distances are measured in half diagonals of the full sensor's field (256 x 192 um).
constexpr double kFieldHalfDiagonalUm = 160.0;

// How strongly an objective shades the field: 1 for the weakest, less for stronger ones,
// whose smaller fields are evener.
double shadingStrength(int objective) {
    switch (objective) {
    case 4: return 1.0;
    case 10: return 0.55;
    case 20: return 0.35;
    case 40: return 0.22;
    default: return 0.12;
    }
}

struct Speck {
    double u, v;      // centre, in half diagonals from the optical axis
    double radiusUm;
    double depth;     // the light it takes away at the centre, at full strength
};

// Dust on the sensor's cover glass: out of focus, so soft discs.
constexpr Speck kSpecks[] = {
    {-0.42, -0.18, 6.0, 0.30}, {0.31, 0.27, 4.0, 0.22}, {0.12, -0.36, 3.0, 0.18},
    {-0.15, 0.41, 5.0, 0.15},  {0.55, -0.05, 3.5, 0.25}, {-0.05, 0.08, 2.5, 0.12},
};

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Sensor sites in units of the half diagonal, the optical axis at 0.
struct SiteGrid {
    const SensorMode& mode;
    double unitsPerSite;
    double u(int px) const { return (px + 0.5 - mode.width / 2.0) * unitsPerSite; }
    double v(int py) const {
        return (py + 0.5 - mode.height / 2.0) * unitsPerSite + mode.centreYUm / kFieldHalfDiagonalUm;
    }
    int column(double u) const { return int(std::floor(u / unitsPerSite + mode.width / 2.0)); }
    int row(double v) const {
        return int(std::floor((v - mode.centreYUm / kFieldHalfDiagonalUm) / unitsPerSite + mode.height / 2.0));
    }
};

// The lamp, vignetting and colour cast, smooth over the field.
void shadeField(const SiteGrid& grid, double strength, std::vector<float>& light) {
    const Rgb lamp = lampResponse();
    const double lampColour[3] = {lamp.r, lamp.g, lamp.b};
    // cos^4 of the angle off axis; tan^2 of it grows with r^2. The corners keep cornerRatio.
    const double cornerRatio = 1.0 - 0.5 * strength;
    const double tanSquaredAtCorner = 1.0 / std::sqrt(cornerRatio) - 1.0;
    const double hotU = 0.18 * strength, hotV = -0.12 * strength;
    // Red falls off a little slower and blue faster than green: a warm rim.
    const double castPerRSquared[3] = {0.04 * strength, 0.0, -0.10 * strength};
    for (int py = 0; py < grid.mode.height; ++py) {
        const double v = grid.v(py);
        float* row = &light[size_t(py) * size_t(grid.mode.width)];
        for (int px = 0; px < grid.mode.width; ++px) {
            const double u = grid.u(px);
            const double rSquared = u * u + v * v;
            const double t = 1.0 + tanSquaredAtCorner * rSquared;
            const double vignetting = 1.0 / (t * t);
            const double lampSpot = 1.0 - 0.12 * strength * ((u - hotU) * (u - hotU) + (v - hotV) * (v - hotV));
            const double tilt = 1.0 + 0.06 * strength * (0.8 * u + 0.6 * v);
            const int c = bayerChannel(px, py);
            row[px] = float(kGlassTransmission * lampColour[c] * vignetting * lampSpot * tilt *
                            (1.0 + castPerRSquared[c] * rSquared));
        }
    }
}

// The specks' shadows; sharper and darker with the narrow light cone of weak objectives.
void shadeDust(const SiteGrid& grid, double strength, std::vector<float>& light) {
    for (const Speck& speck : kSpecks) {
        const double radius = speck.radiusUm / kFieldHalfDiagonalUm;
        const double depth = speck.depth * (0.4 + 0.6 * strength);
        const double blur = 0.5 - 0.2 * strength;  // edge width, in radii
        const int x0 = std::max(0, grid.column(speck.u - 1.5 * radius));
        const int x1 = std::min(grid.mode.width, grid.column(speck.u + 1.5 * radius) + 1);
        const int y0 = std::max(0, grid.row(speck.v - 1.5 * radius));
        const int y1 = std::min(grid.mode.height, grid.row(speck.v + 1.5 * radius) + 1);
        for (int py = y0; py < y1; ++py) {
            float* row = &light[size_t(py) * size_t(grid.mode.width)];
            for (int px = x0; px < x1; ++px) {
                const double d = std::hypot(grid.u(px) - speck.u, grid.v(py) - speck.v) / radius;
                row[px] *= float(1.0 - depth * smoothstep(1.0 + blur, 1.0 - blur, d));
            }
        }
    }
}

}  // namespace

bool isObjective(int magnification) {
    return std::find(std::begin(kObjectives), std::end(kObjectives), magnification) != std::end(kObjectives);
}

std::vector<float> renderShading(const SensorMode& mode, int objective) {
    const SiteGrid grid{mode, 1.0 / (pixelsPerMicrometre(mode) * kFieldHalfDiagonalUm)};
    const double strength = shadingStrength(objective);
    std::vector<float> light(size_t(mode.width) * size_t(mode.height));
    shadeField(grid, strength, light);
    shadeDust(grid, strength, light);
    return light;
}

}  // namespace zelcam
