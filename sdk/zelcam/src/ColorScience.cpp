/*
 * Works out colour casts from black-body radiance at three wavelengths, with green as the
 * reference. lampResponse divides the lamp's light by daylight, while temperatureCorrection
 * divides daylight by the light. At the lamp's temperature the two therefore cancel, up to the
 * scaling of the brightest channel.
 */
#include "ColorScience.h"

#include <zelcam.h>

#include <algorithm>
#include <cmath>

namespace zelcam {
namespace {

constexpr double kRedNm = 610.0;
constexpr double kGreenNm = 540.0;
constexpr double kBlueNm = 465.0;
constexpr double kDaylightKelvin = 6500.0;

// Planck's law up to a constant factor; the constant cancels in every ratio used here.
double planck(double nanometres, double kelvin) {
    constexpr double secondRadiationConstant = 1.4387769e-2;  // h c / k in m K
    const double metres = nanometres * 1e-9;
    return 1.0 / (std::pow(metres, 5.0) *
                  (std::exp(secondRadiationConstant / (metres * kelvin)) - 1.0));
}

}  // namespace

// Needs a temperature above zero: at 0 all three radiances vanish and the ratios are no longer
// numbers.
Rgb blackbodyRgb(double kelvin) {
    const double green = planck(kGreenNm, kelvin);
    return {planck(kRedNm, kelvin) / green, 1.0, planck(kBlueNm, kelvin) / green};
}

Rgb lampResponse() {
    const Rgb lamp = blackbodyRgb(ZELCAM_LAMP_COLOR_TEMPERATURE);
    const Rgb daylight = blackbodyRgb(kDaylightKelvin);
    const Rgb relative{lamp.r / daylight.r, 1.0, lamp.b / daylight.b};
    const double brightest = std::max({relative.r, relative.g, relative.b});
    return {relative.r / brightest, relative.g / brightest, relative.b / brightest};
}

Rgb temperatureCorrection(double kelvin) {
    const Rgb light = blackbodyRgb(kelvin);
    const Rgb daylight = blackbodyRgb(kDaylightKelvin);
    return {daylight.r / light.r, 1.0, daylight.b / light.b};
}

}  // namespace zelcam
