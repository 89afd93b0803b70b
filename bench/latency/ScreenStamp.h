// The live picture of an emulated camera as it appears on screen: where it is, and the frame
// number its stamp rows show (see tools/v4l2-emulation/FrameStamp.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace latency {

constexpr int kStampBits = 24;

// A BGRA picture in memory, as XShm or QImage::Format_RGB32 hold it.
struct BgraView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;
    const uint8_t* at(int x, int y) const { return pixels + size_t(y) * bytesPerRow + size_t(x) * 4; }
};

// Where the screen shows the picture, and where its stamp is read.
struct StampPlace {
    int left = 0, top = 0, width = 0, height = 0; // the picture on screen
    int row = 0;                                  // the screen row through the middle of the stamp
    std::array<int, kStampBits> columns{};        // the middle of each stamp cell, screen x
};

// Finds the camera's colour bars on screen and from them the picture, which is
// frameWidth x frameHeight scaled by the same factor both ways; nullopt when not there.
std::optional<StampPlace> locatePicture(const BgraView& screen, int frameWidth, int frameHeight);

// The frame number shown at place, or -1 while a cell is neither clearly light nor dark
// (a frame being drawn, something over the picture).
long readStamp(const BgraView& screen, const StampPlace& place);

} // namespace latency
