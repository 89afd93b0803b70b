// Every adjustable value of one demo camera, as the C interface sets and reads it.
#pragma once

#include "StageTravel.h"

#include <zelcam.h>

#include <cstdint>

namespace zelcam {

// Gains, contrast and saturation are percentages with 100 as neutral, and hue is in degrees.
// ImagePipeline keeps a copy of the last settings it used and rebuilds its tables when the new
// ones differ.
struct ImageSettings {
    int brightness = ZELCAM_BRIGHTNESS_DEFAULT;
    int contrast = ZELCAM_CONTRAST_DEFAULT;
    int hue = ZELCAM_HUE_DEFAULT;
    int saturation = ZELCAM_SATURATION_DEFAULT;
    int gamma = ZELCAM_GAMMA_DEFAULT;
    int redGain = ZELCAM_CHANNEL_GAIN_DEFAULT;
    int greenGain = ZELCAM_CHANNEL_GAIN_DEFAULT;
    int blueGain = ZELCAM_CHANNEL_GAIN_DEFAULT;
    int colorTemperature = ZELCAM_COLOR_TEMPERATURE_DEFAULT;
    int monochrome = 0;
    int hFlip = 0;
    int vFlip = 0;
    int sharpenEnable = 0;
    int sharpenLevel = ZELCAM_SHARPEN_LEVEL_DEFAULT;

    // Covers every field, so a new field must be added here too. If it were left out, changing it
    // alone would not make ImagePipeline refresh its tables.
    bool operator==(const ImageSettings& o) const {
        return brightness == o.brightness && contrast == o.contrast && hue == o.hue &&
               saturation == o.saturation && gamma == o.gamma && redGain == o.redGain &&
               greenGain == o.greenGain && blueGain == o.blueGain &&
               colorTemperature == o.colorTemperature && monochrome == o.monochrome &&
               hFlip == o.hFlip && vFlip == o.vFlip && sharpenEnable == o.sharpenEnable &&
               sharpenLevel == o.sharpenLevel;
    }
    bool operator!=(const ImageSettings& o) const { return !(*this == o); }
};

// Analog gain is a percentage, so 100 means a factor of 1. The tolerance is the full width of the
// band: 10 allows the level to stray 5 either side of the target.
struct ExposureSettings {
    int64_t exposureUs = ZELCAM_EXPOSURE_DEFAULT_US;
    int analogGain = ZELCAM_ANALOG_GAIN_DEFAULT;
    int autoExposure = 1;
    int aeTarget = ZELCAM_AE_TARGET_DEFAULT;
    int aeTolerance = ZELCAM_AE_TOLERANCE_DEFAULT;
    int powerFrequency = ZELCAM_POWER_FREQUENCY_DEFAULT;
};

// The demo microscope: focus in tenths of a micrometre, whether the stage drifts, the
// objective's magnification, the switches for blank-field and dark references, and
// where the stage travels over the slide.
struct StageSettings {
    int focus = ZELCAM_DEMO_FOCUS_DEFAULT;
    int drift = 1;
    int objective = ZELCAM_DEMO_OBJECTIVE_DEFAULT;
    int blankSlide = 0;
    int lightOff = 0;
    StageTravel travel;
};

struct CaptureSettings {
    int resolutionIndex = ZELCAM_DEFAULT_RESOLUTION_INDEX;
    int frameSpeed = ZELCAM_FRAME_SPEED_NORMAL;
};

}  // namespace zelcam
