/*
 * Draws colour bars with the frame number in the top rows, as NV12, packed 4:2:2 or JPEG. prepare
 * draws the picture once for a format and keeps it in m_base; render then copies it and renews
 * just the stamp, which keeps the cost per frame low. For JPEG the stamp rows are encoded alone
 * and spliced between the stored header and the stored remaining data. prepare has to run before
 * render, which works from the stored format and picture.
 */
#include "TestPicture.h"

#include "FrameStamp.h"

#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvex_v4l2 {
namespace {

struct YCbCr {
    uint8_t y, cb, cr;
};

// 75 % colour bars, video range.
constexpr YCbCr kBars[8] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                            {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};

uint8_t clampLuma(int value)
{
    // An offset cannot push luma out of video range: black at 16 with an offset of -30 stays 16.
    return static_cast<uint8_t>(std::min(235, std::max(16, value)));
}

YCbCr pixelAt(const PictureFormat& format, uint32_t x, uint32_t y, uint32_t frameNumber)
{
    // Stamp rows have neutral chroma, so later frames need to change only luma there.
    if (y < static_cast<uint32_t>(kStampRows))
        return {stampLuma(frameNumber, static_cast<int>(format.width), static_cast<int>(x)), 128, 128};
    // At width 640 a bar is 80 pixels wide, so x = 200 gives index 2.
    YCbCr bar = kBars[std::min<uint32_t>(7, x * 8 / format.width)];
    bar.y = clampLuma(bar.y + format.lumaOffset);
    return bar;
}

// Rows of a JPEG with one restart interval per MCU row (8 rows at 4:2:2).
std::vector<uint8_t> encodeJpeg(const PictureFormat& format, uint32_t rows, uint32_t frameNumber)
{
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates the output buffer itself, which is why it is copied and released with free
    // at the end.
    jpeg_mem_dest(&encoder, &out, &outSize);
    encoder.image_width = format.width;
    encoder.image_height = rows;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&encoder);
    jpeg_set_colorspace(&encoder, JCS_YCbCr);
    // The calls above set their own sampling factors, so these must come after them. With 2x1 luma
    // an MCU is 16 by 8 pixels, and the 16 stamp rows fill exactly two MCU rows.
    encoder.comp_info[0].h_samp_factor = 2;
    encoder.comp_info[0].v_samp_factor = 1;
    // A restart resets the DC prediction, so an interval decodes without the ones before it. The
    // splice in renderJpeg depends on that.
    encoder.restart_in_rows = 1;
    // The strip is decoded with the base picture's tables, so both must be encoded at the same
    // quality.
    jpeg_set_quality(&encoder, 85, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<uint8_t> row(format.width * 3);
    while (encoder.next_scanline < rows) {
        for (uint32_t x = 0; x < format.width; ++x) {
            const YCbCr pixel = pixelAt(format, x, encoder.next_scanline, frameNumber);
            row[x * 3] = pixel.y;
            row[x * 3 + 1] = pixel.cb;
            row[x * 3 + 2] = pixel.cr;
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&encoder, &rowPointer, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<uint8_t> jpeg(out, out + outSize);
    std::free(out);
    return jpeg;
}

size_t scanDataStart(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i] != 0xFF)
            return 0;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20. A return of 0 means no scan was found.
        const size_t length = (jpeg[i + 2] << 8) | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA)
            return i + 2 + length;
        i += 2 + length;
    }
    return 0;
}

// Position of the marker 0xFF <code> in entropy-coded data from start; npos when absent.
size_t findMarker(const std::vector<uint8_t>& jpeg, size_t start, uint8_t code)
{
    for (size_t i = start; i + 1 < jpeg.size(); ++i) {
        // Entropy-coded data puts a 0x00 behind a 0xFF data byte, so this pair can only be a real
        // marker.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    }
    return std::string::npos;
}

}  // namespace

void TestPicture::prepare(const PictureFormat& format)
{
    // A repeated call with the same format keeps the stored picture.
    if (m_prepared && format == m_format)
        return;
    m_format = format;
    if (format.fourcc == V4L2_PIX_FMT_MJPEG)
        prepareJpeg();
    else
        prepareUncompressed();
    m_prepared = true;
}

