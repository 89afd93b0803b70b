/*
 * Sends warnings to both the standard error stream and syslog, and informational text to syslog
 * alone.
 */
#include "Log.h"

#include <syslog.h>

#include <cstdio>

namespace uvcbridge {

void logMessage(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    syslog(LOG_USER | LOG_WARNING, "%s", text.c_str());
}

void logInfo(const std::string& text)
{
    syslog(LOG_USER | LOG_INFO, "%s", text.c_str());
}

}  // namespace uvcbridge
