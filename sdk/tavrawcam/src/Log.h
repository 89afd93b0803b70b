#pragma once

#include <cstdio>
#include <string>

namespace tavrawcam {

// Diagnostics of the library go to stderr, one line each.
inline void logLine(const std::string& text)
{
    std::fprintf(stderr, "tavrawcam: %s\n", text.c_str());
}

} // namespace tavrawcam
