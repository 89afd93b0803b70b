#pragma once

#include <fstream>
#include <string>

// The largest resident size this process has had so far, in kilobytes (-1 when unknown).
inline long long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}
