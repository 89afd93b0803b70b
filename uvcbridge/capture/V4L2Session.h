// Capture from one V4L2 node: mmap streaming on one capture thread that
// hands over only the newest frame, converted to BGRA.
#pragma once

#include "CapturePlatform.h"
#include "FrameConverter.h"
#include "V4L2Device.h"

#include <linux/videodev2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace uvcbridge {

class V4L2Session : public CaptureSession {
public:
    // receiver is kept as a plain pointer, which does not extend its life, so it has to outlive
    // the session's use of it.
    V4L2Session(UniqueFd device, std::vector<FrameFormat> formats, FrameReceiver* receiver);
    ~V4L2Session() override;

    void setVideoSettings(const VideoSettings& settings) override;
    bool startRunning() override;
    std::string startFailure() const override { return m_startFailure; }
    void stopRunning() override;

private:
    struct MappedBuffer {
        // munmap needs the same address and length that mmap was given or returned, so the two are
        // kept together and unchanged.
        void* start = nullptr;
        size_t length = 0;
    };

    bool configureStream(const VideoSettings& settings);
    bool setFormat(const FrameFormat& format);
    void requestFrameRate(uint32_t fps);
    bool fail(const char* step);
    void endCapture(const std::string& reason);
    void releaseStream();
    bool mapBuffers();
    void unmapBuffers();
    const FrameFormat* formatFor(const VideoSettings& settings) const;
    void captureLoop();
    bool applyPendingSettings();
    bool deliverNewestFrame();
    bool dequeueFailed();
    void deliver(const v4l2_buffer& buffer);
    void wake();

    UniqueFd m_device;
    UniqueFd m_wakeEvent;
    std::vector<FrameFormat> m_formats;  // the format used for each size
    FrameReceiver* m_receiver;
    FrameConverter m_converter;
    std::vector<MappedBuffer> m_buffers;
    // BGRA takes four bytes per pixel, so a 1920 x 1080 frame needs 8294400 bytes.
    std::vector<uint8_t> m_bgra;  // sized once for the largest format
    uint32_t m_fourcc = 0;
    int m_width = 0;
    int m_height = 0;
    // A V4L2 driver may pad its rows, so the next row starts this many bytes on, not at the width
    // times the pixel size.
    uint32_t m_bytesPerLine = 0;
    bool m_streaming = false;
    int m_ioErrorsInARow = 0;
    std::string m_startFailure;

    std::mutex m_settingsMutex;
    VideoSettings m_settings;
    bool m_settingsChanged = false;

    // Atomic, so threads can read and write it without holding m_settingsMutex.
    std::atomic<bool> m_running{false};
    // Must be joined before the destructor ends: destroying a std::thread that is still joinable
    // terminates the process.
    std::thread m_thread;
};

}  // namespace uvcbridge
