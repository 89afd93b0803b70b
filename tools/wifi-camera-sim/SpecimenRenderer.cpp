/*
 * Draws a synthetic blood smear and the data the camera needs to show it. The drawing starts as a
 * canvas of full light, and each cell multiplies the light beneath it by what its stain lets
 * through. renderSpecimen then tints the result with the slide colour, converts it to bytes,
 * builds the field-stop mask and averages what is visible through it. The random generator has a
 * fixed seed, so the picture repeats from run to run.
 */
#include "SpecimenRenderer.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Share of the light taken from each channel at thickness 1: 0 lets everything through, 1 blocks
// it.
struct Absorption {
    double red, green, blue;
};

struct Canvas {
    int width;
    int height;
    std::vector<double> light; // transmitted light per channel, 1 = background
};

// Covers a pixel fully up to half a pixel inside the radius and not at all from half a pixel
// outside; exactly on the radius it gives 0.5.
double smoothEdge(double distance, double radius)
{
    return std::clamp(radius - distance + 0.5, 0.0, 1.0);
}

// Multiplies the light under a disc by the stain's transmission, scaled by a thickness profile.
template <typename Profile>
void stainDisc(Canvas& canvas, double cx, double cy, double radius, Absorption stain, Profile profile)
{
    // The box is cut to the canvas, so a cell may hang over the border.
    const int x0 = std::max(0, int(cx - radius - 1));
    const int x1 = std::min(canvas.width - 1, int(cx + radius + 1));
    const int y0 = std::max(0, int(cy - radius - 1));
    const int y1 = std::min(canvas.height - 1, int(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double coverage = smoothEdge(d, radius);
            if (coverage <= 0.0)
                continue;
            const double thickness = coverage * profile(d / radius);
            double* px = &canvas.light[(std::size_t(y) * canvas.width + x) * 3];
            // Multiplying lets overlapping cells darken each other: two layers that each absorb
            // 0.55 leave 0.45 * 0.45, about 0.2 of the light.
            px[0] *= 1.0 - stain.red * thickness;
            px[1] *= 1.0 - stain.green * thickness;
            px[2] *= 1.0 - stain.blue * thickness;
        }
    }
}

// Red cells are biconcave: thicker at the rim than in the middle.
double redCellProfile(double d)
{
    // Peaks at 1.0 at 0.72 of the radius and falls to about 0.55 in the centre, which gives the
    // pale middle.
    return 0.55 + 0.45 * std::exp(-std::pow((d - 0.72) / 0.28, 2.0));
}

double flatProfile(double)
{
    return 1.0;
}

void addWhiteCell(Canvas& canvas, std::mt19937& random, double cx, double cy, double radius)
{
    stainDisc(canvas, cx, cy, radius, {0.10, 0.16, 0.04}, flatProfile);
    std::uniform_real_distribution<double> angle(0.0, 6.283);
    const double start = angle(random);
    for (int lobe = 0; lobe < 3; ++lobe) {
        // Lobes 1.9 radians apart have centres about 0.57 cell radii from each other, less than
        // two lobe radii, so neighbours merge into one nucleus. They reach 0.73 of the radius and
        // stay inside the cell.
        const double a = start + lobe * 1.9;
        stainDisc(canvas, cx + std::cos(a) * radius * 0.35, cy + std::sin(a) * radius * 0.35,
                  radius * 0.38, {0.45, 0.70, 0.22}, flatProfile);
    }
}

void populate(Canvas& canvas, int cellRadius)
{
    // All cells draw from this one sequence, so an added or removed draw moves every cell after
    // it.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> px(0.0, canvas.width);
    std::uniform_real_distribution<double> py(0.0, canvas.height);
    std::uniform_real_distribution<double> size(0.85, 1.15);
    const double area = double(canvas.width) * canvas.height;
    // The red cells' areas add up to about 38 % of the canvas, overlaps not deducted. A 640x480
    // frame has a 672x512 canvas and cell radius 18, which gives 128 red cells, 2 white cells and
    // 21 platelets.
    const int redCells = int(area / (M_PI * cellRadius * cellRadius) * 0.38);
    for (int i = 0; i < redCells; ++i)
        stainDisc(canvas, px(random), py(random), cellRadius * size(random), {0.12, 0.55, 0.48},
                  redCellProfile);
    for (int i = 0; i < std::max(1, redCells / 45); ++i)
        addWhiteCell(canvas, random, px(random), py(random), cellRadius * 1.35 * size(random));
    for (int i = 0; i < redCells / 6; ++i)
        stainDisc(canvas, px(random), py(random), std::max(1.5, cellRadius * 0.14),
                  {0.35, 0.55, 0.15}, flatProfile);
}

// Values run from 256 in the centre to 15 outside the stop, so the corners stay faintly visible.
// For 640x480 the radius is 344, wider than half the frame, and only the corners are cut off.
std::vector<std::uint16_t> fieldStopMask(int width, int height)
{
    std::vector<std::uint16_t> mask(std::size_t(width) * height);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double radius = std::hypot(cx, cy) * 0.86;
    const double soft = std::max(2.0, radius * 0.04);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double falloff = 1.0 - 0.18 * (d / radius) * (d / radius); // lens vignetting
            const double edge = std::clamp((radius - d) / soft, 0.0, 1.0);
            mask[std::size_t(y) * width + x] = std::uint16_t(256.0 * (0.06 + 0.94 * edge * falloff));
        }
    }
    return mask;
}

} // namespace

SpecimenImage renderSpecimen(int frameWidth, int frameHeight)
{
    SpecimenImage image;
    image.margin = std::max(4, frameWidth / 40);
    image.width = frameWidth + 2 * image.margin;
    image.height = frameHeight + 2 * image.margin;
    Canvas canvas{image.width, image.height,
                  std::vector<double>(std::size_t(image.width) * image.height * 3, 1.0)};
    populate(canvas, std::max(4, frameHeight / 26));

    image.rgb.resize(canvas.light.size());
    // Light never exceeds 1 and the slide colour stays below 255, so the rounded product fits a
    // byte without clamping.
    for (std::size_t i = 0; i < canvas.light.size(); ++i)
        image.rgb[i] = std::uint8_t(std::lround(kSlideBackground[i % 3] * canvas.light[i]));

    image.fieldStop = fieldStopMask(frameWidth, frameHeight);
    // What the sensor sees on average, field stop included: the basis of automatic exposure.
    std::array<double, 3> sum{};
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            // Weights pixels with the same mask renderFrame applies, at the undrifted centre
            // position. The sum is divided by the whole frame, dark corners included.
            const double w = image.fieldStop[std::size_t(y) * frameWidth + x] / 256.0;
            const std::uint8_t* px = &image.rgb[(std::size_t(y + image.margin) * image.width + x + image.margin) * 3];
            for (int c = 0; c < 3; ++c)
                sum[c] += px[c] * w;
        }
    }
    for (int c = 0; c < 3; ++c)
        image.channelMean[c] = sum[c] / (double(frameWidth) * frameHeight);
    return image;
}
