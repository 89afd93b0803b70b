// Automatic exposure: one regulation step per frame toward the target level.
#pragma once

#include "SensorSimulator.h"

#include <cstdint>

namespace zelcam {

struct AutoExposureRequest {
    ExposureParameters current;
    double measuredLevel;  // mean raw level of the frame taken with `current`
    int target;
    int tolerance;         // the target is held within +/- tolerance / 2
    bool adjustGain;
    int powerFrequency;    // 0 DC, 1 50 Hz, 2 60 Hz
    int64_t maxExposureUs; // longest exposure that keeps the chosen frame rate
};

// Longest exposure automatic exposure ever chooses; beyond it the frame rate would
// drop below a usable live picture.
inline constexpr int64_t kAutoExposureMaxUs = 100000;

// Mean raw level of a frame, from a sparse grid of sites that covers every channel.
double meanRawLevel(const uint8_t* raw, int width, int height);

// The exposure and gain for the next frame.
ExposureParameters nextAutoExposure(const AutoExposureRequest& request);

}  // namespace zelcam
