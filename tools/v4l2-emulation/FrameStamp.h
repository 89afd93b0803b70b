// The frame number drawn into the top rows of every emulated picture: 24
// cells across the width, white for a 1 bit, black for a 0, most significant
// first. Readers sample the middle of each cell, so a lossy JPEG still reads back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex_v4l2 {

constexpr int kStampBits = 24;
constexpr int kStampRows = 16;
constexpr uint8_t kStampWhite = 235;  // video-range luma
constexpr uint8_t kStampBlack = 16;

inline int stampCellLeft(int width, int bit)
{
    return bit * width / kStampBits;
}

// Luma of pixel x in the stamp rows.
inline uint8_t stampLuma(uint32_t frameNumber, int width, int x)
{
    const int bit = x * kStampBits / width;
    return ((frameNumber >> (kStampBits - 1 - bit)) & 1u) ? kStampWhite : kStampBlack;
}

// Reads the number back from a BGRA picture (rows of bytesPerRow bytes); -1
// when a cell is neither clearly light nor clearly dark.
inline long readStampFromBgra(const uint8_t* pixels, int width, int height, size_t bytesPerRow)
{
    if (width < kStampBits * 4 || height < kStampRows)
        return -1;
    long number = 0;
    const uint8_t* row = pixels + bytesPerRow * (kStampRows / 2);
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int middle = (stampCellLeft(width, bit) + stampCellLeft(width, bit + 1)) / 2;
        const int green = row[middle * 4 + 1];
        if (green > 80 && green < 176)
            return -1;
        number = (number << 1) | (green >= 176 ? 1 : 0);
    }
    return number;
}

}  // namespace korvex_v4l2
