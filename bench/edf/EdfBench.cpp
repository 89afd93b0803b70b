// Extended depth of field per live frame: fusing one frame into the picture and aligning
// it, each against a memcpy of the frame, on demo camera frames at two focus positions;
// and how close a fused focus sweep comes to the demo specimen's all-in-focus truth.
// The earlier per-block fusion runs beside the current one as the baseline.
#include "BlockFusion.h"
#include "FocusFusion.h"
#include "FocusSweep.h"
#include "FrameAlignment.h"

#include <zelcam.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Four bytes a pixel with no padding between rows, hence the stride of width * 4. The view only
// points into bgra, so the Frame must outlive it.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    BgraView view() const { return {bgra.data(), width, height, width * 4}; }
};

// Keeps the newest raw frame of the demo camera.
struct RawCatcher {
    std::mutex mutex;
    std::condition_variable arrived;
    BITMAPINFOHEADER header{};
    std::vector<unsigned char> raw;
    int frames = 0;

    // Runs as the camera's callback, with the catcher itself passed as user. It copies the pixels
    // under the lock, one byte for each raw pixel, so a reader holding the mutex sees a header and
    // raw data of the same frame.
    static int onFrame(int, unsigned char* raw, BITMAPINFOHEADER* header, void* user) {
        auto* self = static_cast<RawCatcher*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->header = *header;
        self->raw.assign(raw, raw + size_t(header->biWidth) * header->biHeight);
        ++self->frames;
        self->arrived.notify_all();
        return 1;
    }
    // Counts from the frames already in at the call: with 7 caught and a count of 3 it returns at
    // the tenth. After 30 seconds it returns in any case.
    void waitFrames(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        const int target = frames + count;
        arrived.wait_for(lock, std::chrono::seconds(30), [&] { return frames >= target; });
    }
};

// Two processed demo frames of a resolution: the stage focused 3 um above and below.
const std::vector<Frame>& demoFrames(int resolutionIndex) {
    // Filled once per resolution, so the camera runs only for the first benchmark that asks.
    // Adding another resolution to a std::map leaves the references handed out earlier valid.
    static std::map<int, std::vector<Frame>> cache;
    auto& frames = cache[resolutionIndex];
    if (!frames.empty()) return frames;
    setenv("KORVEX_DEMO_CAMERAS", "1", 1);
    ZelCamera_InitApi();
    RawCatcher catcher;
    ZelCameraHandle camera = ZelCamera_Init(0, &RawCatcher::onFrame, &catcher);
    ZelCamera_Set_ResolutionIndex(camera, resolutionIndex);
    ZelCamera_Play(camera);
    for (int focus : {-30, 30}) {
        ZelCamera_Demo_SetFocus(camera, focus);
        // Waiting for three new frames keeps one caught before the focus change from being taken
        // for this position.
        catcher.waitFrames(3);
        // Held until the pixels are processed and copied, as onFrame would otherwise replace raw
        // in the middle of it.
        std::lock_guard<std::mutex> lock(catcher.mutex);
        BITMAPINFOHEADER header = catcher.header;
        const unsigned char* out = ZelCameraISP(camera, catcher.raw.data(), &header);
        Frame frame{header.biWidth, header.biHeight, {}};
        frame.bgra.assign(out, out + size_t(frame.width) * frame.height * 4);
        frames.push_back(std::move(frame));
    }
    // The camera has the address of catcher, so it is closed before catcher goes out of scope.
    ZelCamera_UnInit(camera);
    ZelCamera_UnInitApi();
    return frames;
}

void setLabel(benchmark::State& state, const Frame& frame) {
    state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
    // Counts one frame per iteration, 1920 * 1080 * 4 = 8294400 bytes at full HD, so the rates
    // compare directly with the memcpy's.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.bgra.size()));
}

void BM_MemcpyFrame(benchmark::State& state) {
    const Frame& frame = demoFrames(int(state.range(0)))[0];
    std::vector<uint8_t> copy(frame.bgra.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.bgra.data(), frame.bgra.size());
        // Makes the compiler assume the copy is read, so it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
    setLabel(state, frame);
}

template <typename Fusion>
void BM_FuseFrame(benchmark::State& state) {
    const auto& frames = demoFrames(int(state.range(0)));
    Fusion fusion;
    fusion.start(frames[0].view());
    size_t next = 1;
    for (auto _ : state) {
        fusion.add(frames[next].view(), 0, 0);
        next = 1 - next;
    }
    setLabel(state, frames[0]);
}

void BM_AlignFrame(benchmark::State& state) {
    const auto& frames = demoFrames(int(state.range(0)));
    FrameAligner aligner;
    // The same pair every time; DoNotOptimize keeps the unused result from being optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(aligner.align(frames[0].view(), frames[1].view()));
    setLabel(state, frames[0]);
}

// Sweeps through the specimen's depth: 640 x 480 in 1 um steps, as the fusion tests
// take, and 1280 x 960 from far below to far above focus in 0.5 um steps, as a user
// turns the knob, where a defocused frame's blur spreads widest.
const FocusSweep& sweep(SweepResolution resolution) {
    static const FocusSweep small = sweepFocus(-80, 80, 10);
    static const FocusSweep large = sweepFocus(-150, 150, 5, SweepResolution::Large);
    return resolution == SweepResolution::Small ? small : large;
}

// The time is that of fusing the whole sweep; the counters say how far the picture is
// from the truth, over the whole field and near the edges where halos show.
template <typename Fusion>
void BM_FusedSweepAgainstTruth(benchmark::State& state) {
    const FocusSweep& s = sweep(SweepResolution(state.range(0)));
    Fusion fusion;
    for (auto _ : state) {
        fusion.start(viewOf(s.frames.front()));
        for (size_t k = 1; k < s.frames.size(); ++k) fusion.add(viewOf(s.frames[k]), 0, 0);
    }
    const BgraView fused = fusion.picture();
    const QImage picture(fused.pixels, fused.width, fused.height, fused.stride, QImage::Format_RGB32);
    state.counters["psnr_db"] = psnr(picture, s.allInFocus);
    state.counters["near_edges_psnr_db"] = psnrNearEdges(picture, s.allInFocus, haloReach(picture.width()));
    state.counters["frames"] = double(s.frames.size());
}

// Resolution indexes: 1 is 1920 x 1080, 0 is 2592 x 1944.
BENCHMARK(BM_MemcpyFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FuseFrame, BlockFusion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FuseFrame, FocusFusion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Arguments: 0 the small sweep, 1 the large.
BENCHMARK_TEMPLATE(BM_FusedSweepAgainstTruth, BlockFusion)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FusedSweepAgainstTruth, FocusFusion)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
