/*
 * Makes synthetic BGRA camera pictures: a disc over a colour gradient with grain, the disc further
 * right in each frame of the set. The same size and index always give the same pixels.
 */
#include "CameraFrames.h"

#include <cstddef>
#include <random>

namespace {

constexpr int kDistinctFrames = 8;

}  // namespace

std::vector<uint8_t> MakeCameraFrame(int width, int height, int index)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    // The + 1 matters: minstd_rand turns a seed of 0 into 1, so frames 0 and 1 would share their
    // grain.
    std::minstd_rand noise(static_cast<unsigned>(index) + 1);
    // At 1920 wide the disc's centre goes from 480 in steps of 60 to 900 in frame 7.
    const int discX = width / 4 + index * width / 32;
    const int discY = height / 2;
    const int radius = height / 6;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - discX;
            const int dy = y - discY;
            const bool inDisc = dx * dx + dy * dy < radius * radius;
            const int grain = static_cast<int>(noise() % 9) - 4;
            uint8_t* pixel = &frame[(static_cast<size_t>(y) * width + x) * 4];
            // The gradient spans 40 to 199 and the grain -4 to 4, so no channel wraps around in
            // its byte.
            pixel[0] = static_cast<uint8_t>((inDisc ? 220 : x * 160 / width + 40) + grain);
            pixel[1] = static_cast<uint8_t>((inDisc ? 200 : y * 160 / height + 40) + grain);
            pixel[2] = static_cast<uint8_t>((inDisc ? 90 : 120) + grain);
            pixel[3] = 255;
        }
    }
    return frame;
}

std::vector<std::vector<uint8_t>> MakeCameraFrames(int width, int height)
{
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < kDistinctFrames; ++i)
        frames.push_back(MakeCameraFrame(width, height, i));
    return frames;
}
