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

class SensorSimulator {
public:
    explicit SensorSimulator(uint32_t specimenSeed);

    // Writes one raw frame of the mode (width * height bytes) captured at
    // `timeSeconds` on the camera's clock: stage drift, exposure and analog gain,
    // the lamp's 100 Hz flicker over the rolling shutter, and gain-dependent noise.
    void capture(int modeIndex, const ExposureParameters& exposure, double timeSeconds,
                 uint8_t* raw);

    // Renders the specimen for a mode now, so the first frame is not delayed.
    void prepare(int modeIndex);

private:
    const SceneImage& scene(int modeIndex);
    void computeRowLight(const SensorMode& mode, const ExposureParameters& exposure,
                         double timeSeconds, int rows);

    uint32_t m_seed;
    std::array<std::unique_ptr<SceneImage>, kSensorModes.size()> m_scenes;
    std::vector<float> m_noise;     // unit normal deviates, padded by a row
    std::vector<float> m_rowLight;  // light reaching each row relative to a steady lamp
    uint32_t m_frameNumber = 0;
};

}  // namespace zelcam
