// Diagnostics of the library, never on the standard output, which belongs to the program.
#pragma once

#include <string>

namespace uvcbridge {

// Something went wrong: the standard error stream and the system log.
void logMessage(const std::string& text);
// What the library is doing, for someone tracing a camera: the system log only.
void logInfo(const std::string& text);

}  // namespace uvcbridge
