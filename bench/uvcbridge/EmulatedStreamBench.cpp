// Streaming MJPEG from emulated cameras through libuvcbridge's engine for
// 20 s per size: frames delivered against frames the camera offered, and the
// capture thread's CPU time per frame next to decoding the same JPEG alone
// (the baseline: the part of the work that is not overhead).
#include "FrameStamp.h"
#include "capture/CUVCCAM.h"
#include "capture/FrameConverter.h"
#include "capture/V4L2Device.h"
#include "capture/V4L2Platform.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <linux/videodev2.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace uvcbridge;

constexpr auto kStreamTime = std::chrono::seconds(20);

// Processor time used by the thread that owns the clock, which need not be the caller; time asleep
// does not count. 2 s and 500000000 ns give 2.5.
double threadCpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// What the engine's callback sees, kept on the capture thread.
struct Delivery {
    // The capture thread writes these and the benchmark thread reads them while streaming, hence
    // the atomics. captureClock is plain: it is written once, before haveClock and frames are set,
    // and read only after frames has left 0.
    std::atomic<long> frames{0};
    std::atomic<long> lastStamp{-1};
    std::atomic<bool> haveClock{false};
    clockid_t captureClock{};

    static int callback(int, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
    {
        auto* delivery = static_cast<Delivery*>(context);
        // Only code running on the capture thread can name that thread through pthread_self, so
        // the first frame fetches its clock.
        if (!delivery->haveClock) {
            pthread_getcpuclockid(pthread_self(), &delivery->captureClock);
            delivery->haveClock = true;
        }
        const long stamp = korvex_v4l2::readStampFromBgra(pixels, header->biWidth, header->biHeight,
                                                          static_cast<size_t>(header->biWidth) * 4);
        delivery->lastStamp = stamp;
        // Counted last, so whoever sees the first frame also finds its stamp and the clock in
        // place.
        ++delivery->frames;
        return 0;
    }
};

// One MJPEG frame straight from the emulated node, for the decode baseline.
std::vector<uint8_t> grabJpeg(const std::string& node)
{
    UniqueFd fd = openVideoNode(node);
    // One buffer is enough for one picture. The zeroed v4l2_buffer below refers to index 0, that
    // same buffer.
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The buffer must be requested before it can be queried; the query fills in the length and
    // offset that mmap needs. If either fails, the result is empty.
    if (xioctl(fd.get(), VIDIOC_REQBUFS, &request) < 0 || xioctl(fd.get(), VIDIOC_QUERYBUF, &buffer) < 0)
        return {};
    void* mapped = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), buffer.m.offset);
    // The driver needs a queued buffer to fill, so it is handed over before waiting for a picture.
    xioctl(fd.get(), VIDIOC_QBUF, &buffer);
    xioctl(fd.get(), VIDIOC_STREAMON, &type);
    std::vector<uint8_t> jpeg;
    // Each failed dequeue sleeps 10 ms, so this gives up after about 2 s of waiting and returns an
    // empty vector.
    for (int attempt = 0; attempt < 200 && jpeg.empty(); ++attempt) {
        if (xioctl(fd.get(), VIDIOC_DQBUF, &buffer) == 0)
            jpeg.assign(static_cast<uint8_t*>(mapped), static_cast<uint8_t*>(mapped) + buffer.bytesused);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Streaming ends and the mapping goes before a request for 0 buffers releases the driver's
    // memory, leaving the node free for the engine.
    xioctl(fd.get(), VIDIOC_STREAMOFF, &type);
    munmap(mapped, buffer.length);
    request.count = 0;
    xioctl(fd.get(), VIDIOC_REQBUFS, &request);
    return jpeg;
}

// Measures CPU time rather than wall time, to match how the capture thread is measured. The
// average is over 40 decodes: 0.4 s in total gives 0.01 s per frame.
double decodeSecondsPerFrame(const std::vector<uint8_t>& jpeg, int width, int height)
{
    FrameConverter converter;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    clockid_t self{};
    pthread_getcpuclockid(pthread_self(), &self);
    constexpr int kDecodes = 40;
    const double start = threadCpuSeconds(self);
    for (int i = 0; i < kDecodes; ++i)
        benchmark::DoNotOptimize(
            converter.toBGRA(V4L2_PIX_FMT_MJPEG, jpeg.data(), jpeg.size(), width, height, bgra.data(), bgra.size()));
    return (threadCpuSeconds(self) - start) / kDecodes;
}

void BM_StreamMjpegThroughEngine(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const int width = index == 0 ? 1920 : 2592;
    const int height = index == 0 ? 1080 : 1944;
    // Grabbed and decoded before the engine starts, so the two do not compete for the camera.
    const std::vector<uint8_t> jpeg = grabJpeg(index == 0 ? "/dev/video0" : "/dev/video2");
    const double decodeAlone = decodeSecondsPerFrame(jpeg, width, height);
    for (auto _ : state) {
        CUVCCAM engine(-1);
        engine.setPlatform(std::make_unique<V4L2Platform>());
        Delivery delivery;
        engine.CamInit(&Delivery::callback, &delivery, index);
        engine.startCaptureDevice(index);
        // Offered frames are counted by the stamps the camera put into them.
        while (delivery.frames == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Counting starts from here, so start-up and the frames before this point are left out of
        // all figures.
        const long framesAtStart = delivery.frames;
        const long stampAtStart = delivery.lastStamp;
        const double cpuAtStart = threadCpuSeconds(delivery.captureClock);
        std::this_thread::sleep_for(kStreamTime);
        // Read while the engine still runs, because a thread's clock is no longer usable once the
        // thread has ended.
        const double cpu = threadCpuSeconds(delivery.captureClock) - cpuAtStart;
        const long delivered = delivery.frames - framesAtStart;
        // Stamps advance even for frames that never arrive: from 10 to 610 means 600 offered, and
        // 597 delivered would mean 3 missed.
        const long offered = delivery.lastStamp - stampAtStart;
        engine.stopCaptureDevice();
        state.counters["delivered"] = static_cast<double>(delivered);
        state.counters["offered"] = static_cast<double>(offered);
        state.counters["capture_thread_ms_per_frame"] = delivered ? cpu / delivered * 1e3 : 0;
        state.counters["decode_alone_ms_per_frame"] = decodeAlone * 1e3;
        // Share of CPU time beyond the bare decode: 11 ms per frame against 10 ms gives 10
        // percent. With no frames delivered it reports 0 instead of dividing by zero.
        state.counters["overhead_percent"] = delivered ? (cpu / delivered / decodeAlone - 1) * 100 : 0;
    }
}

BENCHMARK(BM_StreamMjpegThroughEngine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // The cameras are emulated: run again under the emulation with the bench's cameras.
    if (!dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load")) {
        // The loader reads LD_PRELOAD only at program start, so setting it needs a fresh start of
        // the same program. There the symbol is found and this block is passed over.
        setenv("LD_PRELOAD", KORVEX_V4L2_EMULATION_LIBRARY, 1);
        setenv("KORVEX_V4L2_EMULATION", KORVEX_BENCH_CAMERAS, 1);
        execv("/proc/self/exe", argv);
        // Reached only if execv fails, since a successful call does not return.
        return 127;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
