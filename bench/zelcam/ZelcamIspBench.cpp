// Cost of ZelCameraISP per frame against a memcpy of the output frame, and the CPU the
// camera's own frame thread spends per frame.
//
// --save-frame=PATH additionally writes one processed frame at full resolution as PNG.
#include <zelcam.h>

#include <benchmark/benchmark.h>

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Receives raw frames from the SDK's callback. The mutex guards header, pixels and frames while
// the camera plays; runIsp and saveFrame read them without it, which relies on the camera having
// been stopped first.
struct RawCapture {
    std::mutex mutex;
    std::condition_variable arrived;
    int width = 0;
    int height = 0;
    int frames = 0;
    std::vector<unsigned char> pixels;
    BITMAPINFOHEADER header{};

    // Static because the SDK takes a plain function pointer; the object itself travels through the
    // user pointer.
    static int onFrame(int, unsigned char* raw, BITMAPINFOHEADER* header, void* user) {
        auto* self = static_cast<RawCapture*>(user);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->header = *header;
            // Raw data has one byte per pixel, so 640x480 copies 307200 bytes. The height must be
            // positive, as a negative one would turn into a huge size.
            self->pixels.assign(raw, raw + size_t(header->biWidth) * header->biHeight);
            ++self->frames;
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a held
        // mutex.
        self->arrived.notify_all();
        return 1;
    }
};

// The SDK with one demo camera, opened; one raw frame captured at the given size.
class BenchCamera {
public:
    // The order matters: the environment variable is set before the API starts, and the size is
    // chosen before playing. The size must be one the SDK lists, because the wait for a matching
    // frame has no time limit.
    BenchCamera(int width, int height) {
        setenv("KORVEX_DEMO_CAMERAS", "1", 1);
        ZelCamera_InitApi();
        m_handle = ZelCamera_Init(0, &RawCapture::onFrame, &m_capture);
        for (int i = 0; i < ZELCAM_RESOLUTION_COUNT; ++i) {
            int w = 0, h = 0;
            ZelCamera_Get_ResolutionByIndex(m_handle, i, &w, &h);
            if (w == width && h == height) ZelCamera_Set_ResolutionIndex(m_handle, i);
        }
        ZelCamera_Play(m_handle);
        std::unique_lock<std::mutex> lock(m_capture.mutex);
        // Ends once the latest frame has the requested width and at least four frames have arrived
        // in all. The count includes frames of other sizes.
        m_capture.arrived.wait(lock, [&] { return m_capture.header.biWidth == width && m_capture.frames > 3; });
        // Released before stopping, since a callback may be waiting for this mutex and has to be
        // able to finish.
        lock.unlock();
        ZelCamera_Stop(m_handle);
    }
    // The handle is closed before the API. m_capture is destroyed after this body, so it outlives
    // the handle that points to it.
    ~BenchCamera() {
        ZelCamera_UnInit(m_handle);
        ZelCamera_UnInitApi();
    }
    ZelCameraHandle handle() const { return m_handle; }
    RawCapture& capture() { return m_capture; }

private:
    RawCapture m_capture;
    ZelCameraHandle m_handle = nullptr;
};

void setArguments(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({1920, 1080})->Args({2592, 1944})->Unit(benchmark::kMillisecond);
}

void BM_MemcpyOutputFrame(benchmark::State& state) {
    // The processed frame has four bytes per pixel: 640x480 gives 1228800 bytes.
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    std::vector<unsigned char> source(bytes, 1), destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        // Makes the compiler treat the written memory as observed, so the repeated identical
        // copies are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyOutputFrame)->Apply(setArguments);

// Calls the processing directly on one captured frame with the camera stopped, so each pass
// handles the same input and the frame thread adds no load.
void runIsp(benchmark::State& state, bool everyStage) {
    BenchCamera camera(int(state.range(0)), int(state.range(1)));
    if (everyStage) {
        ZelCamera_Set_Hue(camera.handle(), 20);
        ZelCamera_Set_Saturation(camera.handle(), 130);
        ZelCamera_Set_Sharpen(camera.handle(), 1, 60);
        ZelCamera_Set_HFlip(camera.handle(), 1);
        ZelCamera_Set_VFlip(camera.handle(), 1);
    }
    RawCapture& raw = camera.capture();
    for (auto _ : state) {
        // A fresh copy for each pass, because the call takes the header by non-const pointer and
        // may change it; saveFrame reads the output size back from it.
        BITMAPINFOHEADER header = raw.header;
        benchmark::DoNotOptimize(ZelCameraISP(camera.handle(), raw.pixels.data(), &header));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * state.range(0) * state.range(1) * 4));
}

