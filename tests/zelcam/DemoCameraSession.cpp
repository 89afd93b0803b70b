/*
 * Lets tests run the demo cameras through the SDK and measure what comes out. DemoSdk brackets the
 * API's lifetime and has to outlive each OpenCamera, which opens one camera and collects its
 * frames. The SDK's callback stores the latest frame, the sizes and a count under one mutex, then
 * wakes the waiting test. A raw frame, whether streamed, captured or made up by uniformRaw, can be
 * turned into a BGRA picture by process() and judged by the averaging functions.
 */
#include "DemoCameraSession.h"

#include "SanitizerSlowdown.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

DemoSdk::DemoSdk(int cameras) {
    setenv("KORVEX_DEMO_CAMERAS", std::to_string(cameras).c_str(), 1);
    ZelCamera_InitApi();
}

DemoSdk::~DemoSdk() { ZelCamera_UnInitApi(); }

// The SDK keeps this pointer for its callback, so the object must stay at its address while the
// camera is open.
OpenCamera::OpenCamera(int index) { m_handle = ZelCamera_Init(index, &OpenCamera::onFrame, this); }

OpenCamera::~OpenCamera() { ZelCamera_UnInit(m_handle); }

int OpenCamera::onFrame(int, unsigned char* raw, BITMAPINFOHEADER* header, void* user) {
    auto* self = static_cast<OpenCamera*>(user);
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_latest.header = *header;
        // One byte per pixel, copied so that the frame outlasts the callback.
        self->m_latest.pixels.assign(raw, raw + size_t(header->biWidth) * header->biHeight);
        self->m_sizes.emplace_back(header->biWidth, header->biHeight);
        ++self->m_frames;
    }
    self->m_arrived.notify_all();
    return 1;
}

int OpenCamera::frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

bool OpenCamera::waitUntil(const std::function<bool()>& done) {
    // Play is called before locking, since onFrame needs the same mutex. The condition runs with
    // the mutex held, so it reads the members directly and must not call frames() or latest(),
    // which would lock it again.
    ZelCamera_Play(m_handle);
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::seconds(20 * kSanitizerSlowdown), done);
}

bool OpenCamera::waitForFrames(int count) {
    int target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts from now: with 5 frames seen and 3 wanted, the target is 8.
        target = m_frames + count;
    }
    return waitUntil([&] { return m_frames >= target; });
}

bool OpenCamera::waitForFrameSize(int width, int height) {
    size_t seen = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        seen = m_sizes.size();
    }
    return waitUntil([&] {
        // Only sizes recorded after the call began count. The iterators are taken anew each time
        // because the growing vector may move its data.
        return std::any_of(m_sizes.begin() + long(seen), m_sizes.end(),
                           [&](const auto& size) { return size == std::make_pair(width, height); });
    });
}

RawFrame OpenCamera::latest() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latest;
}

std::vector<std::pair<int, int>> OpenCamera::headerSizes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sizes;
}

RawFrame OpenCamera::freshFrame(int settle) {
    waitForFrames(settle);
    return latest();
}

Picture OpenCamera::process(const RawFrame& raw) const {
    // The ISP takes writable pointers, so it gets copies and the caller's frame stays as it was.
    BITMAPINFOHEADER header = raw.header;
    std::vector<unsigned char> input = raw.pixels;
    const unsigned char* out = ZelCameraISP(m_handle, input.data(), &header);
    Picture picture;
    if (!out) return picture;
    picture.width = raw.width();
    picture.height = raw.height();
    picture.bgra.assign(out, out + size_t(picture.width) * picture.height * 4);
    return picture;
}

RawFrame stillFrame(ZelCameraHandle camera, int (*capture)(ZelCameraHandle, unsigned char*, BITMAPINFOHEADER*)) {
    RawFrame frame;
    // The size is known only after the capture, so the buffer starts with room for 2592 by 1944
    // pixels and is then cut to what the header says.
    frame.pixels.resize(size_t(2592) * 1944);
    capture(camera, frame.pixels.data(), &frame.header);
    frame.pixels.resize(size_t(frame.width()) * frame.height());
    return frame;
}

void fixExposure(ZelCameraHandle camera, int64_t microseconds, int analogGain) {
    // Automatic exposure goes off first, or it could change the values set next.
    ZelCamera_Set_AeState(camera, 0);
    ZelCamera_Set_ExpoTime(camera, microseconds);
    ZelCamera_Set_AnalogGain(camera, analogGain);
}

RawFrame uniformRaw(int width, int height, int red, int green, int blue) {
    RawFrame raw;
    raw.header.biSize = sizeof(BITMAPINFOHEADER);
    raw.header.biWidth = width;
    raw.header.biHeight = height;
    raw.header.biBitCount = 8;
    raw.pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each 2 by 2 tile has red and green above green and blue.
            const bool evenRow = y % 2 == 0, evenColumn = x % 2 == 0;
            raw.pixels[size_t(y) * width + x] =
                uint8_t(evenRow && evenColumn ? red : (!evenRow && !evenColumn ? blue : green));
        }
    return raw;
}

ChannelMeans channelMeans(const Picture& picture) {
    double sums[3] = {0, 0, 0};
    const size_t count = size_t(picture.width) * picture.height;
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) sums[c] += picture.bgra[i * 4 + size_t(c)];
    return {sums[0] / double(count), sums[1] / double(count), sums[2] / double(count)};
}

double meanLevel(const Picture& picture) {
    const ChannelMeans m = channelMeans(picture);
    return (m.blue + m.green + m.red) / 3.0;
}

double meanRawLevel(const RawFrame& raw) {
    double sum = 0;
    for (unsigned char v : raw.pixels) sum += v;
    return raw.pixels.empty() ? 0.0 : sum / double(raw.pixels.size());
}

ChannelMeans brightAreaMeans(const Picture& picture) {
    const size_t count = size_t(picture.width) * picture.height;
    std::vector<unsigned char> greens(count);
    for (size_t i = 0; i < count; ++i) greens[i] = picture.bgra[i * 4 + 1];
    // For 1000 pixels this puts the 901st smallest green at index 900. Pixels at or above it are
    // averaged, at least 100 and more when values tie, hence the separate count.
    std::nth_element(greens.begin(), greens.begin() + long(count * 9 / 10), greens.end());
    const unsigned char threshold = greens[count * 9 / 10];
    double sums[3] = {0, 0, 0};
    double used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (picture.bgra[i * 4 + 1] < threshold) continue;
        for (int c = 0; c < 3; ++c) sums[c] += picture.bgra[i * 4 + size_t(c)];
        ++used;
    }
    return {sums[0] / used, sums[1] / used, sums[2] / used};
}
