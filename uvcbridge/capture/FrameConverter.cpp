/*
 * Decodes JPEG frames with TurboJPEG and converts YUYV and NV12 with libyuv, straight into the
 * caller's buffer. Both paths check the destination capacity before they write, and the raw
 * formats also check that the source holds the bytes the conversion will read. A failure comes
 * back as 0 x 0.
 */
#include "FrameConverter.h"

#include <libyuv/convert_argb.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <algorithm>

namespace uvcbridge {
namespace {

bool fits(int width, int height, size_t dstCapacity)
{
    return width > 0 && height > 0 && static_cast<size_t>(width) * height * 4 <= dstCapacity;
}

}  // namespace

// The decoder may be null on failure; decodeJpeg then rejects its frames while YUYV and NV12 still
// work.
FrameConverter::FrameConverter() : m_jpegDecoder(tjInitDecompress()) {}

FrameConverter::~FrameConverter()
{
    if (m_jpegDecoder)
        tjDestroy(m_jpegDecoder);
}

ConvertedSize FrameConverter::toBGRA(uint32_t fourcc, const uint8_t* src, size_t srcSize, int width, int height,
                                     uint8_t* dst, size_t dstCapacity, size_t srcBytesPerLine)
{
    if (fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG)
        return decodeJpeg(src, srcSize, dst, dstCapacity);
    if (!fits(width, height, dstCapacity))
        return {};
    const size_t rows = static_cast<size_t>(height);
    // libyuv's "ARGB" is B, G, R, A in memory.
    if (fourcc == V4L2_PIX_FMT_YUYV && (width % 2) == 0) {
        const size_t stride = std::max<size_t>(srcBytesPerLine, static_cast<size_t>(width) * 2);
        // The last row needs no padding: 640 x 480 with a stride of 1344 takes 1344 * 479 + 1280 =
        // 645,056 bytes.
        if (srcSize >= stride * (rows - 1) + static_cast<size_t>(width) * 2 &&
            libyuv::YUY2ToARGB(src, static_cast<int>(stride), dst, width * 4, width, height) == 0)
            return {width, height};
    }
    if (fourcc == V4L2_PIX_FMT_NV12 && (width % 2) == 0 && (height % 2) == 0) {
        const size_t stride = std::max<size_t>(srcBytesPerLine, static_cast<size_t>(width));
        // Luma rows are followed by half as many chroma rows of the same stride, less the last
        // row's padding: packed 640 x 480 takes 307,200 + 153,600 = 460,800 bytes.
        if (srcSize >= stride * rows * 3 / 2 - (stride - width) &&
            libyuv::NV12ToARGB(src, static_cast<int>(stride), src + stride * rows, static_cast<int>(stride), dst,
                               width * 4, width, height) == 0)
            return {width, height};
    }
    return {};
}

ConvertedSize FrameConverter::decodeJpeg(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstCapacity)
{
    if (!m_jpegDecoder || !src || srcSize == 0)
        return {};
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    auto* jpeg = const_cast<unsigned char*>(src);
    const auto jpegSize = static_cast<unsigned long>(srcSize);
    if (tjDecompressHeader3(m_jpegDecoder, jpeg, jpegSize, &width, &height, &subsampling, &colourspace) != 0)
        return {};
    // The header's size may differ from the one the caller passed to toBGRA, so it is checked
    // before any pixel is written.
    if (!fits(width, height, dstCapacity))
        return {};
    // Cameras often send slightly damaged frames; a warning still leaves a usable picture.
    if (tjDecompress2(m_jpegDecoder, jpeg, jpegSize, dst, width, width * 4, height, TJPF_BGRA, TJFLAG_FASTDCT) != 0 &&
        tjGetErrorCode(m_jpegDecoder) != TJERR_WARNING)
        return {};
    return {width, height};
}

}  // namespace uvcbridge
