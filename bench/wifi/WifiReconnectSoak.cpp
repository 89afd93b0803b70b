// Soak: the WiFi camera drops off the network and comes back, again and again, while
// Korvex's adapter follows it (device list, open, play, a parameter, close). The camera is
// the simulator program, started and ended by its pid, so only the adapter's memory is
// measured, as on a real network. Prints the resident memory and the heap in use every 20
// cycles, and the resident growth after the first 20, which should stay under 5 MB.
// Usage: wifi_reconnect_soak [cycles]   (default 200; loopback only)
#include "ChildProcess.h"
#include "WifiCameraBackend.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kCamera = "WiFi Microscope";

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Bytes the allocator has handed out and not had back: a leak grows this, while memory the
// allocator merely keeps for reuse shows in the resident size only.
long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

template <typename Condition>
bool waitUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Counters {
    std::atomic<int> setChanges{0};
    std::atomic<int> frames{0};
    static int onEvent(int, void* user) { return ++static_cast<Counters*>(user)->setChanges, 0; }
    static int onParam(void*, int, int, int, int, int) { return 0; }
    static int onFrame(int, unsigned char*, BITMAPINFOHEADER*, void* user)
    {
        return ++static_cast<Counters*>(user)->frames, 1;
    }
};

// The camera joins the network: the simulator program listens on the given port (0: any
// free one, written to *port).
std::unique_ptr<ChildProcess> cameraOnline(int* port)
{
    auto camera = std::make_unique<ChildProcess>(std::vector<std::string>{
        WIFI_CAMERA_SIM_PATH, "--port", std::to_string(*port), "--name", kCamera});
    std::string line;
    if (!camera->started() || !camera->readLine(&line) || line.rfind(':') == std::string::npos)
        return nullptr;
    *port = std::atoi(line.c_str() + line.rfind(':') + 1);
    return camera;
}

// One cycle: the camera is found, opened and used, then it drops off the network.
bool cycle(WifiCameraBackend& backend, Counters& counters, int port)
{
    const int changes = counters.setChanges;
    auto camera = cameraOnline(&port);
    int count = 0;
    if (!camera || !waitUntil([&] { return counters.setChanges > changes && backend.GetDeviceList(&count) == 1; }))
        return false;
    const int frames = counters.frames;
    if (backend.Open(&Counters::onFrame, &counters, 0) != 1 || backend.Play() != 0
        || !waitUntil([&] { return counters.frames >= frames + 2; }))
        return false;
    backend.SetParameter(VideoProperty_Gain, true, 1 + counters.frames % 16);
    const int beforeLoss = counters.setChanges;
    camera.reset(); // off the network
    const bool noticed = waitUntil([&] { return counters.setChanges > beforeLoss; });
    backend.Stop();
    backend.Close();
    return noticed;
}

} // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 200;
    int port = 0;
    if (!cameraOnline(&port))
        return 1;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    setenv("KORVEX_WIFI_ADDRESS", address.c_str(), 1);

    Counters counters;
    WifiCameraBackend backend;
    backend.ClearState();
    backend.StartMonitor(&Counters::onEvent, &Counters::onParam, &counters);
    long afterWarmUp = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("cycle  resident-KB  heap-in-use-KB\n");
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(backend, counters, port)) {
            std::printf("cycle %d failed\n", i);
            return 1;
        }
        if (i % 20 == 0) {
            std::printf("%5d  %11ld  %14ld\n", i, residentKb(), heapInUseKb());
            if (i == 20)
                afterWarmUp = residentKb();
        }
    }
    backend.StopMonitor();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long growth = residentKb() - afterWarmUp;
    std::printf("%d cycles in %.1f s, %d frames; resident growth after cycle 20: %ld KB\n", cycles, seconds,
                counters.frames.load(), growth);
    return growth < 5 * 1024 ? 0 : 2;
}
