// The Fourier transforms behind frame alignment: FFTW, which the aligner uses, against
// OpenCV on the windows the aligner correlates, and a whole alignment of a 1080p and a
// 5 MP frame against OpenCV's phase correlation of the same windows, each beside a
// memcpy of the frame. (A hand-written radix-2 transform took 4.4 ms for 256 x 256 here,
// 43 times FFTW, and was dropped.)
#include "FrameAlignment.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Frame {
    int width, height;
    std::vector<uint8_t> bgra;
    // Borrows the pixels, so the view must not outlive the frame. Rows are packed without padding,
    // hence the stride of width * 4.
    BgraView view() const { return {bgra.data(), width, height, width * 4}; }
};

// Smoothed noise: texture at every scale the correlation looks at.
Frame texturedFrame(int width, int height, int shift) {
    // The margin of 32 pixels on each side keeps the cut-out below inside the noise for shifts
    // from -32 to 32.
    cv::Mat noise(height + 64, width + 64, CV_8U);
    cv::randu(noise, 0, 255);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 3.0);
    cv::Mat gray = noise(cv::Rect(32 + shift, 32 - shift, width, height));
    cv::Mat bgra;
    // The cut-out still has the row stride of the larger noise picture; the conversion writes a
    // new, gapless one, which lets the copy below take all rows as one run.
    cv::cvtColor(gray, bgra, cv::COLOR_GRAY2BGRA);
    Frame frame{width, height, {}};
    frame.bgra.assign(bgra.data, bgra.data + size_t(width) * height * 4);
    return frame;
}

const Frame& frameOf(int width, int height, int shift) {
    static std::vector<std::pair<std::array<int, 3>, Frame>> cache;
    for (const auto& entry : cache)
        if (entry.first == std::array<int, 3>{width, height, shift}) return entry.second;
    cache.emplace_back(std::array<int, 3>{width, height, shift}, texturedFrame(width, height, shift));
    return cache.back().second;
}

std::vector<std::complex<float>> noiseWindow(int size) {
    // A fixed seed gives every call of one size the same values, so the transforms that use this
    // window work on equal input.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<std::complex<float>> data(size_t(size) * size);
    // Assigning a float leaves the imaginary part zero: the window is real, merely stored as
    // complex.
    for (auto& v : data) v = value(random);
    return data;
}

void BM_Fft_Fftw(benchmark::State& state) {
    const int size = int(state.range(0));
    const auto input = noiseWindow(size);
    auto data = input;
    auto* buffer = reinterpret_cast<fftwf_complex*>(data.data());
    // Planning with FFTW_MEASURE runs trial transforms that overwrite the buffer, so it comes
    // before the timed loop and the data is filled in afterwards. Input and output are the same
    // buffer, which makes the transform in-place.
    fftwf_plan plan = fftwf_plan_dft_2d(size, size, buffer, buffer, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        // Each transform replaced the data with its spectrum. Assigning a vector of equal size
        // reuses the storage, so the plan's pointer stays valid; this copy is part of the measured
        // time.
        data = input;
        fftwf_execute(plan);
        benchmark::DoNotOptimize(data.data());
    }
    fftwf_destroy_plan(plan);
}

