// Colour of light: the lamp's cast on the sensor and the colour-temperature correction.
#pragma once

namespace zelcam {

struct Rgb {
    double r;
    double g;
    double b;
};

// Relative red, green and blue radiance of a black body (green = 1), sampled at the
// peak wavelengths of the sensor's three colour filters.
Rgb blackbodyRgb(double kelvin);

// Raw sensor response to a white object under the simulated lamp (brightest channel
// 1). The sensor is balanced for daylight (6500 K), so a warm lamp shows as a cast.
Rgb lampResponse();

// Channel gains (green = 1) that make light of this colour temperature look like
// daylight: 6500 K gives 1, 1, 1; the lamp's own temperature cancels its cast.
Rgb temperatureCorrection(double kelvin);

}  // namespace zelcam
