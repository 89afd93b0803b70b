// Turns camera frames (MJPEG, YUYV, NV12) into packed BGRA rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace uvcbridge {

struct ConvertedSize {
    int width = 0;
    int height = 0;
    bool ok() const { return width > 0 && height > 0; }
};

class FrameConverter {
public:
    FrameConverter();
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Writes width x height BGRA pixels, rows of width * 4 bytes, into dst.
    // The size comes from the frame itself for MJPEG. Source rows of YUYV and
    // NV12 are srcBytesPerLine apart (0: packed). Fails (0 x 0) for a
    // truncated or corrupt frame or one that does not fit dstCapacity.
    ConvertedSize toBGRA(uint32_t fourcc, const uint8_t* src, size_t srcSize, int width, int height,
                         uint8_t* dst, size_t dstCapacity, size_t srcBytesPerLine = 0);

private:
    ConvertedSize decodeJpeg(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstCapacity);

    void* m_jpegDecoder;
};

}  // namespace uvcbridge
