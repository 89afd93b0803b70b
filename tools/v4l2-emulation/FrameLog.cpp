/*
 * Opens the log at first use and writes its lines one at a time under a lock, for whichever thread
 * reports a frame; without a usable file the pointer stays null and frameReady returns at once.
 */
#include "FrameLog.h"

#include <cstdlib>

namespace korvex_v4l2 {

FrameLog& FrameLog::instance()
{
    static FrameLog* log = new FrameLog();  // never destroyed: producer threads may outlive exit
    return *log;
}

FrameLog::FrameLog()
{
    const char* path = std::getenv("KORVEX_V4L2_EMULATION_LOG");
    if (!path || !*path)
        return;
    m_file = std::fopen(path, "w");
    if (!m_file) {
        std::fprintf(stderr, "v4l2 emulation: cannot write the frame log %s\n", path);
        return;
    }
    std::setvbuf(m_file, nullptr, _IOLBF, 0);  // readers follow the file while frames come
}

void FrameLog::frameReady(uint32_t frameNumber, const timespec& ready)
{
    if (!m_file)
        return;
    // 3 s and 5 ns become 3000000005.
    const long long nanoseconds = static_cast<long long>(ready.tv_sec) * 1000000000LL + ready.tv_nsec;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(m_file, "%u %lld\n", frameNumber, nanoseconds);
}

}  // namespace korvex_v4l2
