// The specimen under the demo microscope, rendered once per sensor mode as a Bayer
// mosaic of light reaching the sensor.
#pragma once

#include "SensorModes.h"

#include <cstdint>
#include <vector>

namespace zelcam {

// Light level per sensor site, 65535 = a white object at the reference exposure. The
// image is larger than the mode by `margin` pixels on every side so the stage can
// drift; margin is even, so any even offset keeps the RGGB phase.
struct SceneImage {
    int width = 0;
    int height = 0;
    int margin = 0;
    std::vector<uint16_t> pixels;
};

// How far the stage drifts from its rest position, in micrometres.
inline constexpr double kStageDriftUm = 4.0;

// A stained smear (nucleated cells and red blood cells of 7.5 um) on clear glass, and
// a stage micrometer with 10 um divisions 50 um below the field centre. The layout is
// fixed by the seed and independent of the mode; only the scale changes.
SceneImage renderSpecimen(const SensorMode& mode, uint32_t seed);

}  // namespace zelcam
