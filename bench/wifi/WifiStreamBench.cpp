// Cost of one WiFi frame on the client (stream parsing, JPEG to RGB) and in the simulator
// (rendering, JPEG encoding), each next to a memcpy of the same RGB frame as the baseline.
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "MultipartParser.h"
#include "SimCamera.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One picture in raw and compressed form, so that the memcpy, decode and encode cases all measure
// the same content. An empty jpeg means the entry has not been made yet.
struct Frame {
    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    std::string jpeg;
};

// A simulator frame of resolution index state.range(0), rendered and compressed once.
const Frame& frameFor(int resolution)
{
    // Sized once and never grown, so the references handed out stay valid for the whole run. The
    // index is not range-checked: it must be below the number of simulator resolutions.
    static std::vector<Frame> frames(SimCamera::resolutions().size());
    Frame& frame = frames[std::size_t(resolution)];
    // Rendering and compressing happen on the first request for a size. Callers fetch their frame
    // before the timed loop, so this work stays out of the results.
    if (frame.jpeg.empty()) {
        SimCamera camera("bench");
        camera.set(TAVRAWCAM_PARAM_RESOLUTION, resolution);
        camera.renderFrame(0.0, &frame.rgb, &frame.width, &frame.height);
        JpegEncoder encoder;
        encoder.encode(frame.rgb, frame.width, frame.height, &frame.jpeg);
    }
    return frame;
}

void setLabel(benchmark::State& state, const Frame& frame)
{
    state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}

void BM_MemcpyRgbFrame(benchmark::State& state)
{
    const Frame& frame = frameFor(int(state.range(0)));
    // Allocated before the loop, so that the baseline times the copy alone.
    std::vector<std::uint8_t> copy(frame.rgb.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.rgb.data(), frame.rgb.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgb.size()));
    setLabel(state, frame);
}

void BM_ParseStreamPart(benchmark::State& state)
{
    const Frame& frame = frameFor(int(state.range(0)));
    // A complete part: delimiter, headers, blank line, picture and closing line break. Because it
    // ends in a line break, feeding the same string again and again reads as one continuous
    // stream.
    const std::string part = "--b\r\nContent-Type: image/jpeg\r\nContent-Length: "
                             + std::to_string(frame.jpeg.size()) + "\r\n\r\n" + frame.jpeg + "\r\n";
    std::size_t parts = 0;
    // The callback just counts, which keeps JPEG decoding out of the parser's figure.
    tavrawcam::MultipartParser parser("b", [&](const std::uint8_t*, std::size_t) { ++parts; });
    constexpr std::size_t kChunk = 16384; // a typical socket read
    for (auto _ : state) {
        // The last piece may be shorter: a part of 40000 bytes is fed as 16384, 16384 and 7232.
        for (std::size_t at = 0; at < part.size(); at += kChunk)
            parser.feed(part.data() + at, std::min(kChunk, part.size() - at));
    }
    benchmark::DoNotOptimize(parts);
    // This rate counts compressed bytes plus headers, so compare time per frame, not bytes per
    // second, with the RGB cases.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(part.size()));
    setLabel(state, frame);
}

void BM_DecodeJpegToRgb(benchmark::State& state)
{
    const Frame& frame = frameFor(int(state.range(0)));
    tavrawcam::JpegDecoder decoder;
    for (auto _ : state) {
        const bool ok = decoder.decode(reinterpret_cast<const std::uint8_t*>(frame.jpeg.data()), frame.jpeg.size());
        benchmark::DoNotOptimize(ok);
    }
    // Counted in decoded RGB bytes rather than JPEG bytes, which makes the rate directly
    // comparable with the memcpy baseline.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgb.size()));
    setLabel(state, frame);
}

void BM_SimulatorRenderFrame(benchmark::State& state)
{
    SimCamera camera("bench");
    camera.set(TAVRAWCAM_PARAM_RESOLUTION, int(state.range(0)));
    camera.set(TAVRAWCAM_PARAM_HUE, 20); // the colour path as well
    std::vector<std::uint8_t> rgb;
    int width = 0;
    int height = 0;
    camera.renderFrame(0.0, &rgb, &width, &height); // the specimen is drawn once per size
    double seconds = 0.0;
    for (auto _ : state) {
        // Time advances by 0.04 s per pass, as at 25 frames per second, so successive passes ask
        // for different moments instead of repeating one.
        camera.renderFrame(seconds += 0.04, &rgb, &width, &height);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgb.size()));
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

void BM_SimulatorEncodeJpeg(benchmark::State& state)
{
    const Frame& frame = frameFor(int(state.range(0)));
    JpegEncoder encoder;
    std::string jpeg;
    for (auto _ : state) {
        encoder.encode(frame.rgb, frame.width, frame.height, &jpeg);
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgb.size()));
    setLabel(state, frame);
}

// Resolution indices 0 (640x480) and 2 (1920x1440).
BENCHMARK(BM_MemcpyRgbFrame)->Arg(0)->Arg(2);
BENCHMARK(BM_ParseStreamPart)->Arg(0)->Arg(2);
BENCHMARK(BM_DecodeJpegToRgb)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorRenderFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorEncodeJpeg)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
