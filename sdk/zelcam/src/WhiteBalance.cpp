/*
 * Finds red and blue gains from a sparse sample of one raw frame. Quads that are clipped or too
 * dark are dropped, the brightest of the rest are taken as neutral, and their channel sums are
 * compared after the colour-temperature correction. Green stays the reference at 100 and no state
 * is kept between calls.
 */
#include "WhiteBalance.h"

#include <zelcam.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelcam {
namespace {

constexpr int kSaturated = 250;
constexpr int kTooDark = 16;
constexpr double kBrightFraction = 0.9;  // neutral area: within 10% of the bright level

struct Quad {
    int red;
    int green;  // sum of both green sites
    int blue;
};

// Takes one 2x2 quad per 8x8 block; the even step makes each quad start on a red site.
std::vector<Quad> sampleQuads(const uint8_t* raw, int width, int height) {
    std::vector<Quad> quads;
    for (int y = 0; y + 1 < height; y += 8) {
        const uint8_t* top = raw + size_t(y) * width;
        const uint8_t* bottom = top + width;
        for (int x = 0; x + 1 < width; x += 8) {
            const Quad quad{top[x], top[x + 1] + bottom[x], bottom[x + 1]};
            const int brightest = std::max({quad.red, quad.green / 2, quad.blue});
            // One clipped channel would falsify the colour ratio, so the brightest of the three
            // decides.
            if (brightest < kSaturated && quad.green / 2 >= kTooDark) quads.push_back(quad);
        }
    }
    return quads;
}

int clampGain(double gain) {
    return std::clamp(int(std::lround(gain)), ZELCAM_CHANNEL_GAIN_MIN, ZELCAM_CHANNEL_GAIN_MAX);
}

}  // namespace

std::optional<ChannelGains> oneShotWhiteBalance(const uint8_t* raw, int width, int height,
                                                const Rgb& temperatureGains) {
    std::vector<Quad> quads = sampleQuads(raw, width, height);
    if (quads.empty()) return std::nullopt;

    // The bright level: the 95th percentile of green, robust against a few hot sites.
    std::vector<int> greens(quads.size());
    std::transform(quads.begin(), quads.end(), greens.begin(), [](const Quad& q) { return q.green; });
    // With 200 quads the rank is 190; with one it is 0, so it stays inside the vector.
    const size_t rank = greens.size() * 95 / 100;
    std::nth_element(greens.begin(), greens.begin() + rank, greens.end());
    const double threshold = greens[rank] * kBrightFraction;

    double red = 0, green = 0, blue = 0;
    for (const Quad& quad : quads) {
        if (quad.green < threshold) continue;
        red += quad.red;
        green += quad.green / 2.0;
        blue += quad.blue;
    }
    if (red <= 0 || blue <= 0 || green <= 0) return std::nullopt;

    const double seenRed = red * temperatureGains.r;
    const double seenGreen = green * temperatureGains.g;
    const double seenBlue = blue * temperatureGains.b;
    // Corrected sums of 800, 1000 and 500 give gains of 125, 100 and 200.
    return ChannelGains{clampGain(100.0 * seenGreen / seenRed), 100,
                        clampGain(100.0 * seenGreen / seenBlue)};
}

}  // namespace zelcam
