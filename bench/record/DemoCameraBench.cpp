// The demo camera recorded as in Korvex: each frame goes through the camera's
// image pipeline and then to the recorder on the camera's frame thread.
// Reports how many frames the recorder had to drop.
#include "Record.h"

#include <zelcam.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

struct DemoRecording {
    std::atomic<ZelCameraHandle> camera{nullptr};
    Record record;
    std::atomic<int64_t> offered{0};
    std::atomic<int64_t> dropped{0};
};

int OnRawFrame(int, unsigned char* rawFrame, BITMAPINFOHEADER* header, void* user)
{
    auto* recording = static_cast<DemoRecording*>(user);
    ZelCameraHandle camera = recording->camera.load();
    unsigned char* bgra = camera ? ZelCameraISP(camera, rawFrame, header) : nullptr;
    if (!bgra)
        return 0;
    ++recording->offered;
    recording->dropped += recording->record.AddDataToRecord(reinterpret_cast<char*>(bgra), header->biWidth,
                                                            header->biHeight);
    return 0;
}

// Runs the first demo camera at one resolution and frame speed for a while.
void BM_DemoCameraRecording(benchmark::State& state)
{
    const int resolutionIndex = static_cast<int>(state.range(0));
    const int frameSpeed = static_cast<int>(state.range(1));
    const int seconds = static_cast<int>(state.range(2));
    DemoRecording recording;
    int width = 0;
    int height = 0;
    ZelCamera_InitApi();
    ZelCameraHandle camera = ZelCamera_Init(0, OnRawFrame, &recording);
    if (!camera || ZelCamera_Set_ResolutionIndex(camera, resolutionIndex) != 0 ||
        ZelCamera_Set_FrameSpeed(camera, frameSpeed) != 0 ||
        ZelCamera_Get_ResolutionByIndex(camera, resolutionIndex, &width, &height) != 0) {
        state.SkipWithError("no demo camera");
        ZelCamera_UnInitApi();
        return;
    }
    // A short fixed exposure, so the exposure never slows the readout.
    ZelCamera_Set_AeState(camera, 0);
    ZelCamera_Set_ExpoTime(camera, 5000);
    recording.camera = camera;
    std::string path = "/tmp/korvex-record-bench-" + std::to_string(::getpid()) + "-demo.mp4";
    float displayRate = 0.0f;
    for (auto _ : state) {
        ZelCamera_Play(camera);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the rate settles
        displayRate = ZelCamera_Get_DisplayFrameRate(camera);
        recording.record.StartRecord(path.data(), width, height, displayRate);
        recording.offered = 0;
        recording.dropped = 0;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        recording.record.StopRecord();
        ZelCamera_Stop(camera);
    }
    ZelCamera_UnInit(camera);
    ZelCamera_UnInitApi();
    ::unlink(path.c_str());
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["camera_fps"] = displayRate;
    state.counters["offered"] = static_cast<double>(recording.offered.load());
    state.counters["dropped"] = static_cast<double>(recording.dropped.load());
}

}  // namespace

// Full sensor at its fastest readout (15 fps), and 1920 x 1080 at 30 fps.
BENCHMARK(BM_DemoCameraRecording)
    ->Args({0, ZELCAM_FRAME_SPEED_SUPER, 60})
    ->Args({1, ZELCAM_FRAME_SPEED_SUPER, 60})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
