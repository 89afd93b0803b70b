// Flat-field correction of one 5 MP frame (2592 x 1944, RGB32) on one core, against a
// memcpy of the frame and against OpenCV doing the same job (subtract the dark frame,
// multiply by a per-pixel gain in float).
#include "FlatField.h"
#include "SyntheticField.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstring>

namespace {

constexpr QSize kFrameSize(2592, 1944);

// Members are initialised in declaration order, so field has to stay first: the frame and both
// corrections are made from it.
struct Scene {
    SyntheticField field{kFrameSize, SyntheticOptics{}};
    QImage frame = field.withSpecimen(1);
    FlatField withDark = *FlatField::fromFrames(field.blanks(2), field.darks(1));
    FlatField blankOnly = *FlatField::fromFrames(field.blanks(2));
};

// Built once, on the first call, and shared by the benchmarks. Each of them calls this before its
// timed loop, so making the scene stays out of the figures.
const Scene& scene()
{
    static const Scene s;
    return s;
}

void setBytes(benchmark::State& state)
{
    // One frame is 2592 * 1944 * 4 = 20155392 bytes, and 107 of them no longer fit 32 bits, so the
    // product has to start from a 64-bit factor.
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameSize.width() * kFrameSize.height() * 4);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const QImage& source = scene().frame;
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
        // Makes the compiler assume the written pixels are read, or it could drop a copy whose
        // result nobody uses.
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void runApply(benchmark::State& state, const FlatField& flat)
{
    // A deep copy, so work on it leaves the frame shared through scene() as it was.
    QImage frame = scene().frame.copy();
    for (auto _ : state) {
        flat.apply(frame);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

void BM_FlatFieldApply(benchmark::State& state) { runApply(state, scene().blankOnly); }
BENCHMARK(BM_FlatFieldApply)->Unit(benchmark::kMillisecond);

void BM_FlatFieldApplyWithDark(benchmark::State& state) { runApply(state, scene().withDark); }
BENCHMARK(BM_FlatFieldApplyWithDark)->Unit(benchmark::kMillisecond);

// The same correction in OpenCV: float gains per pixel and channel from the references.
void BM_OpenCvSubtractMultiply(benchmark::State& state)
{
    const QImage flat = scene().withDark.flatReference();
    const QImage dark = scene().withDark.darkReference();
    // Wraps the image's pixels without copying them, so the QImage has to outlive the Mat.
    const auto matOf = [](const QImage& image) {
        return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    };
    cv::Mat flatF, darkF, gain;
    matOf(flat).convertTo(flatF, CV_32F);
    matOf(dark).convertTo(darkF, CV_32F);
    cv::Mat net = flatF - darkF;
    // One common level for the three colour channels; the unused fourth byte is left out. With a
    // level of 180, a net reference value of 90 gets gain 2. Net values under 1 count as 1, which
    // keeps the divisor above zero.
    const cv::Scalar common = cv::mean(net);
    cv::divide((common[0] + common[1] + common[2]) / 3.0, cv::max(net, 1.0), gain);
    QImage frame = scene().frame.copy();
    cv::Mat frameMat = matOf(frame), darkMat = matOf(dark), above;
    for (auto _ : state) {
        // 8-bit subtraction saturates, so a pixel below the dark frame becomes 0 and does not wrap
        // round.
        cv::subtract(frameMat, darkMat, above);
        cv::multiply(above, gain, frameMat, 1.0, CV_8U);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_OpenCvSubtractMultiply)->Unit(benchmark::kMillisecond);

} // namespace
