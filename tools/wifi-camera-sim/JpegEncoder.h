#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compresses RGB frames with libjpeg-turbo.
class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // False when libjpeg-turbo refused the frame.
    bool encode(const std::vector<std::uint8_t>& rgb, int width, int height, std::string* jpeg);

private:
    void* m_handle;
};
