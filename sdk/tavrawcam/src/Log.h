#pragma once

#include <cstdio>
#include <string>

namespace tavrawcam {

// Diagnostics of the library go to stderr, one line each. The fuzzing build silences
// them, since it feeds millions of refused inputs.
inline void logLine(const std::string& text)
{
#ifdef TAVRAWCAM_QUIET_LOG
    (void)text;
#else
    std::fprintf(stderr, "tavrawcam: %s\n", text.c_str());
#endif
}

} // namespace tavrawcam
