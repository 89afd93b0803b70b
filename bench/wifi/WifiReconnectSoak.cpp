// Soak: the WiFi camera drops off the network and comes back, again and again, while
// Korvex's adapter follows it (device list, open, play, a parameter, close). Prints the
// resident memory every 20 cycles and its growth after the first 20, which should stay
// under 5 MB. Usage: wifi_reconnect_soak [cycles]   (default 200; loopback only)
#include "WifiCameraBackend.h"
#include "WifiCameraSimulator.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

std::unique_ptr<WifiCameraSimulator> cameraOnline(int port)
{
    SimulatorOptions options;
    options.port = port;
    auto simulator = std::make_unique<WifiCameraSimulator>(options);
    simulator->addCamera(kCamera);
    return simulator->start() ? std::move(simulator) : nullptr;
}

// One cycle: the camera is found, opened and used, then it drops off the network.
bool cycle(WifiCameraBackend& backend, Counters& counters, std::unique_ptr<WifiCameraSimulator>& simulator,
           int port)
{
    const int changes = counters.setChanges;
    simulator = cameraOnline(port);
    int count = 0;
    if (!simulator || !waitUntil([&] { return counters.setChanges > changes && backend.GetDeviceList(&count) == 1; }))
        return false;
    const int frames = counters.frames;
    if (backend.Open(&Counters::onFrame, &counters, 0) != 1 || backend.Play() != 0
        || !waitUntil([&] { return counters.frames >= frames + 2; }))
        return false;
    backend.SetParameter(VideoProperty_Gain, true, 1 + counters.frames % 16);
    const int beforeLoss = counters.setChanges;
    simulator.reset(); // off the network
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
    {
        auto probe = cameraOnline(0);
        if (!probe)
            return 1;
        port = probe->port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    setenv("KORVEX_WIFI_ADDRESS", address.c_str(), 1);

    Counters counters;
    WifiCameraBackend backend;
    backend.ClearState();
    backend.StartMonitor(&Counters::onEvent, &Counters::onParam, &counters);
    std::unique_ptr<WifiCameraSimulator> simulator;
    long afterWarmUp = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("cycle  resident-KB\n");
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(backend, counters, simulator, port)) {
            std::printf("cycle %d failed\n", i);
            return 1;
        }
        if (i % 20 == 0) {
            std::printf("%5d  %ld\n", i, residentKb());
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
