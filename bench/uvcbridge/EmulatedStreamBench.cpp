// Streaming MJPEG from emulated cameras through libuvcbridge's engine for
// 20 s per size: frames delivered against frames the camera offered, and the
// capture thread's CPU time per frame next to decoding the same frames alone
// (the baseline: the part of the work that is not overhead).
//
// One wall-clock mean per run swung by tens of percent on a shared machine, so
// both sides are CPU time of their own thread, taken per frame, and compared
// by medians, per round of a few seconds and over the rounds. The baseline
// decodes frames of the same camera beside the stream, one per frame the
// engine delivers, so load that comes and goes on the machine falls on both.
#include "FrameStamp.h"
#include "capture/CUVCCAM.h"
#include "capture/FrameConverter.h"
#include "capture/V4L2Device.h"
#include "capture/V4L2Platform.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <linux/videodev2.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace uvcbridge;

constexpr int kRounds = 5;
constexpr auto kStreamPerRound = std::chrono::seconds(4);
constexpr int kBaselineFrames = 8;  // distinct frames, as each carries its own number
constexpr int kMeasuringCore = 1;

struct StreamedSize {
    const char* node;
    int width;
    int height;
};

const StreamedSize kSizes[] = {{"/dev/video0", 1920, 1080}, {"/dev/video2", 2592, 1944}};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Both measured threads share one core, so neither meets a busier core than the other.
void runOnTheMeasuringCore()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(kMeasuringCore, &cores);
    pthread_setaffinity_np(pthread_self(), sizeof cores, &cores);
}

long readStamp(const uint8_t* bgra, int width, int height)
{
    return korvex_v4l2::readStampFromBgra(bgra, width, height, static_cast<size_t>(width) * 4);
}

// The decode alone, on a thread of its own: after each frame the engine
// delivers, it wakes and decodes one of the camera's frames kept aside, so
// both sides see the same moment of the machine and the same frame interval.
// Like the capture thread it is measured from frame to frame: waking once a
// frame is the least any capture costs, so it is not counted as overhead.
class DecodeAlongside {
public:
    DecodeAlongside(const std::vector<std::vector<uint8_t>>& jpegs, int width, int height)
        : m_jpegs(jpegs), m_width(width), m_height(height), m_thread(&DecodeAlongside::run, this)
    {
    }
    ~DecodeAlongside()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void decodeOneMore()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_requested;
        }
        m_wake.notify_one();
    }
    std::vector<double> cpuPerFrame()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cpuPerFrame;
    }

private:
    void run()
    {
        runOnTheMeasuringCore();
        FrameConverter converter;
        std::vector<uint8_t> bgra(static_cast<size_t>(m_width) * m_height * 4);
        std::unique_lock<std::mutex> lock(m_mutex);
        double lastCpu = -1;
        for (long done = 0;; ++done) {
            m_wake.wait(lock, [&] { return m_stop || m_requested > done; });
            if (m_stop)
                return;
            lock.unlock();
            const std::vector<uint8_t>& jpeg = m_jpegs[static_cast<size_t>(done) % m_jpegs.size()];
            converter.toBGRA(V4L2_PIX_FMT_MJPEG, jpeg.data(), jpeg.size(), m_width, m_height, bgra.data(),
                             bgra.size());
            benchmark::DoNotOptimize(readStamp(bgra.data(), m_width, m_height));
            const double cpu = threadCpuSeconds();
            lock.lock();
            if (lastCpu >= 0)
                m_cpuPerFrame.push_back(cpu - lastCpu);
            lastCpu = cpu;
        }
    }

    const std::vector<std::vector<uint8_t>>& m_jpegs;
    const int m_width;
    const int m_height;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    long m_requested = 0;
    bool m_stop = false;
    std::vector<double> m_cpuPerFrame;
    std::thread m_thread;
};

// What the engine's callback sees, on the capture thread: the thread's CPU time
// from one frame to the next covers all it does for a frame.
struct Delivery {
    DecodeAlongside* baseline = nullptr;
    std::mutex mutex;
    std::vector<double> cpuPerFrame;
    double lastCpu = -1;
    long frames = 0;
    long firstStamp = -1;
    long lastStamp = -1;

    static int callback(int, unsigned char* pixels, BITMAPINFOHEADER* header, void* context)
    {
        const double cpu = threadCpuSeconds();
        auto* delivery = static_cast<Delivery*>(context);
        const long stamp = readStamp(pixels, header->biWidth, header->biHeight);
        std::lock_guard<std::mutex> lock(delivery->mutex);
        if (delivery->lastCpu < 0)
            runOnTheMeasuringCore();
        else
            delivery->cpuPerFrame.push_back(cpu - delivery->lastCpu);
        delivery->lastCpu = cpu;
        if (delivery->firstStamp < 0)
            delivery->firstStamp = stamp;
        delivery->lastStamp = stamp;
        ++delivery->frames;
        delivery->baseline->decodeOneMore();
        return 0;
    }
};

