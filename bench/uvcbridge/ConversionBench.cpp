// Per-frame cost of turning camera frames into BGRA, next to a plain copy
// of the BGRA frame as the baseline.
#include "capture/FrameConverter.h"

#include <benchmark/benchmark.h>
#include <linux/videodev2.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

namespace {

// A picture with detail in it, so the JPEG is as busy as a real one.
std::vector<uint8_t> testPicture(int width, int height)
{
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            // Blue rises from left to right and red from top to bottom. The division keeps both
            // below 255: at width 1920 the last column gives 1919 * 255 / 1920 = 254.
            pixel[0] = static_cast<uint8_t>(x * 255 / width);
            // Green changes from each pixel to the next, which gives the encoder fine detail that
            // the two smooth ramps lack.
            pixel[1] = static_cast<uint8_t>((x ^ y) & 0xFF);
            pixel[2] = static_cast<uint8_t>(y * 255 / height);
            pixel[3] = 255;
        }
    }
    return bgra;
}

std::vector<uint8_t> encodeJpeg(int width, int height)
{
    const std::vector<uint8_t> picture = testPicture(width, height);
    tjhandle encoder = tjInitCompress();
    // With a null pointer and no flag against reallocation, libjpeg-turbo allocates the output
    // itself and sets the size to the bytes written.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, picture.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_422, 85, 0);
    // Copied before tjFree() releases the library's buffer, so the caller gets memory it owns.
    std::vector<uint8_t> result(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return result;
}

// YUYV packs two pixels into four bytes, two luma samples sharing one pair of chroma samples,
// hence two bytes per pixel. The values are a repeating pattern rather than a picture.
std::vector<uint8_t> yuyvFrame(int width, int height)
{
    std::vector<uint8_t> yuyv(static_cast<size_t>(width) * height * 2);
    for (size_t i = 0; i < yuyv.size(); ++i)
        yuyv[i] = static_cast<uint8_t>((i * 7) & 0xFF);
    return yuyv;
}

// The timed loop shared by the MJPEG and YUYV benchmarks. The source is built by the caller, and
// the converter and output buffer are made once before the loop, so only toBGRA() and its check
// are measured.
void convert(benchmark::State& state, uint32_t fourcc, const std::vector<uint8_t>& source)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    uvcbridge::FrameConverter converter;
    for (auto _ : state) {
        const auto size = converter.toBGRA(fourcc, source.data(), source.size(), width, height, bgra.data(), bgra.size());
        if (!size.ok())
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(bgra.data());
        // Together with the line above, this makes the compiler treat the written pixels as read,
        // so the work cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Counted in frames, not bytes, since the sources differ in size for the same picture; the
    // rates then compare directly with the plain copy.
    state.SetItemsProcessed(state.iterations());
}

void BM_CopyBgraFrame(benchmark::State& state)
{
    // The cast comes first so that the whole product is computed as size_t.
    const size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
    std::vector<uint8_t> source(bytes, 0x5A);
    // Constructing the vectors writes both in full, so the first touch of their pages falls
    // outside the timed loop.
    std::vector<uint8_t> destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MjpegToBgra(benchmark::State& state)
{
    convert(state, V4L2_PIX_FMT_MJPEG, encodeJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

void BM_YuyvToBgra(benchmark::State& state)
{
    convert(state, V4L2_PIX_FMT_YUYV, yuyvFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// The option of decoding at the size shown: libjpeg-turbo's own 1/2 and 1/4 scaled decode
// (third argument: the denominator), against the full decode above.
void BM_MjpegToBgraScaled(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int denominator = static_cast<int>(state.range(2));
    std::vector<uint8_t> jpeg = encodeJpeg(width, height);
    // TJSCALED rounds up, as the decoder does. At 2592 x 1944 with denominator 4 the result is 648
    // x 486, and the buffer takes 648 * 486 * 4 = 1259712 bytes.
    const int scaledWidth = TJSCALED(width, (tjscalingfactor{1, denominator}));
    const int scaledHeight = TJSCALED(height, (tjscalingfactor{1, denominator}));
    std::vector<uint8_t> bgra(static_cast<size_t>(scaledWidth) * scaledHeight * 4);
    tjhandle decoder = tjInitDecompress();
    for (auto _ : state) {
        // No scaling factor is passed: the decoder picks it from the width and height asked for.
        // TJFLAG_FASTDCT selects the faster, less accurate inverse transform.
        if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), bgra.data(), scaledWidth, scaledWidth * 4, scaledHeight,
                          TJPF_BGRA, TJFLAG_FASTDCT) != 0)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(bgra.data());
        benchmark::ClobberMemory();
    }
    tjDestroy(decoder);
    state.SetItemsProcessed(state.iterations());
}

void frameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({1920, 1080})->Args({2592, 1944})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void scaledFrameSizes(benchmark::internal::Benchmark* benchmark)
{
    // Two sizes for each denominator make four runs; the denominator arrives as range(2).
    for (int denominator : {2, 4})
        benchmark->Args({2592, 1944, denominator})->Args({3840, 2160, denominator});
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CopyBgraFrame)->Apply(frameSizes);
BENCHMARK(BM_MjpegToBgra)->Apply(frameSizes);
BENCHMARK(BM_MjpegToBgraScaled)->Apply(scaledFrameSizes);
BENCHMARK(BM_YuyvToBgra)->Apply(frameSizes);

}  // namespace