// Windows are real; a real-input transform is what a library user would call.
void BM_FftReal_Fftw(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<float> input;
    for (const auto& value : noiseWindow(size)) input.push_back(value.real());
    std::vector<float> data = input;
    // The spectrum of real input is symmetric, so FFTW writes only size / 2 + 1 columns per row:
    // 129 for a size of 256.
    std::vector<std::complex<float>> spectrum(size_t(size) * (size / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_2d(size, size, data.data(),
                                            reinterpret_cast<fftwf_complex*>(spectrum.data()), FFTW_MEASURE);
    for (auto _ : state) {
        data = input;
        fftwf_execute(plan);
        benchmark::DoNotOptimize(spectrum.data());
    }
    fftwf_destroy_plan(plan);
}

void BM_Fft_OpenCv(benchmark::State& state) {
    const int size = int(state.range(0));
    auto input = noiseWindow(size);
    // Wraps the vector without copying, so input must live as long as source. Two float channels
    // are one complex value.
    const cv::Mat source(size, size, CV_32FC2, input.data());
    cv::Mat spectrum;
    for (auto _ : state) {
        cv::dft(source, spectrum);
        benchmark::DoNotOptimize(spectrum.data);
    }
}

void BM_FftReal_OpenCv(benchmark::State& state) {
    const int size = int(state.range(0));
    cv::Mat source(size, size, CV_32F);
    cv::randu(source, -1.0f, 1.0f);
    cv::Mat spectrum;
    for (auto _ : state) {
        // Without this flag a real input gives OpenCV's packed single-channel spectrum; with it
        // the result is the full complex matrix, twice the half spectrum FFTW writes, roughly.
        cv::dft(source, spectrum, cv::DFT_COMPLEX_OUTPUT);
        benchmark::DoNotOptimize(spectrum.data);
    }
}

void setFrameLabel(benchmark::State& state, const Frame& frame) {
    state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
    // Counts one frame per iteration, 8,294,400 bytes for 1920 x 1080, even where two are
    // compared, so the rates can be set against the memcpy.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.bgra.size()));
}

void BM_MemcpyFrame(benchmark::State& state) {
    const Frame& frame = frameOf(int(state.range(0)), int(state.range(1)), 0);
    std::vector<uint8_t> copy(frame.bgra.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.bgra.data(), frame.bgra.size());
        benchmark::ClobberMemory();
    }
    setFrameLabel(state, frame);
}

void BM_AlignFrame_Fftw(benchmark::State& state) {
    const Frame& reference = frameOf(int(state.range(0)), int(state.range(1)), 0);
    const Frame& frame = frameOf(int(state.range(0)), int(state.range(1)), 5);
    // Constructed once outside the loop, so the time covers the align calls alone.
    FrameAligner aligner;
    for (auto _ : state) benchmark::DoNotOptimize(aligner.align(reference.view(), frame.view()));
    setFrameLabel(state, frame);
}

// The same two correlations as the aligner (the centred window reduced to 256 pixels,
// then 256 full pixels), by OpenCV from the BGRA frame on.
cv::Point2d phaseCorrelateOpenCv(const Frame& reference, const Frame& frame) {
    const int window = FrameAligner::kWindow;
    // Integer division rounds down to a whole multiple of the window: with 256, a height of 1080
    // gives 1024 and 1944 gives 1792. The shorter side must be at least one window, or the span
    // becomes 0.
    const int span = std::min(frame.width, frame.height) / window * window;
    const auto lumaOf = [&](const Frame& f, int span, int size) {
        // cv::Mat takes only a non-const pointer; the pixels are just read here.
        const cv::Mat bgra(f.height, f.width, CV_8UC4, const_cast<uint8_t*>(f.bgra.data()));
        cv::Mat gray, reduced;
        cv::cvtColor(bgra(cv::Rect((f.width - span) / 2, (f.height - span) / 2, span, span)), gray,
                     cv::COLOR_BGRA2GRAY);
        // As span is a multiple of size, area averaging merges whole squares, 4 x 4 pixels for a
        // span of 1024. With span equal to size nothing is reduced.
        cv::resize(gray, reduced, cv::Size(size, size), 0, 0, cv::INTER_AREA);
        // phaseCorrelate accepts only floating-point input, and the taper must have the same type
        // and size.
        reduced.convertTo(reduced, CV_32F);
        return reduced;
    };
    cv::Mat taper;
    // The transform treats a window as repeating; fading its borders to zero keeps the jump
    // between opposite edges out of the correlation.
    cv::createHanningWindow(taper, cv::Size(window, window), CV_32F);
    const cv::Point2d coarse = cv::phaseCorrelate(lumaOf(reference, span, window), lumaOf(frame, span, window), taper);
    const cv::Point2d fine = cv::phaseCorrelate(lumaOf(reference, window, window), lumaOf(frame, window, window), taper);
    return coarse * double(span / window) + fine;
}

void BM_AlignFrame_OpenCvPhaseCorrelate(benchmark::State& state) {
    const Frame& reference = frameOf(int(state.range(0)), int(state.range(1)), 0);
    const Frame& frame = frameOf(int(state.range(0)), int(state.range(1)), 5);
    // Colour conversion, reduction and building the taper are repeated in every call and so belong
    // to the time.
    for (auto _ : state) benchmark::DoNotOptimize(phaseCorrelateOpenCv(reference, frame));
    setFrameLabel(state, frame);
}

// The argument is the side of the square window, so each step up transforms four times as many
// values.
BENCHMARK(BM_Fft_Fftw)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftReal_Fftw)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fft_OpenCv)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftReal_OpenCv)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrame)->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignFrame_Fftw)->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignFrame_OpenCvPhaseCorrelate)->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMillisecond);

}  // namespace