// Frames straight from the emulated node, for the decode baseline.
std::vector<std::vector<uint8_t>> grabJpegs(const std::string& node, int count)
{
    UniqueFd fd = openVideoNode(node);
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd.get(), VIDIOC_REQBUFS, &request) < 0 || xioctl(fd.get(), VIDIOC_QUERYBUF, &buffer) < 0)
        return {};
    void* mapped = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), buffer.m.offset);
    xioctl(fd.get(), VIDIOC_QBUF, &buffer);
    xioctl(fd.get(), VIDIOC_STREAMON, &type);
    std::vector<std::vector<uint8_t>> jpegs;
    for (int attempt = 0; attempt < 1000 && static_cast<int>(jpegs.size()) < count; ++attempt) {
        if (xioctl(fd.get(), VIDIOC_DQBUF, &buffer) == 0) {
            const auto* bytes = static_cast<const uint8_t*>(mapped);
            jpegs.emplace_back(bytes, bytes + buffer.bytesused);
            xioctl(fd.get(), VIDIOC_QBUF, &buffer);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    xioctl(fd.get(), VIDIOC_STREAMOFF, &type);
    munmap(mapped, buffer.length);
    request.count = 0;
    xioctl(fd.get(), VIDIOC_REQBUFS, &request);
    return jpegs;
}

struct Round {
    long delivered = 0;
    long offered = 0;
    double captureCpu = 0;  // median per frame, seconds
    double decodeCpu = 0;
};

Round streamOneRound(int index, const StreamedSize& size, const std::vector<std::vector<uint8_t>>& jpegs)
{
    Delivery delivery;
    std::vector<double> decodeCpu;
    {
        DecodeAlongside baseline(jpegs, size.width, size.height);
        delivery.baseline = &baseline;
        CUVCCAM engine(-1);
        engine.setPlatform(std::make_unique<V4L2Platform>());
        engine.CamInit(&Delivery::callback, &delivery, index);
        engine.startCaptureDevice(index);
        std::this_thread::sleep_for(kStreamPerRound);
        engine.stopCaptureDevice();
        decodeCpu = baseline.cpuPerFrame();
    }
    Round round;
    round.delivered = delivery.frames;
    // Offered frames are counted by the numbers the camera put into them.
    round.offered = delivery.firstStamp < 0 ? 0 : delivery.lastStamp - delivery.firstStamp + 1;
    round.captureCpu = median(delivery.cpuPerFrame);
    round.decodeCpu = median(decodeCpu);
    return round;
}

void BM_StreamMjpegThroughEngine(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const StreamedSize& size = kSizes[index];
    const std::vector<std::vector<uint8_t>> jpegs = grabJpegs(size.node, kBaselineFrames);
    if (jpegs.empty()) {
        state.SkipWithError("the emulated camera gave no frame");
        return;
    }
    for (auto _ : state) {
        long delivered = 0;
        long offered = 0;
        std::vector<double> capture, decode, overhead;
        for (int i = 0; i < kRounds; ++i) {
            const Round round = streamOneRound(index, size, jpegs);
            delivered += round.delivered;
            offered += round.offered;
            capture.push_back(round.captureCpu);
            decode.push_back(round.decodeCpu);
            overhead.push_back(round.decodeCpu > 0 ? (round.captureCpu / round.decodeCpu - 1) * 100 : 0);
        }
        state.counters["delivered"] = static_cast<double>(delivered);
        state.counters["offered"] = static_cast<double>(offered);
        state.counters["capture_thread_ms_per_frame"] = median(capture) * 1e3;
        state.counters["decode_alone_ms_per_frame"] = median(decode) * 1e3;
        state.counters["overhead_percent"] = median(overhead);
        state.counters["overhead_lowest_round"] = *std::min_element(overhead.begin(), overhead.end());
        state.counters["overhead_highest_round"] = *std::max_element(overhead.begin(), overhead.end());
    }
}

BENCHMARK(BM_StreamMjpegThroughEngine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // The cameras are emulated: run again under the emulation with the bench's cameras.
    if (!dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load")) {
        setenv("LD_PRELOAD", KORVEX_V4L2_EMULATION_LIBRARY, 1);
        setenv("KORVEX_V4L2_EMULATION", KORVEX_BENCH_CAMERAS, 1);
        execv("/proc/self/exe", argv);
        return 127;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
