// The demo sensor's readout modes: sizes, specimen scale and frame timing.
#pragma once

#include <zelcam.h>

#include <array>
#include <cstddef>

namespace zelcam {

struct SensorMode {
    int width;
    int height;
    double pixelsPerDivision;  // stage micrometer: pixels per 10 um
    double centreYUm;       // specimen point shown at the frame centre (ROI is off-centre)
    std::array<double, 3> framesPerSecond;  // by frame speed level 1..3
};

// Full-sensor modes show the same 256 um wide field; 1920 x 1080 is its 16:9 cut;
// the region of interest is a 1:1 crop around the scale.
inline constexpr std::array<SensorMode, ZELCAM_RESOLUTION_COUNT> kSensorModes{{
    {2592, 1944, ZELCAM_PIXELS_PER_DIVISION_0, 0.0, {5.0, 10.0, 15.0}},
    {1920, 1080, ZELCAM_PIXELS_PER_DIVISION_1, 0.0, {15.0, 25.0, 30.0}},
    {1280, 960, ZELCAM_PIXELS_PER_DIVISION_2, 0.0, {20.0, 30.0, 45.0}},
    {640, 480, ZELCAM_PIXELS_PER_DIVISION_3, 0.0, {30.0, 45.0, 60.0}},
    {800, 600, ZELCAM_PIXELS_PER_DIVISION_4, 35.0, {30.0, 45.0, 60.0}},
}};

inline constexpr int kMaxModeWidth = 2592;
inline constexpr int kMaxModeHeight = 1944;

// A USB 2.0 link moves about 40 MB/s of payload; 8-bit raw frames must fit in it.
inline constexpr double kUsb2BytesPerSecond = 40e6;

inline bool isValidModeIndex(int index) {
    return index >= 0 && index < static_cast<int>(kSensorModes.size());
}

// Index of the mode with this size, or -1.
inline int modeIndexForSize(int width, int height) {
    for (int i = 0; i < static_cast<int>(kSensorModes.size()); ++i) {
        if (kSensorModes[i].width == width && kSensorModes[i].height == height) return i;
    }
    return -1;
}

// Colour of a site of the RGGB mosaic: 0 red, 1 green, 2 blue.
inline int bayerChannel(int px, int py) {
    if ((py & 1) == 0) return (px & 1) == 0 ? 0 : 1;
    return (px & 1) == 0 ? 1 : 2;
}

inline double pixelsPerMicrometre(const SensorMode& mode) {
    return mode.pixelsPerDivision / 10.0;
}

// Readout rate of a mode at a frame speed level (1..3), before exposure limits it.
inline double readoutFramesPerSecond(const SensorMode& mode, int speedLevel, bool usb2) {
    double fps = mode.framesPerSecond[static_cast<std::size_t>(speedLevel - 1)];
    if (usb2) {
        const double linkLimit = kUsb2BytesPerSecond / (double(mode.width) * mode.height);
        if (linkLimit < fps) fps = linkLimit;
    }
    return fps;
}

}  // namespace zelcam