// Default settings: demosaic, white balance, colour temperature and tone curves.
void BM_ZelCameraISP(benchmark::State& state) { runIsp(state, false); }
BENCHMARK(BM_ZelCameraISP)->Apply(setArguments);

// Every stage on: hue and saturation matrix, sharpening, both flips.
void BM_ZelCameraISP_EveryStage(benchmark::State& state) { runIsp(state, true); }
BENCHMARK(BM_ZelCameraISP_EveryStage)->Apply(setArguments);

// CPU time of all threads of the process together, which is how the SDK's own thread gets measured
// from outside. 2 s and 500000000 ns give 2.5.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The SDK's frame thread (sensor simulation and automatic exposure) with a consumer
// that only counts: CPU milliseconds per delivered frame, and the frames delivered per
// second, with the stage at rest or moving at `speed` um/s across the slide.
void runFrameThread(benchmark::State& state, double speed) {
    BenchCamera camera(int(state.range(0)), int(state.range(1)));
    ZelCamera_Set_FrameSpeed(camera.handle(), ZELCAM_FRAME_SPEED_SUPER);
    ZelCamera_Demo_SetStageVelocity(camera.handle(), speed, speed / 2);
    RawCapture& capture = camera.capture();
    ZelCamera_Play(camera.handle());
    int frames = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        std::unique_lock<std::mutex> lock(capture.mutex);
        const int seen = capture.frames;
        capture.arrived.wait(lock, [&] { return capture.frames > seen; });
        ++frames;
    }
    const double cpu = processCpuSeconds() - cpuStart;
    ZelCamera_Stop(camera.handle());
    // The counting consumer copies each raw frame; that copy is included.
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / frames;
    state.counters["delivered_fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_FrameThreadCpuPerFrame(benchmark::State& state) { runFrameThread(state, 0.0); }
BENCHMARK(BM_FrameThreadCpuPerFrame)->Apply(setArguments)->Args({1280, 960})->Iterations(30)->UseRealTime();

// A field's width a second: new tiles of the slide are rendered as the field moves on,
// and every frame is blurred along the motion.
void BM_FrameThreadMovingStage(benchmark::State& state) { runFrameThread(state, 250.0); }
BENCHMARK(BM_FrameThreadMovingStage)->Args({1280, 960})->Args({2592, 1944})->Iterations(30)->UseRealTime();

bool saveFrame(const std::string& path) {
    BenchCamera camera(2592, 1944);
    RawCapture& raw = camera.capture();
    BITMAPINFOHEADER header = raw.header;
    const unsigned char* out = ZelCameraISP(camera.handle(), raw.pixels.data(), &header);
    if (!out) return false;
    // QImage wraps the buffer without copying it, so the image has to be saved while the camera is
    // still open. A row takes 2592 * 4 = 10368 bytes.
    const QImage image(out, header.biWidth, header.biHeight, header.biWidth * 4, QImage::Format_RGB32);
    return image.save(QString::fromStdString(path));
}

}  // namespace

// Handles --save-frame itself and keeps it from the benchmark library, which would report it as
// unrecognised. The benchmarks still run after the frame is saved.
int main(int argc, char** argv) {
    const std::string option = "--save-frame=";
    std::vector<char*> remaining;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        // Matches at position 0 only, so "--save-frame=out.png" yields the path "out.png".
        if (argument.rfind(option, 0) == 0) {
            if (!saveFrame(argument.substr(option.size()))) return 1;
            continue;
        }
        remaining.push_back(argv[i]);
    }
    // Initialize removes the flags it knows and lowers the count; whatever is left besides the
    // program name is an error.
    int count = int(remaining.size());
    benchmark::Initialize(&count, remaining.data());
    if (benchmark::ReportUnrecognizedArguments(count, remaining.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
