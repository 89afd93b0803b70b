// Camera pixel formats to BGRA, against small hand-computed frames.
#include "capture/FrameConverter.h"
#include "capture/Utf8.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using uvcbridge::ConvertedSize;
using uvcbridge::FrameConverter;

namespace {

// Channels are in the byte order of the output. They are ints so that differences can go below
// zero without wrapping.
struct Bgra {
    int b, g, r;
};

// Limited-range BT.601 values of three colours.
constexpr uint8_t kWhiteY = 235, kBlackY = 16, kRedY = 81, kRedU = 90, kRedV = 240;
constexpr Bgra kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{0, 0, 255};

// Colours get a tolerance for rounding in the conversion, and for JPEG loss where that applies;
// alpha is a constant and must match exactly. The caller keeps pixel inside the buffer.
void expectPixel(const std::vector<uint8_t>& bgra, int pixel, Bgra expected, int tolerance)
{
    EXPECT_NEAR(bgra[pixel * 4 + 0], expected.b, tolerance) << "blue of pixel " << pixel;
    EXPECT_NEAR(bgra[pixel * 4 + 1], expected.g, tolerance) << "green of pixel " << pixel;
    EXPECT_NEAR(bgra[pixel * 4 + 2], expected.r, tolerance) << "red of pixel " << pixel;
    EXPECT_EQ(bgra[pixel * 4 + 3], 255) << "alpha of pixel " << pixel;
}

std::vector<uint8_t> encodeJpeg(int width, int height, Bgra colour)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // One flat colour makes the result independent of chroma subsampling, so any decoded pixel can
    // be compared with the input.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(colour.b);
        pixels[i + 1] = static_cast<uint8_t>(colour.g);
        pixels[i + 2] = static_cast<uint8_t>(colour.r);
        pixels[i + 3] = 255;
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A null output pointer lets TurboJPEG allocate the buffer itself, which is why it has to be
    // released with tjFree, after the bytes have been copied out.
    tjCompress2(encoder, pixels.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_422, 95, 0);
    std::vector<uint8_t> result(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return result;
}

TEST(UvcFrameConverterTest, YuyvPixelPairsShareTheirColour)
{
    // Each four bytes are Y, U, Y, V for two pixels. The first pair shares neutral chroma of 128
    // and differs in luma alone, giving white and black; the second pair shares red.
    const std::vector<uint8_t> yuyv = {kWhiteY, 128, kBlackY, 128, kRedY, kRedU, kRedY, kRedV};
    std::vector<uint8_t> bgra(4 * 4);
    FrameConverter converter;
    const ConvertedSize size = converter.toBGRA(V4L2_PIX_FMT_YUYV, yuyv.data(), yuyv.size(), 4, 1, bgra.data(), bgra.size());
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.width, 4);
    expectPixel(bgra, 0, kWhite, 3);
    expectPixel(bgra, 1, kBlack, 3);
    expectPixel(bgra, 2, kRed, 3);
    expectPixel(bgra, 3, kRed, 3);
}

TEST(UvcFrameConverterTest, Nv12TakesChromaFromTheInterleavedPlane)
{
    // Four luma bytes for the 2x2 image, then a single U, V pair that serves the whole block: 6
    // bytes in total.
    const std::vector<uint8_t> nv12 = {kRedY, kRedY, kWhiteY, kWhiteY, kRedU, kRedV};
    std::vector<uint8_t> bgra(2 * 2 * 4);
    FrameConverter converter;
    ASSERT_TRUE(converter.toBGRA(V4L2_PIX_FMT_NV12, nv12.data(), nv12.size(), 2, 2, bgra.data(), bgra.size()).ok());
    expectPixel(bgra, 0, kRed, 3);
    expectPixel(bgra, 1, kRed, 3);
    // Bright pixels with red chroma come out pink, not white: the chroma really is shared.
    EXPECT_GT(bgra[2 * 4 + 2], 250);
    // With neutral chroma this green value would be about 255; the red chroma pulls it down to
    // roughly 179.
    EXPECT_LT(bgra[2 * 4 + 1], 200);
}

