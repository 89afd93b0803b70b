// Test helpers: an initialised SDK with a chosen number of demo cameras, an open
// camera that keeps copies of its frames, and measurements of processed pictures.
#pragma once

#include <zelcam.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// ZelCamera_InitApi with KORVEX_DEMO_CAMERAS set to `cameras`; UnInitApi at the end.
class DemoSdk {
public:
    explicit DemoSdk(int cameras);
    ~DemoSdk();
    DemoSdk(const DemoSdk&) = delete;
    DemoSdk& operator=(const DemoSdk&) = delete;
};

struct RawFrame {
    BITMAPINFOHEADER header{};
    std::vector<unsigned char> pixels;
    int width() const { return header.biWidth; }
    int height() const { return header.biHeight; }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;
    const unsigned char* pixel(int x, int y) const { return &bgra[(size_t(y) * width + x) * 4]; }
};

// One open demo camera whose frame callback keeps a copy of the latest raw frame.
class OpenCamera {
public:
    explicit OpenCamera(int index = 0);
    ~OpenCamera();
    OpenCamera(const OpenCamera&) = delete;
    OpenCamera& operator=(const OpenCamera&) = delete;

    ZelCameraHandle handle() const { return m_handle; }
    int frames() const;
    // Plays until `count` more frames arrived; false if they did not within 20 s.
    bool waitForFrames(int count);
    // Plays until a frame of this size arrived after the call.
    bool waitForFrameSize(int width, int height);
    RawFrame latest() const;
    std::vector<std::pair<int, int>> headerSizes() const;
    // A fresh frame taken with the current settings (after `settle` frames).
    RawFrame freshFrame(int settle = 3);
    Picture process(const RawFrame& raw) const;

private:
    static int onFrame(int value, unsigned char* raw, BITMAPINFOHEADER* header, void* user);
    bool waitUntil(const std::function<bool()>& done);

    ZelCameraHandle m_handle = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_frames = 0;
    RawFrame m_latest;
    std::vector<std::pair<int, int>> m_sizes;
};

// A still from one of the demo calls that write a raw frame (AllInFocus, TrueSpecimen).
RawFrame stillFrame(ZelCameraHandle camera, int (*capture)(ZelCameraHandle, unsigned char*, BITMAPINFOHEADER*));

// Manual exposure at a fixed level, so pictures compare.
void fixExposure(ZelCameraHandle camera, int64_t microseconds, int analogGain);

// Synthetic raw frame: every red, green and blue site holds the given level.
RawFrame uniformRaw(int width, int height, int red, int green, int blue);

struct ChannelMeans {
    double blue, green, red;
};
ChannelMeans channelMeans(const Picture& picture);
double meanLevel(const Picture& picture);
double meanRawLevel(const RawFrame& raw);
// Mean over the pixels whose green is in the brightest tenth: the clear glass.
ChannelMeans brightAreaMeans(const Picture& picture);
