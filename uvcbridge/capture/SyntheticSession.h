// A running synthetic camera: one capture thread drawing frames at a fixed pace.
#pragma once

#include "CapturePlatform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace uvcbridge {

class SyntheticSession : public CaptureSession {
public:
    SyntheticSession(std::vector<FrameFormat> formats, FrameReceiver* receiver,
                     std::shared_ptr<std::atomic<bool>> present, std::chrono::milliseconds frameInterval,
                     std::atomic<int>* settingsCounter);
    ~SyntheticSession() override;

    void setVideoSettings(const VideoSettings& settings) override;
    bool startRunning() override;
    void stopRunning() override;

private:
    void captureLoop();
    bool waitForNextFrame();
    void frameSize(int* width, int* height);
    void drawFrame(int width, int height);

    std::vector<FrameFormat> m_formats;
    // Not owned; it is called from the capture thread, so it must outlive the run.
    FrameReceiver* m_receiver;
    // Shared flag, false once the camera is unplugged: startRunning() then refuses, and a running
    // loop sends nothing more.
    std::shared_ptr<std::atomic<bool>> m_present;
    std::chrono::milliseconds m_frameInterval;
    // Not owned; setVideoSettings() adds one on each call, so it must outlive the session.
    std::atomic<int>* m_settingsCounter;

    // Guards m_settings and m_running; m_thread is joined without it.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    VideoSettings m_settings;
    bool m_running = false;
    std::thread m_thread;

    // Touched by the capture thread only.
    std::vector<uint8_t> m_pixels;
    uint32_t m_frameNumber = 0;
    // startRunning() sets it before the thread exists, so no lock is needed.
    std::chrono::steady_clock::time_point m_nextFrame{};
};

}  // namespace uvcbridge
