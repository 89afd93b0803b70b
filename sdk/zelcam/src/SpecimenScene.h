// The specimen under the demo microscope, rendered once per sensor mode as a Bayer
// mosaic of what it lets through; the optics' light is the sensor's business.
#pragma once

#include "SensorModes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelcam {

// What the specimen lets through per sensor site, 65535 = clear glass. The
// image is larger than its useful part by `margin` pixels on every side; margin is even,
// so any even offset keeps the RGGB phase.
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
    std::vector<uint16_t> transmission;  // per site, 65535 = clear glass; empty: all clear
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

// The slide is rendered in square tiles of kTileUm, each with a margin of kTileMarginUm so
// that blurring a depth does not show the tiles' edges. Slide pixels are specimen
// micrometres times the mode's pixels per micrometre; tile (i, j) covers slide pixels
// [i, i + 1) x [j, j + 1) times tileSites(mode).
inline constexpr double kTileUm = 64.0;
inline constexpr double kTileMarginUm = 8.0;
int tileSites(const SensorMode& mode);
int tileMargin(const SensorMode& mode);

// Sites nearest to a length in this mode, rounded to an even count so the RGGB phase holds.
inline int evenSites(double micrometres, const SensorMode& mode) {
    return 2 * int(std::lround(micrometres * pixelsPerMicrometre(mode) / 2.0));
}

// The glass slide: specimen beyond the stage's travel by half a field, clear glass beyond.
inline constexpr double kSlideLeftUm = ZELCAM_DEMO_STAGE_X_MIN_UM - 150.0;
inline constexpr double kSlideRightUm = ZELCAM_DEMO_STAGE_X_MAX_UM + 150.0;
inline constexpr double kSlideTopUm = ZELCAM_DEMO_STAGE_Y_MIN_UM - 130.0;
inline constexpr double kSlideBottomUm = ZELCAM_DEMO_STAGE_Y_MAX_UM + 130.0;
inline constexpr double kClearAreaHalfWidthUm = 350.0;
inline constexpr double kClearAreaHalfHeightUm = 300.0;

struct HomeSmear;

// What lies on the slide, fixed by the seed. Around the stage's home, stage position
// (0, 0), a stained smear (nucleated cells and red blood cells of 7.5 um) and the stage
// micrometer with 10 um divisions 50 um below it; beyond, regions a few fields wide of
// smear, tissue section and bare glass with debris strewn over them, drawn region cell by
// region cell from the seed and the cell's place, and a clear area with nothing on it.
class SlideLayout {
public:
    explicit SlideLayout(uint32_t seed);
    uint32_t seed() const { return m_seed; }
    const HomeSmear& home() const { return *m_home; }

private:
    uint32_t m_seed;
    std::shared_ptr<const HomeSmear> m_home;
};

// What each depth of one tile lets through, with the tile's margin on every side; a
// depth holding nothing there has no transmission.
SpecimenLayers renderTileLayers(const SlideLayout& layout, const SensorMode& mode, int tileX, int tileY);

// What the specimen lets through with the microscope focused at focusUm: each depth
// blurred by its distance from the focus. Without a focus every depth is sharp.
SceneImage composeScene(const SpecimenLayers& layers, std::optional<double> focusUm);

}  // namespace zelcam
