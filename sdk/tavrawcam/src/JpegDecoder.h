#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrawcam {

// Decodes JPEG pictures to 3-byte RGB with libjpeg-turbo, reusing one pixel buffer.
// Pictures wider or taller than kMaxFrameSide, and pictures that do not decode
// cleanly, are refused.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // True when the picture decoded; then pixels() holds width() * height() * 3 bytes.
    bool decode(const std::uint8_t* jpeg, std::size_t size);

    std::uint8_t* pixels() { return m_pixels.data(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    bool refuse(const std::string& why);

    void* m_handle;
    std::vector<std::uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

} // namespace tavrawcam
