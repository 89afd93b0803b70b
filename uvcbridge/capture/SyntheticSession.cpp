/*
 * Produces test frames on a thread of its own and passes them to the receiver until stopped.
 * startRunning() launches captureLoop(), which waits for the next due time, picks the frame size,
 * draws into m_pixels and calls the receiver on that same thread. The mutex guards m_running and
 * m_settings, so a size set during capture applies from the next frame drawn.
 */
#include "SyntheticSession.h"

#include <algorithm>

namespace uvcbridge {

SyntheticSession::SyntheticSession(std::vector<FrameFormat> formats, FrameReceiver* receiver,
                                   std::shared_ptr<std::atomic<bool>> present,
                                   std::chrono::milliseconds frameInterval, std::atomic<int>* settingsCounter)
    : m_formats(std::move(formats)),
      m_receiver(receiver),
      m_present(std::move(present)),
      m_frameInterval(frameInterval),
      m_settingsCounter(settingsCounter)
{
}

SyntheticSession::~SyntheticSession()
{
    stopRunning();
}

void SyntheticSession::setVideoSettings(const VideoSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
    ++*m_settingsCounter;
}

bool SyntheticSession::startRunning()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running || m_formats.empty() || !*m_present)
        return false;
    m_running = true;
    // The first frame comes one interval after start, as from a real sensor;
    // a zero start point would let it out at once.
    m_nextFrame = std::chrono::steady_clock::now();
    m_thread = std::thread(&SyntheticSession::captureLoop, this);
    return true;
}

void SyntheticSession::stopRunning()
{
    {
        // Cleared under the lock so that the notify cannot fall between the wait's check of
        // m_running and its sleep. The lock is dropped before the join, because the capture thread
        // needs it to finish.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SyntheticSession::captureLoop()
{
    while (waitForNextFrame()) {
        if (!*m_present)
            continue;  // unplugged: no more frames, but stop still works
        int width = 0;
        int height = 0;
        frameSize(&width, &height);
        drawFrame(width, height);
        m_receiver->didOutputFrame({m_pixels.data(), width, height, width * 4});
    }
}

// Frames keep a steady pace: drawing time does not add to the interval.
bool SyntheticSession::waitForNextFrame()
{
    const auto now = std::chrono::steady_clock::now();
    // If drawing overran, the missed frames are skipped instead of sent in a burst: with 33 ms
    // intervals, a frame due at 33 but reached at 50 goes out at 50, and the next is due at 83.
    m_nextFrame = std::max(m_nextFrame + m_frameInterval, now);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_until(lock, m_nextFrame, [this] { return !m_running; });
    return m_running;
}

void SyntheticSession::frameSize(int* width, int* height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Until a size is set, the first format's is used; startRunning() has made sure there is one.
    if (m_settings.width > 0 && m_settings.height > 0) {
        *width = m_settings.width;
        *height = m_settings.height;
        return;
    }
    *width = m_formats.front().width;
    *height = m_formats.front().height;
}

// A colour gradient with a bright bar that moves one step per frame.
void SyntheticSession::drawFrame(int width, int height)
{
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (m_pixels.size() < bytes)
        m_pixels.resize(bytes);
    // The bar moves 8 pixels a frame and wraps at the right edge: at width 640, frame 100 gives
    // 800 % 640 = 160. Width must not be 0.
    const int barX = static_cast<int>((m_frameNumber++ * 8) % static_cast<uint32_t>(width));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = m_pixels.data() + static_cast<size_t>(y) * width * 4;
        const auto green = static_cast<uint8_t>(y * 255 / height);
        for (int x = 0; x < width; ++x) {
            const bool onBar = x >= barX && x < barX + 16;
            row[x * 4 + 0] = onBar ? 255 : static_cast<uint8_t>(x * 255 / width);
            row[x * 4 + 1] = onBar ? 255 : green;
            row[x * 4 + 2] = onBar ? 255 : 128;
            row[x * 4 + 3] = 255;
        }
    }
}

}  // namespace uvcbridge
