// The demo sensor: turns the rendered specimen into raw RGGB frames.
#pragma once

#include "SensorModes.h"
#include "SpecimenScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelcam {

struct ExposureParameters {
    int64_t exposureUs;
    int analogGain;  // hundredths
};

// Exposure at which a white object reaches full scale at unity gain.
inline constexpr int64_t kReferenceExposureUs = 40000;

// Where the stage stands: its focus, and whether it drifts slowly as a real one does.
struct StagePosition {
    double focusUm;
    bool drifting;
};

class SensorSimulator {
public:
    explicit SensorSimulator(uint32_t specimenSeed);

    // Writes one raw frame of the mode (width * height bytes) captured at
    // `timeSeconds` on the camera's clock: focus and stage drift, exposure and analog
    // gain, the lamp's 100 Hz flicker over the rolling shutter, and gain-dependent noise.
    void capture(int modeIndex, const ExposureParameters& exposure, double timeSeconds,
                 const StagePosition& stage, uint8_t* raw);

    // The same specimen with every depth in focus, the stage at rest, a steady lamp and
    // no noise: what a perfect extended-depth picture would show.
    void captureAllInFocus(int modeIndex, const ExposureParameters& exposure, uint8_t* raw);

    // Renders the specimen for a mode and focus now, so a frame is not delayed; a new
    // focus blurs the depths anew, other frames reuse the result.
    void prepare(int modeIndex, double focusUm);

private:
    const SpecimenLayers& layers(int modeIndex);
    const SceneImage& scene(int modeIndex, double focusUm);
    void readOut(const SensorMode& mode, const SceneImage& image, int offsetX, int offsetY,
                 const ExposureParameters& exposure, float noiseLevel, uint8_t* raw);
    void computeRowLight(const SensorMode& mode, const ExposureParameters& exposure,
                         double timeSeconds, int rows);

    uint32_t m_seed;
    std::array<std::unique_ptr<SpecimenLayers>, kSensorModes.size()> m_layers;
    std::array<std::unique_ptr<SceneImage>, kSensorModes.size()> m_scenes;
    std::array<double, kSensorModes.size()> m_sceneFocusUm{};
    std::vector<float> m_noise;     // unit normal deviates, padded by a row
    std::vector<float> m_rowLight;  // light reaching each row relative to a steady lamp
    uint32_t m_frameNumber = 0;
};

}  // namespace zelcam