TEST(UvcFrameConverterTest, MjpegDecodesToBgraAtTheFramesOwnSize)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(32, 16, {200, 40, 10});
    std::vector<uint8_t> bgra(64 * 64 * 4);
    FrameConverter converter;
    // The caller announces 64x64, but the JPEG's own 32x16 must win and be returned.
    const ConvertedSize size = converter.toBGRA(V4L2_PIX_FMT_MJPEG, jpeg.data(), jpeg.size(), 64, 64, bgra.data(), bgra.size());
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.width, 32);
    EXPECT_EQ(size.height, 16);
    expectPixel(bgra, 0, {200, 40, 10}, 6);
    // Pixel 511 is the last one if rows are packed at 32 pixels. Had the announced width of 64
    // been used as the stride, it would sit at 991 instead.
    expectPixel(bgra, 32 * 16 - 1, {200, 40, 10}, 6);
}

TEST(UvcFrameConverterTest, RejectsFramesThatAreShortOrDoNotFit)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(32, 16, {0, 0, 255});
    // 32 bytes are exactly one 4x4 YUYV image. The NV12 case borrows the first 16 of them, where
    // 4x4 needs 24.
    const std::vector<uint8_t> yuyv(4 * 4 * 2, 128);
    struct Case {
        const char* what;
        uint32_t fourcc;
        const std::vector<uint8_t>* source;
        size_t sourceSize;
        int width, height;
        size_t capacity;
    };
    const Case cases[] = {
        {"jpeg into a buffer one byte short", V4L2_PIX_FMT_MJPEG, &jpeg, jpeg.size(), 32, 16, 32 * 16 * 4 - 1},
        {"jpeg cut inside its header", V4L2_PIX_FMT_MJPEG, &jpeg, 20, 32, 16, 32 * 16 * 4},
        {"yuyv with half its bytes", V4L2_PIX_FMT_YUYV, &yuyv, yuyv.size() / 2, 4, 4, 4 * 4 * 4},
        {"yuyv into a buffer too small", V4L2_PIX_FMT_YUYV, &yuyv, yuyv.size(), 4, 4, 4 * 4 * 4 - 4},
        {"nv12 with too few bytes", V4L2_PIX_FMT_NV12, &yuyv, 4 * 4, 4, 4, 4 * 4 * 4},
        {"an unknown format", V4L2_PIX_FMT_RGB565, &yuyv, yuyv.size(), 4, 4, 4 * 4 * 4},
    };
    FrameConverter converter;
    for (const Case& c : cases) {
        // The converter is told c.capacity, but the buffer has 16 more marked bytes, so an overrun
        // shows up without leaving the allocation. Bytes within the capacity are not checked: a
        // rejected frame may have written some.
        std::vector<uint8_t> destination(c.capacity + 16, 0xEE);
        EXPECT_FALSE(converter.toBGRA(c.fourcc, c.source->data(), c.sourceSize, c.width, c.height, destination.data(),
                                      c.capacity)
                         .ok())
            << c.what;
        for (size_t i = c.capacity; i < destination.size(); ++i)
            ASSERT_EQ(destination[i], 0xEE) << c.what << ": written past the buffer";
    }
}

TEST(UvcUtf8Test, CutsBeforeACharacterThatDoesNotFit)
{
    // Capacity includes the terminator. The three-byte character after "a" therefore fits in 5 but
    // not in 4, and a four-byte character alone in 4 leaves an empty string.
    struct Case {
        const char* text;
        size_t capacity;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"ab\xC3\xA9", 4, "ab"},
        {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},
        {"a\xE2\x82\xAC", 4, "a"},
        {"\xF0\x9F\x94\xAC", 4, ""},
    };
    for (const Case& c : cases) {
        // Larger than the biggest capacity used, 5, so the byte just past the capacity exists and
        // must still be 'x'.
        char field[8];
        std::memset(field, 'x', sizeof field);
        uvcbridge::copyUtf8Truncated(field, c.capacity, c.text);
        EXPECT_STREQ(field, c.expected) << c.text;
        EXPECT_EQ(field[c.capacity], 'x') << c.text;
    }
}

}  // namespace
