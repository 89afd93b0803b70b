// A hostile WiFi camera to point a running Korvex at by hand:
//   hostile-camera <behaviour> [port]      (127.0.0.1 only; ends after a minute)
// behaviours: trickle, silent, hugepart, junk, flood, endlessline, noresolutions
#include "HostileCamera.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

const struct {
    const char* name;
    HostileCamera::Behaviour behaviour;
} kBehaviours[] = {
    {"trickle", HostileCamera::Behaviour::TrickledAnswers},
    {"silent", HostileCamera::Behaviour::NoAnswer},
    {"hugepart", HostileCamera::Behaviour::HugePart},
    {"junk", HostileCamera::Behaviour::EndlessJunk},
    {"flood", HostileCamera::Behaviour::DeviceFlood},
    {"endlessline", HostileCamera::Behaviour::EndlessEventLine},
    {"noresolutions", HostileCamera::Behaviour::NoResolutions},
};

} // namespace

int main(int argc, char** argv)
{
    for (const auto& known : kBehaviours) {
        if (argc < 2 || std::strcmp(argv[1], known.name) != 0)
            continue;
        HostileCamera camera(known.behaviour, argc > 2 ? std::atoi(argv[2]) : 0);
        if (!camera.start())
            return 1;
        std::printf("hostile-camera: %s on %s\n", known.name, camera.address().c_str());
        std::fflush(stdout);
        std::this_thread::sleep_for(HostileCamera::kLifetime);
        return 0;
    }
    std::fprintf(stderr, "usage: hostile-camera trickle|silent|hugepart|junk|flood|endlessline|noresolutions [port]\n");
    return 2;
}
