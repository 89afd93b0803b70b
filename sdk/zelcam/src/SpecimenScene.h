// The specimen under the demo microscope, rendered once per sensor mode as a Bayer
// mosaic of what it lets through; the optics' light is the sensor's business.
#pragma once

#include "SensorModes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelcam {

// What the specimen lets through per sensor site, 65535 = clear glass. The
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

// The specimen is thick: its cells lie at these depths, the stage micrometer at its
// own. Depths are micrometres along the optical axis; the default focus is the
// micrometer's, so calibration works at once.
inline constexpr std::array<double, 4> kCellDepthsUm{-6.0, -3.0, 3.0, 6.0};
inline constexpr double kMicrometerDepthUm = 0.0;
// Within half the depth of field of the focus an object is sharp; beyond it the blur
// (a Gaussian's sigma) grows by kDefocusBlurPerUm per micrometre of distance.
inline constexpr double kDepthOfFieldUm = 1.0;
inline constexpr double kDefocusBlurPerUm = 0.3;

// Sigma of the blur, in micrometres, of an object this far from the focus.
double defocusBlurUm(double distanceUm);

struct DepthLayer {
    double depthUm;
    std::vector<uint16_t> transmission;  // per site, 65535 = clear glass
};

// What each depth lets through, rendered once per mode; blurring and combining them
// gives the scene at any focus.
struct SpecimenLayers {
    int width = 0;
    int height = 0;
    int margin = 0;
    double pixelsPerUm = 0.0;
    std::vector<DepthLayer> depths;
};

// A stained smear (nucleated cells and red blood cells of 7.5 um) on clear glass, and
// a stage micrometer with 10 um divisions 50 um below the field centre. The layout is
// fixed by the seed and independent of the mode; only the scale changes.
SpecimenLayers renderSpecimenLayers(const SensorMode& mode, uint32_t seed);

// What the specimen lets through with the microscope focused at focusUm: each depth
// blurred by its distance from the focus. Without a focus every depth is sharp.
SceneImage composeScene(const SpecimenLayers& layers, std::optional<double> focusUm);

}  // namespace zelcam
