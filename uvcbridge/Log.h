// Diagnostics of the library: the standard error stream and the system log.
#pragma once

#include <string>

namespace uvcbridge {

void logMessage(const std::string& text);

}  // namespace uvcbridge
