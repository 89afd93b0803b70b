#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

// For the main() of a test program whose cameras are emulated uvcvideo nodes: the
// emulation must be in place before the program starts, so the program runs itself
// again under it, with the cameras of the description file. Returns only once it runs
// under the emulation; false when it could not start again.
inline bool runUnderV4l2Emulation(char** argv, const char* emulationLibrary, const char* descriptionFile)
{
    if (dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load"))
        return true;
    setenv("KORVEX_V4L2_EMULATION", descriptionFile, 1);
    setenv("LD_PRELOAD", emulationLibrary, 1);
    execv("/proc/self/exe", argv);
    return false;
}

// Under the emulation: unplugs its cameras and plugs in those of the description file,
// holding their power-on values. False when it could not.
inline bool plugInV4l2EmulationCameras(const char* descriptionFile)
{
    using Load = int (*)(const char*);
    auto load = reinterpret_cast<Load>(dlsym(RTLD_DEFAULT, "korvex_v4l2_emulation_load"));
    return load && load(descriptionFile) == 0;
}
