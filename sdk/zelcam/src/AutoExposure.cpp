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

ExposureParameters nextAutoExposure(const AutoExposureRequest& request) {
    const ExposureParameters& current = request.current;
    const double measured = std::max(request.measuredLevel, 0.5);
    const int64_t period = flickerPeriodUs(request.powerFrequency);
    const bool onTarget = std::abs(measured - request.target) <= request.tolerance / 2.0;
    const bool flickerFree = period == 0 || current.exposureUs < period ||
                             current.exposureUs % period == 0;
    if (onTarget && flickerFree) return current;

    // On target but out of step with a newly chosen mains frequency: keep the level,
    // fix the period.
    const double step = onTarget ? 1.0 : std::clamp(request.target / measured, 1.0 / kMaxStep, kMaxStep);
    const double wanted = double(current.exposureUs) * current.analogGain / 100.0 * step;
    const double maxGain = request.adjustGain ? ZELCAM_ANALOG_GAIN_MAX / 100.0
                                              : current.analogGain / 100.0;
    const double fixedGain = request.adjustGain ? 1.0 : current.analogGain / 100.0;

    double exposure = std::clamp(wanted / fixedGain, double(ZELCAM_EXPOSURE_MIN_US),
                                 double(kAutoExposureMaxUs));
    if (period > 0 && exposure >= period) {
        // Whole flicker periods only, so every row sees the same light. With gain
        // available, round down and let gain make up the rest; without, round to the
        // nearest period.
        const double periods = request.adjustGain ? std::floor(exposure / period)
                                                  : std::round(exposure / period);
        exposure = std::max(1.0, periods) * period;
    }
    const int64_t exposureUs = std::llround(exposure);
    double gain = fixedGain;
    if (request.adjustGain) gain = std::clamp(wanted / double(exposureUs), 1.0, maxGain);
    return {exposureUs, int(std::lround(gain * 100.0))};
}

}  // namespace zelcam
