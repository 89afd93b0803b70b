// Lag of the live view: from a frame being ready in the V4L2 emulation (its buffer
// timestamp, from the emulation's frame log) to its number appearing on the X screen.
// Each case starts Korvex under an Xvfb of its own with one emulated camera, reads the
// stamp row of the live view through XShm at several kHz, and reports p50, p95, max,
// frames shown and skipped, and Korvex's CPU use. The case with a known added delay
// checks that the figures are lag and not the poller's period.
//
//   bench_latency [--benchmark_filter=...]    (KORVEX_LATENCY_SHOTS=<dir> keeps a screenshot per case)
#include "Processes.h"
#include "ScreenStamp.h"
#include "XScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace latency {
namespace {

struct Case {
    const char* name;
    const char* fourcc;
    int width, height, fps;
    bool recording;
    double addedDelayMs;
};

const Case kCases[] = {
    {"1280x720_YUYV_30", "YUYV", 1280, 720, 30, false, 0},
    {"1280x720_YUYV_30_plus_20ms", "YUYV", 1280, 720, 30, false, 20},
    {"1920x1080_MJPEG_30", "MJPG", 1920, 1080, 30, false, 0},
    {"1920x1080_MJPEG_30_recording", "MJPG", 1920, 1080, 30, true, 0},
    {"1920x1080_MJPEG_60", "MJPG", 1920, 1080, 60, false, 0},
    {"2592x1944_MJPEG_15", "MJPG", 2592, 1944, 15, false, 0},
    {"3840x2160_MJPEG_30", "MJPG", 3840, 2160, 30, false, 0},
};

constexpr int kScreenWidth = 1920, kScreenHeight = 1200;
constexpr double kSettleSeconds = 1.5;  // after the picture shows, before counting
constexpr double kTailSeconds = 0.5;    // polling goes on this long after the last frame
constexpr auto kPollPause = std::chrono::microseconds(100);

XServer* g_server = nullptr;

// Ten seconds of frames and one, as in the table of figures.
int frames(const Case& c)
{
    return c.fps * 10 + 1;
}

struct Result {
    std::vector<double> lagsMs;
    int frames = 0;
    double cpuPercent = 0;
    double guiCpuSeconds = 0; // the GUI thread's share
    double pollsPerSecond = 0;
};

void writeDescription(const std::string& path, const Case& c)
{
    std::ofstream(path) << R"({"devices": [{"node": 0, "card": "Latency Camera", "bus_info": "usb-0000:00:14.0-2",)"
                        << R"( "usb": {"vendor": "0ac8", "product": "3420", "port": "1-2"}, "formats": [{"fourcc": ")"
                        << c.fourcc << R"(", "sizes": [{"width": )" << c.width << R"(, "height": )" << c.height
                        << R"(, "fps": [)" << c.fps << R"(]}]}], "faults": {"delay_ms": )" << c.addedDelayMs << "}}]}";
}

Child startKorvex(const TempFolder& folder, const Case& c)
{
    const std::string& dir = folder.path();
    writeDescription(dir + "/cameras.json", c);
    return Child({KORVEX_BINARY},
                 {"DISPLAY=" + g_server->display, "HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config",
                  "XDG_RUNTIME_DIR=" + dir, "QT_QPA_PLATFORM=xcb", "KORVEX_DEMO_CAMERAS=0",
                  "KORVEX_WIFI_ADDRESS=127.0.0.1:9", "KORVEX_V4L2_EMULATION=" + dir + "/cameras.json",
                  "KORVEX_V4L2_EMULATION_LOG=" + dir + "/frames.log", "LD_PRELOAD=" KORVEX_V4L2_EMULATION_LIBRARY},
                 dir + "/korvex.log");
}

std::optional<StampPlace> waitForPicture(XScreen& screen, const Case& c, double seconds)
{
    const double until = monotonicSeconds() + seconds;
    while (monotonicSeconds() < until) {
        if (auto place = locatePicture(screen.grabScreen(), c.width, c.height))
            return place;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::nullopt;
}

// Ctrl+R on the window, as the user would; true once the movie file is there.
bool startRecording(XScreen& screen, const StampPlace& place, const std::string& movieFolder)
{
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the window takes keys once the camera is set up
    screen.pressControlKeyAt(place.left + place.width / 2, place.top + place.height / 2, "r");
    const double until = monotonicSeconds() + 10;
    std::error_code ignored;
    while (monotonicSeconds() < until) {
        if (!std::filesystem::is_empty(movieFolder, ignored) && !ignored)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

void keepScreenshot(XScreen& screen, const Case& c)
{
    const char* folder = std::getenv("KORVEX_LATENCY_SHOTS");
    if (!folder)
        return;
    const BgraView shot = screen.grabScreen();
    std::ofstream out(std::string(folder) + "/" + c.name + ".ppm", std::ios::binary);
    out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            out.put(char(shot.at(x, y)[2])).put(char(shot.at(x, y)[1])).put(char(shot.at(x, y)[0]));
}

// When each frame number first showed, polling the stamp row until `until`.
std::map<long, double> watchStamps(XScreen& screen, const StampPlace& place, double until, long& polls)
{
    StampPlace inRow = place;
    for (int& x : inRow.columns)
        x -= place.left;
    inRow.row = 0;
    std::map<long, double> firstSeen;
    long last = -1;
    while (monotonicSeconds() < until) {
        const long number = readStamp(screen.grabRow(place.left, place.row, place.width), inRow);
        const double now = monotonicSeconds();
        ++polls;
        if (number >= 0 && number != last) {
            firstSeen.emplace(number, now);
            last = number;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return firstSeen;
}

// The frame log's ready times (seconds) by frame number.
std::map<long, double> readyTimes(const std::string& path)
{
    std::map<long, double> ready;
    std::ifstream log(path);
    long number = 0;
    long long nanoseconds = 0;
    while (log >> number >> nanoseconds)
        ready[number] = double(nanoseconds) * 1e-9;
    return ready;
}

std::optional<Result> measure(const Case& c, std::string& error)
{
    TempFolder folder;
    XScreen screen(g_server->display);
    if (!screen.isOpen())
        return error = "no X server", std::nullopt;
    Child korvex = startKorvex(folder, c);
    std::optional<StampPlace> place = waitForPicture(screen, c, 30);
    if (!place)
        return error = "the live picture never showed (see " + folder.path() + "/korvex.log)", std::nullopt;
    if (c.recording && !startRecording(screen, *place, folder.path() + "/Pictures/Korvex/record"))
        return error = "the recording did not start", std::nullopt;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));

    const int frames = latency::frames(c);
    const double start = monotonicSeconds();
    const double cpuBefore = cpuSeconds(korvex.pid());
    const double guiBefore = cpuSeconds(korvex.pid(), korvex.pid());
    long polls = 0;
    const std::map<long, double> seen = watchStamps(screen, *place, start + double(frames) / c.fps + kTailSeconds, polls);
    const double elapsed = monotonicSeconds() - start;
    Result result;
    result.cpuPercent = (cpuSeconds(korvex.pid()) - cpuBefore) / elapsed * 100.0;
    result.guiCpuSeconds = cpuSeconds(korvex.pid(), korvex.pid()) - guiBefore;
    result.pollsPerSecond = polls / elapsed;
    keepScreenshot(screen, c);
    korvex.end();

    for (const auto& [number, ready] : readyTimes(folder.path() + "/frames.log")) {
        if (ready < start || result.frames == frames)
            continue;
        ++result.frames;
        if (auto shown = seen.find(number); shown != seen.end())
            result.lagsMs.push_back((shown->second - ready) * 1000.0);
    }
    if (result.frames < frames)
        return error = "the camera made only " + std::to_string(result.frames) + " frames", std::nullopt;
    return result;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(q * double(values.size() - 1) + 0.5)];
}

void runCase(benchmark::State& state, const Case& c)
{
    for (auto _ : state) {
        std::string error;
        const std::optional<Result> result = measure(c, error);
        if (!result) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(quantile(result->lagsMs, 0.5) / 1000.0);
        state.counters["p50_ms"] = quantile(result->lagsMs, 0.5);
        state.counters["p95_ms"] = quantile(result->lagsMs, 0.95);
        state.counters["max_ms"] = quantile(result->lagsMs, 1.0);
        state.counters["shown"] = double(result->lagsMs.size());
        state.counters["skipped"] = double(result->frames) - double(result->lagsMs.size());
        state.counters["cpu_pct"] = result->cpuPercent;
        // Over every frame that came to the screen during the count, in or out of the sample.
        state.counters["gui_ms_per_frame"] = result->guiCpuSeconds * 1000.0 / (double(frames(c)) + kTailSeconds * c.fps);
        state.counters["polls_per_s"] = result->pollsPerSecond;
    }
}

// The poller's own cost: one XShm read of a 1920-pixel row and its decoding.
void BM_ReadStampRow(benchmark::State& state)
{
    XScreen screen(g_server->display);
    StampPlace place;
    place.width = 1920;
    for (int bit = 0; bit < kStampBits; ++bit)
        place.columns[size_t(bit)] = bit * 80 + 40;
    for (auto _ : state)
        benchmark::DoNotOptimize(readStamp(screen.grabRow(0, 100, place.width), place));
}

} // namespace
} // namespace latency

int main(int argc, char** argv)
{
    using namespace latency;
    benchmark::Initialize(&argc, argv);
    TempFolder serverFolder;
    XServer server = startXServer(serverFolder.path() + "/xvfb.log", kScreenWidth, kScreenHeight);
    if (server.display.empty())
        return 1;
    g_server = &server;
    benchmark::RegisterBenchmark("BM_ReadStampRow", BM_ReadStampRow);
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, runCase, c)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
