// Histogram and focus score of one full frame, with a plain copy of the frame as the
// baseline: the measurement should cost about what the display's own copy costs.
#include "FrameStatistics.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Texture with edges at every scale, like a specimen in focus.
QImage texturedFrame(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + y * 3) & 255, (x ^ y) & 255, ((x * y) >> 4) & 255);
    }
    return frame;
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const QImage frame = texturedFrame(int(state.range(0)), int(state.range(1)));
    QImage copy(frame.size(), frame.format());
    for (auto _ : state) {
        std::memcpy(copy.bits(), frame.constBits(), size_t(frame.sizeInBytes()));
        benchmark::DoNotOptimize(copy.bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.sizeInBytes());
}

void BM_HistogramAndFocus(benchmark::State& state)
{
    const QImage frame = texturedFrame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        FrameStatistics stats = analyseFrame(frame);
        benchmark::DoNotOptimize(stats.focus);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frame.sizeInBytes());
}

} // namespace

BENCHMARK(BM_MemcpyFrame)->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistogramAndFocus)->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMicrosecond);
