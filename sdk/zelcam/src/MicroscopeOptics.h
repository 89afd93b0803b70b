// The light path of the demo microscope between lamp and sensor: how bright each sensor
// site sees clear glass. Fixed to the sensor, so the stage drifts beneath it.
#pragma once

#include "SensorModes.h"

#include <vector>

namespace zelcam {

// Objectives the demo microscope carries, by magnification.
inline constexpr int kObjectives[] = {4, 10, 20, 40, 100};
bool isObjective(int magnification);

// Per site of the mode (width * height, rows top first), the light reaching it through
// clear glass with the brightest lamp channel 1 at unity: the lamp's colour, cos^4
// vignetting, an off-centre lamp with a gentle tilt, a colour cast towards the edge and
// the shadows of a few dust specks on the sensor, all stronger at low magnification.
std::vector<float> renderShading(const SensorMode& mode, int objective);

// What clear glass lets through; through ideal optics every site sees this much of the
// lamp's brightest channel, neutral and even.
inline constexpr float kGlassTransmission = 0.95f;

}  // namespace zelcam
