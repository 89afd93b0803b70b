// The demo sensor: turns the rendered specimen into raw RGGB frames.
#pragma once

#include "MicroscopeOptics.h"
#include "SensorModes.h"
#include "SlideTiles.h"
#include "SpecimenScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelcam {

struct ExposureParameters {
    int64_t exposureUs;
    int analogGain;  // hundredths
};

// Exposure at which a white object reaches full scale at unity gain.
inline constexpr int64_t kReferenceExposureUs = 40000;

// What the camera looks at: where the stage stands (its focus, and whether it drifts
// slowly as a real one does), the objective, whether a slide lies on it and the lamp is
// on, and where the stage is at the end of the exposure and how far it moved during it.
struct MicroscopeState {
    double focusUm = 0.0;
    bool drifting = false;
    int objective = ZELCAM_DEMO_OBJECTIVE_DEFAULT;
    bool blankSlide = false;
    bool lightOn = true;
    double stageXUm = 0.0;
    double stageYUm = 0.0;
    double motionXUm = 0.0;
    double motionYUm = 0.0;
};

class SensorSimulator {
public:
    explicit SensorSimulator(uint32_t specimenSeed);

    // Writes one raw frame of the mode (width * height bytes) captured at
    // `timeSeconds` on the camera's clock: focus and stage drift, the objective's shading,
    // exposure and analog gain, the lamp's 100 Hz flicker over the rolling shutter,
    // gain-dependent noise, and the blur of a moving stage.
    void capture(int modeIndex, const ExposureParameters& exposure, double timeSeconds,
                 const MicroscopeState& microscope, uint8_t* raw);

    // The same view with every depth in focus, the stage at rest where it stands, a
    // steady lamp and no noise: what a perfect extended-depth picture would show.
    void captureAllInFocus(int modeIndex, const ExposureParameters& exposure,
                           const MicroscopeState& microscope, uint8_t* raw);
    // As captureAllInFocus, through ideal optics: the specimen lit evenly by white light.
    void captureTrueSpecimen(int modeIndex, const ExposureParameters& exposure,
                             const MicroscopeState& microscope, uint8_t* raw);

    // Renders the slide under the field and the shading for a mode, focus and objective
    // now, so a frame is not delayed; a new focus blurs the depths anew, a new objective
    // shades anew, other frames reuse the results.
    void prepare(int modeIndex, const MicroscopeState& microscope);

private:
    // Which part of the slide each row of a frame sees: slide pixels of the frame's top
    // left at each instant of the exposure (more than one while the stage moves).
    struct FieldView {
        SlideTiles* tiles;  // none: a blank slide
        std::optional<double> focusUm;
        std::vector<std::pair<int, int>> origins;
    };
    SlideTiles& tiles(int modeIndex);
    FieldView viewOf(int modeIndex, const MicroscopeState& microscope, std::optional<double> focusUm,
                     double driftXUm, double driftYUm);
    void readSceneRow(const SensorMode& mode, const FieldView& view, int y);
    const std::vector<float>& shading(int modeIndex, int objective);
    // Light per site: rows `stride` floats apart; a stride of 0 lights every row alike.
    struct SiteLight {
        const float* rows;
        size_t stride;
    };
    SiteLight lightOf(int modeIndex, const MicroscopeState& microscope);
    void readOut(const SensorMode& mode, const FieldView& view, SiteLight light,
                 const ExposureParameters& exposure, float noiseLevel, uint8_t* raw);
    void computeRowLight(const SensorMode& mode, const ExposureParameters& exposure,
                         double timeSeconds, int rows);

    uint32_t m_seed;
    SlideLayout m_layout;
    std::array<std::unique_ptr<SlideTiles>, kSensorModes.size()> m_tiles;
    std::vector<uint16_t> m_sceneRow;    // what one row of the field sees
    std::vector<uint16_t> m_instantRow;  // the same at one instant of a moving exposure
    std::vector<uint32_t> m_rowSum;
    std::array<std::vector<float>, kSensorModes.size()> m_shading;
    std::array<int, kSensorModes.size()> m_shadingObjective{};
    std::vector<uint16_t> m_clearGlass;  // one row of a blank slide
    std::vector<float> m_noLight;        // one row with the lamp off
    std::vector<float> m_evenLight;      // one row through ideal optics
    std::vector<float> m_noise;     // unit normal deviates, padded by a row
    std::vector<float> m_rowLight;  // light reaching each row relative to a steady lamp
    uint32_t m_frameNumber = 0;
};

}  // namespace zelcam
