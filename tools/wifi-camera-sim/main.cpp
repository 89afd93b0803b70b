// wifi-camera-sim: a WiFi microscope camera on this machine, for the demo and the tests.
#include "WifiCameraSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct Options {
    SimulatorOptions simulator;
    std::string name = "WiFi Microscope";
    bool allowAnyHost = false;
};

void printUsage()
{
    std::puts("usage: wifi-camera-sim [--port N] [--host ADDRESS] [--allow-any-host]\n"
              "                       [--name CAMERA-NAME] [--fps N]\n"
              "Serves a simulated WiFi microscope camera. --port 0 (the default) picks a free\n"
              "port; the port is printed once the camera listens. Only loopback addresses are\n"
              "served unless --allow-any-host is given.");
}

bool isLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::optional<int> parseNumber(const char* text, int low, int high)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An empty or non-numeric text leaves end at text, and "80x" leaves it at the x, so both are
    // refused. The range is checked on the long before narrowing: a text too large for a long is
    // clamped by strtol and still fails against high.
    if (end == text || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return int(value);
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Null for the last argument, which makes a flag that needs a value fail below.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (flag == "--allow-any-host") {
            options.allowAnyHost = true;
            continue;
        }
        if (!value)
            return std::nullopt;
        // Steps over the value so that the loop does not read it as the next flag.
        ++i;
        if (flag == "--host") {
            options.simulator.host = value;
        } else if (flag == "--name") {
            options.name = value;
        } else if (flag == "--port" || flag == "--fps") {
            const auto number = flag == "--port" ? parseNumber(value, 0, 65535) : parseNumber(value, 1, 60);
            if (!number)
                return std::nullopt;
            (flag == "--port" ? options.simulator.port : options.simulator.framesPerSecond) = *number;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

// Exits with 2 for arguments it refuses, 1 when the address cannot be bound and 0 after a stop
// signal or --help.
int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage();
        return 0;
    }
    const auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }
    if (!isLoopback(options->simulator.host) && !options->allowAnyHost) {
        std::fprintf(stderr, "wifi-camera-sim: refusing to serve on %s; it is not a loopback address "
                             "(add --allow-any-host to insist)\n", options->simulator.host.c_str());
        return 2;
    }

    // Block the stop signals before any thread starts, then wait for one of them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask, so the signals stay pending for sigwait instead of ending the
    // process by their default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    WifiCameraSimulator simulator(options->simulator);
    simulator.addCamera(options->name);
    if (!simulator.start()) {
        std::fprintf(stderr, "wifi-camera-sim: cannot listen on %s:%d\n", options->simulator.host.c_str(),
                     options->simulator.port);
        return 1;
    }
    // The port comes from the simulator, not the options, where 0 only asks for a free one.
    std::printf("wifi-camera-sim: listening on %s:%d\n", options->simulator.host.c_str(), simulator.port());
    // Output to a pipe is buffered in full, so without the flush a reading process would not see
    // the port while sigwait blocks.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.stop();
    return 0;
}
