// Camera-like BGRA frames for the recording benchmarks.
#pragma once

#include <cstdint>
#include <vector>

// A smooth gradient, a bright disc that moves from frame to frame with index,
// and a little sensor noise.
std::vector<uint8_t> MakeCameraFrame(int width, int height, int index);

// A few such frames in a row, to cycle through.
std::vector<std::vector<uint8_t>> MakeCameraFrames(int width, int height);
