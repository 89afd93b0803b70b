#include "AutoExposure.h"

#include <zelcam.h>

#include <algorithm>
#include <cmath>

namespace zelcam {
namespace {

// Strongest correction per frame, so noise or a passing object cannot make it swing.
constexpr double kMaxStep = 2.0;

int64_t flickerPeriodUs(int powerFrequency) {
    if (powerFrequency == 1) return 10000;  // 50 Hz mains: light pulses at 100 Hz
    if (powerFrequency == 2) return 8333;   // 60 Hz mains: 120 Hz
    return 0;
}

}  // namespace

double meanRawLevel(const uint8_t* raw, int width, int height) {
    uint64_t sum = 0;
    uint64_t count = 0;
    // Steps of 2 rows and 1 column in blocks keep both rows of the mosaic in the sample.
    for (int y = 0; y + 1 < height; y += 8) {
        for (int row = y; row <= y + 1; ++row) {
            const uint8_t* line = raw + size_t(row) * width;
            for (int x = 0; x + 1 < width; x += 8) {
                sum += line[x] + line[x + 1];
                count += 2;
            }
        }
    }
    return count ? double(sum) / double(count) : 0.0;
}

// Whole flicker periods only, so every row sees the same light: with gain to make up
// the rest, round down; without, round to the nearest period that fits `longest`.
double flickerFreeExposure(double exposure, int64_t period, bool roundDown, double longest) {
    if (period <= 0 || exposure < period) return exposure;
    double periods = roundDown ? std::floor(exposure / period) : std::round(exposure / period);
    if (periods * period > longest) periods = std::floor(longest / period);
    return std::max(1.0, periods) * double(period);
}

ExposureParameters nextAutoExposure(const AutoExposureRequest& request) {
    const ExposureParameters& current = request.current;
    const double measured = std::max(request.measuredLevel, 0.5);
    const int64_t period = flickerPeriodUs(request.powerFrequency);
    // With gain to spare the frame rate is kept; without, exposure may slow it down.
    const int64_t frameLimitUs = std::clamp<int64_t>(request.maxExposureUs, ZELCAM_EXPOSURE_MIN_US,
                                                     kAutoExposureMaxUs);
    const bool onTarget = std::abs(measured - request.target) <= request.tolerance / 2.0;
    const bool flickerFree = period == 0 || current.exposureUs < period ||
                             current.exposureUs % period == 0;
    const bool keepsFrameRate = !request.adjustGain || current.exposureUs <= frameLimitUs ||
                                current.analogGain >= ZELCAM_ANALOG_GAIN_MAX;
    if (onTarget && flickerFree && keepsFrameRate) return current;

    // On target but out of step with the mains or the frame rate: keep the level.
    const double step = onTarget ? 1.0 : std::clamp(request.target / measured, 1.0 / kMaxStep, kMaxStep);
    const double wanted = double(current.exposureUs) * current.analogGain / 100.0 * step;
    const double shortest = ZELCAM_EXPOSURE_MIN_US;

    if (!request.adjustGain) {
        const double gain = current.analogGain / 100.0;
        const double longest = double(kAutoExposureMaxUs);
        const double exposure = flickerFreeExposure(std::clamp(wanted / gain, shortest, longest),
                                                    period, false, longest);
        return {std::llround(exposure), current.analogGain};
    }
    const double maxGain = ZELCAM_ANALOG_GAIN_MAX / 100.0;
    // Exposure up to the frame time, then gain, then longer exposure once gain is spent.
    double longest = double(frameLimitUs);
    if (wanted > longest * maxGain) longest = std::min(wanted / maxGain, double(kAutoExposureMaxUs));
    const double exposure = flickerFreeExposure(std::clamp(wanted, shortest, longest), period, true,
                                                longest);
    const double gain = std::clamp(wanted / exposure, 1.0, maxGain);
    return {std::llround(exposure), int(std::lround(gain * 100.0))};
}

}  // namespace zelcam