void TestPicture::prepareUncompressed()
{
    const PictureFormat& f = m_format;
    const bool nv12 = f.fourcc == V4L2_PIX_FMT_NV12;
    // NV12 adds a half-height plane of interleaved chroma: 480 rows of luma make 720 in total.
    const size_t rows = nv12 ? f.height * 3 / 2 : f.height;
    m_base.assign(static_cast<size_t>(f.bytesPerLine) * rows, 0);
    for (uint32_t y = 0; y < f.height; ++y) {
        uint8_t* row = m_base.data() + static_cast<size_t>(y) * f.bytesPerLine;
        for (uint32_t x = 0; x < f.width; ++x) {
            const YCbCr pixel = pixelAt(f, x, y, 0);
            if (nv12) {
                row[x] = pixel.y;
                if ((y % 2) == 0 && (x % 2) == 0) {
                    // One Cb, Cr pair serves a block of 2 by 2 pixels. At height 480, picture rows
                    // 4 and 5 share chroma row 482.
                    uint8_t* chroma = m_base.data() + static_cast<size_t>(f.bytesPerLine) * (f.height + y / 2) + x;
                    chroma[0] = pixel.cb;
                    chroma[1] = pixel.cr;
                }
            } else {
                // Packed 4:2:2 puts luma in the even bytes; Cb follows even pixels and Cr odd
                // ones.
                row[x * 2] = pixel.y;
                row[x * 2 + 1] = (x % 2) == 0 ? pixel.cb : pixel.cr;
            }
        }
    }
}

void TestPicture::prepareJpeg()
{
    m_base = encodeJpeg(m_format, m_format.height, 0);
    m_scanStart = scanDataStart(m_base);
    // Intervals 0 and 1 hold the 16 stamp rows; RST1 ends them.
    m_afterStamp = m_scanStart ? findMarker(m_base, m_scanStart, 0xD1) : std::string::npos;
}

void TestPicture::stampLumaRows(uint32_t frameNumber, uint8_t* frame) const
{
    const PictureFormat& f = m_format;
    // Luma bytes are adjacent in NV12 and two apart in the packed layout. Chroma is left as
    // prepare drew it.
    const size_t step = f.fourcc == V4L2_PIX_FMT_NV12 ? 1 : 2;
    for (uint32_t y = 0; y < static_cast<uint32_t>(kStampRows) && y < f.height; ++y) {
        uint8_t* row = frame + static_cast<size_t>(y) * f.bytesPerLine;
        for (uint32_t x = 0; x < f.width; ++x)
            row[x * step] = stampLuma(frameNumber, static_cast<int>(f.width), static_cast<int>(x));
    }
}

size_t TestPicture::render(uint32_t frameNumber, uint8_t* dst, size_t capacity)
{
    if (m_format.fourcc == V4L2_PIX_FMT_MJPEG)
        return renderJpeg(frameNumber, dst, capacity);
    // A return of 0 tells the caller that the frame does not fit; nothing has been written to dst.
    if (m_base.size() > capacity)
        return 0;
    std::memcpy(dst, m_base.data(), m_base.size());
    stampLumaRows(frameNumber, dst);
    return m_base.size();
}

size_t TestPicture::renderJpeg(uint32_t frameNumber, uint8_t* dst, size_t capacity)
{
    if (m_afterStamp == std::string::npos || m_format.height <= static_cast<uint32_t>(kStampRows)) {
        // Too small to splice: encode the whole frame.
        const std::vector<uint8_t> whole = encodeJpeg(m_format, m_format.height, frameNumber);
        if (whole.size() > capacity)
            return 0;
        std::memcpy(dst, whole.data(), whole.size());
        return whole.size();
    }
    // Same tables and restart layout, so the stamp rows' intervals replace the base's.
    m_stripJpeg = encodeJpeg(m_format, kStampRows, frameNumber);
    const size_t stripStart = scanDataStart(m_stripJpeg);
    // The strip has RST0 between its two intervals and then ends with the end-of-image marker,
    // which is left out. The base's remainder begins with RST1, so the marker sequence runs on
    // unbroken.
    const size_t stripEnd = findMarker(m_stripJpeg, stripStart, 0xD9);
    if (stripStart == 0 || stripEnd == std::string::npos)
        return 0;
    const size_t stripBytes = stripEnd - stripStart;
    const size_t restBytes = m_base.size() - m_afterStamp;
    // With a 600-byte header, 900 bytes of strip and 20000 of remainder, the frame is 21500 bytes.
    // The header is the base's, so it states the full height, not the strip's 16 rows.
    const size_t total = m_scanStart + stripBytes + restBytes;
    if (total > capacity)
        return 0;
    std::memcpy(dst, m_base.data(), m_scanStart);
    std::memcpy(dst + m_scanStart, m_stripJpeg.data() + stripStart, stripBytes);
    std::memcpy(dst + m_scanStart + stripBytes, m_base.data() + m_afterStamp, restBytes);
    return total;
}

}  // namespace korvex_v4l2
