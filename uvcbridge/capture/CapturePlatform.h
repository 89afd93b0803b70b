// What the capture engine needs from the system's camera interface: the
// video devices with their model identity, name and frame sizes, and a
// capture session that delivers BGRA frames on one capture thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uvcbridge {

struct FrameFormat {
    int width = 0;
    int height = 0;
    uint32_t fourcc = 0;  // the device's pixel format for this size
    uint32_t fps = 0;     // the highest frame rate of this format at this size; 0 when unknown
};

struct CaptureDevice {
    std::string modelId;   // "UVC Camera VendorID_%d ProductID_%d"
    std::string name;      // display name, UTF-8
    std::string location;  // how the platform finds the device again (e.g. its node)
    std::vector<FrameFormat> formats;  // in the platform's order
    std::string busPath;   // USB bus and ports ("1-2.3"): stays the same when replugged into the same port
    std::string serial;    // USB serial number; empty when the camera has none
};

// One frame as the session hands it over, valid only during the call.
struct VideoFrame {
    const uint8_t* pixels = nullptr;  // BGRA
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
};

// Receives frames on the session's capture thread, one at a time.
class FrameReceiver {
public:
    virtual ~FrameReceiver() = default;
    virtual void didOutputFrame(const VideoFrame& frame) = 0;
    // Where the next frame may be written as packed BGRA, so that it needs no
    // copy afterwards; null to let the session use its own buffer.
    virtual uint8_t* frameDestination(size_t bytes) { (void)bytes; return nullptr; }
    // The session stopped delivering for good (the camera went away or failed).
    virtual void didEndCapture(const std::string& reason) { (void)reason; }
};

// Output settings of a session: 'BGRA' and, when both are above 0, the frame size.
struct VideoSettings {
    uint32_t pixelFormat = 0;
    int width = 0;
    int height = 0;
};

class CaptureSession {
public:
    virtual ~CaptureSession() = default;
    // May be called while running; later frames follow the new settings.
    virtual void setVideoSettings(const VideoSettings& settings) = 0;
    virtual bool startRunning() = 0;
    // Why the last startRunning failed, for the user; empty when unknown.
    virtual std::string startFailure() const { return {}; }
    // True when the last startRunning failed because another program holds the camera.
    virtual bool heldByAnotherProgram() const { return false; }
    // Returns once no frame delivery is in progress and none will follow.
    virtual void stopRunning() = 0;
};

enum class OpenStatus { Opened, AccessDenied, Failed };

struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::unique_ptr<CaptureSession> session;
    std::string errorDescription;
};

// Watching for devices coming and going lasts as long as this object.
class DeviceChangeWatch {
public:
    virtual ~DeviceChangeWatch() = default;
};

class CapturePlatform {
public:
    virtual ~CapturePlatform() = default;
    // Video capture devices now attached, in the platform's order.
    virtual std::vector<CaptureDevice> devices() = 0;
    virtual OpenResult openSession(const CaptureDevice& device, FrameReceiver* receiver) = 0;
    // Calls onChange, on any thread, whenever devices may have been attached or
    // removed; null when the platform cannot tell.
    virtual std::unique_ptr<DeviceChangeWatch> watchDeviceChanges(std::function<void()> onChange)
    {
        (void)onChange;
        return nullptr;
    }
};

// The synthetic platform when KORVEX_UVC_PLATFORM is "synthetic", else V4L2.
std::unique_ptr<CapturePlatform> makeDefaultCapturePlatform();

}  // namespace uvcbridge
