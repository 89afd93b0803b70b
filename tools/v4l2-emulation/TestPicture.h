// The picture an emulated camera sends: colour bars whose luma follows the
// brightness control, with the frame number stamped into the top rows. The
// bars are prepared once per format and brightness; each frame only
// rewrites the stamp, so even 5-megapixel MJPEG costs little per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex_v4l2 {

struct PictureFormat {
    uint32_t fourcc = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerLine = 0;  // uncompressed formats
    int lumaOffset = 0;

    bool operator==(const PictureFormat& other) const
    {
        return fourcc == other.fourcc && width == other.width && height == other.height &&
               bytesPerLine == other.bytesPerLine && lumaOffset == other.lumaOffset;
    }
};

class TestPicture {
public:
    // Prepares the bars when the format or brightness changed.
    void prepare(const PictureFormat& format);
    // Writes frame frameNumber into dst; the bytes used, 0 when it does not fit.
    size_t render(uint32_t frameNumber, uint8_t* dst, size_t capacity);

private:
    void prepareUncompressed();
    void prepareJpeg();
    void stampLumaRows(uint32_t frameNumber, uint8_t* frame) const;
    size_t renderJpeg(uint32_t frameNumber, uint8_t* dst, size_t capacity);

    PictureFormat m_format;
    bool m_prepared = false;
    std::vector<uint8_t> m_base;     // the whole frame with frame number 0
    size_t m_scanStart = 0;          // JPEG: first byte of entropy-coded data
    size_t m_afterStamp = 0;         // JPEG: the restart marker after the stamp rows
    std::vector<uint8_t> m_stripJpeg;
};

}  // namespace korvex_v4l2
