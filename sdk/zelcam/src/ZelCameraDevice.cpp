/*
 * Runs one demo camera: a frame thread simulates raw sensor frames at the pace the settings allow
 * and hands each to the client's callback. Each round of the thread works on copies of the
 * settings taken under the settings mutex, so other threads may change them while it runs. After
 * the callback, the same raw frame feeds auto exposure and a pending one-shot white balance, whose
 * results go back into the settings for later rounds. Turning raw data into a display image is a
 * separate step that the client calls itself. Separate mutexes guard the settings, the thread's
 * lifetime, the sensor and the pipeline.
 */
#include "ZelCameraDevice.h"

#include "AutoExposure.h"
#include "ColorScience.h"
#include "WhiteBalance.h"

#include <algorithm>
#include <cmath>

using namespace zelcam;

// The sensor is seeded through m_camera, not the moved-from parameter, so m_camera must stay
// declared before m_sensor. The raw buffer holds one byte per pixel of the largest mode, so a
// resolution change needs no reallocation.
ZelCameraDevice::ZelCameraDevice(std::shared_ptr<const DemoCamera> camera, int index,
                                 ZelCameraFrameCallback callback, void* user)
    : m_camera(std::move(camera)),
      m_index(index),
      m_frameCallback(callback),
      m_frameUser(user),
      m_sensor(m_camera->specimenSeed),
      m_raw(size_t(kMaxModeWidth) * kMaxModeHeight) {}

// Must not run on the frame thread: stop() refuses there, and destroying a std::thread that is
// still joinable terminates the program.
ZelCameraDevice::~ZelCameraDevice() { stop(); }

ImageSettings ZelCameraDevice::image() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_image;
}

ExposureSettings ZelCameraDevice::exposure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exposure;
}

CaptureSettings ZelCameraDevice::capture() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capture;
}

StageSettings ZelCameraDevice::stage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stage;
}

namespace {

// The microscope as a frame ending at `end` after `exposureUs` sees it.
MicroscopeState microscopeState(const StageSettings& stage, StageTravel::Clock::time_point end,
                                int64_t exposureUs) {
    const StagePoint place = stage.travel.positionAt(end);
    // The motion covers just the exposure interval; an exposure of 0 makes it empty.
    const StagePoint motion = stage.travel.motionBetween(end - std::chrono::microseconds(exposureUs), end);
    // Focus is held in tenths, so 25 becomes 2.5. The light flag is inverted: the setting says
    // off, the state says on.
    return {stage.focus / 10.0, stage.drift != 0, stage.objective, stage.blankSlide != 0, stage.lightOff == 0,
            place.xUm, place.yUm, motion.xUm, motion.yUm};
}

BITMAPINFOHEADER rawHeader(const SensorMode& mode) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = mode.width;
    header.biHeight = mode.height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = ZELCAM_FOURCC_RGGB;
    // One byte per pixel with no row padding: 2592 x 1944 gives 5038848 bytes.
    header.biSizeImage = uint32_t(mode.width * mode.height);
    // The specimen plane's scale: pixels per 10 um times 100000 is pixels per metre.
    header.biXPelsPerMeter = int32_t(std::lround(mode.pixelsPerDivision * 100000));
    header.biYPelsPerMeter = header.biXPelsPerMeter;
    return header;
}

}  // namespace

void ZelCameraDevice::setWhiteBalanceCallback(ZelCameraWhiteBalanceCallback callback, void* user) {
    // Function and user pointer change under one lock, so the frame thread can't pair a new
    // function with an old pointer.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whiteBalanceCallback = callback;
    m_whiteBalanceUser = user;
}

int ZelCameraDevice::play() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) return 0;
    // Cleared before the thread starts; a flag left over from the last stop() would end the new
    // loop at its first wait.
    m_stopRequested = false;
    m_thread = std::thread(&ZelCameraDevice::frameLoop, this);
    return 0;
}

int ZelCameraDevice::stop() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (!m_thread.joinable()) return 0;
        // Joining itself would never return: a callback must not stop its own camera.
        if (m_thread.get_id() == std::this_thread::get_id()) return 1;
        m_stopRequested = true;
        // The thread is moved out so that the join happens without m_threadMutex. The frame thread
        // needs that mutex to leave sleepUntil(), so joining while holding it would deadlock.
        finished = std::move(m_thread);
    }
    m_wake.notify_all();
    finished.join();
    return 0;
}

bool ZelCameraDevice::isFrameThread() const {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

bool ZelCameraDevice::sleepUntil(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_threadMutex);
    // True means the deadline came, false that a stop was requested. The flag is tested even when
    // the deadline has already passed, so a loop running late can still be stopped.
    return !m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; });
}

// A frame takes its readout time, or its exposure when that is longer.
ZelCameraDevice::Clock::duration ZelCameraDevice::framePeriod(const CaptureSettings& capture,
                                                              const ExposureSettings& exposure) const {
    const SensorMode& mode = kSensorModes[size_t(capture.resolutionIndex)];
    const double readout = 1.0 / readoutFramesPerSecond(mode, capture.frameSpeed, m_camera->usb2Mode);
    // At 10 readouts per second a frame takes 0.1 s; an exposure of 200000 us stretches that to
    // 0.2 s, or 5 frames per second.
    const double seconds = std::max(readout, double(exposure.exposureUs) * 1e-6);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void ZelCameraDevice::frameLoop() {
    const auto start = Clock::now();
    auto deadline = start;
    for (;;) {
        // Copied anew each round, so a change made during the wait below takes effect with the
        // next frame.
        const CaptureSettings capture = this->capture();
        const ExposureSettings exposure = this->exposure();
        const StageSettings stage = this->stage();
        {
            // Preparing the scene comes before the wait, so its time is absorbed by the frame
            // period instead of being added to it.
            std::lock_guard<std::mutex> lock(m_sensorMutex);
            m_sensor.prepare(capture.resolutionIndex, microscopeState(stage, Clock::now(), 0));
        }
        // With a 100 ms period and the last deadline at 1000 ms, the next is 1100 ms if it is now
        // 1030 ms, but 1250 ms if it is already 1250 ms.
        const auto period = framePeriod(capture, exposure);
        // After a stall (a slow consumer, a new scene) start afresh instead of bursting.
        deadline = std::max(deadline + period, Clock::now());
        if (!sleepUntil(deadline)) return;
        // A detached camera keeps the loop pacing but delivers no frames.
        if (!m_camera->attached) continue;
        // Simulation time follows the planned deadline, not the moment of waking, so scheduling
        // jitter does not reach it.
        const std::chrono::duration<double> sinceStart = deadline - start;
        captureFrame(capture, exposure, microscopeState(stage, Clock::now(), exposure.exposureUs),
                     sinceStart.count());
    }
}

void ZelCameraDevice::captureFrame(const CaptureSettings& capture, const ExposureSettings& exposure,
                                   const MicroscopeState& microscope, double seconds) {
    const SensorMode& mode = kSensorModes[size_t(capture.resolutionIndex)];
    {
        // Held for the simulation only. The callback below may call captureAllInFocus(), which
        // locks the same mutex and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(m_sensorMutex);
        m_sensor.capture(capture.resolutionIndex, {exposure.exposureUs, exposure.analogGain}, seconds,
                         microscope, m_raw.data());
    }
    BITMAPINFOHEADER header = rawHeader(mode);
    m_captureRate.tick();
    // Runs on the frame thread and delays the next frame until it returns. The buffer is reused,
    // so a client that needs the pixels later must copy them; changes made to them here would also
    // reach the metering below.
    if (m_frameCallback) m_frameCallback(m_index, m_raw.data(), &header, m_frameUser);
    if (exposure.autoExposure) regulateExposure(capture, exposure);
    if (m_oneShotPending) runOneShotWhiteBalance(mode);
}

// Runs on the caller's thread and may wait for a frame being simulated. The buffer must hold width
// times height bytes of the current mode.
void ZelCameraDevice::captureAllInFocus(unsigned char* raw, BITMAPINFOHEADER* header, Optics optics) {
    const CaptureSettings capture = this->capture();
    const ExposureSettings exposure = this->exposure();
    const MicroscopeState microscope = microscopeState(stage(), Clock::now(), 0);
    const ExposureParameters parameters{exposure.exposureUs, exposure.analogGain};
    {
        std::lock_guard<std::mutex> lock(m_sensorMutex);
        if (optics == Optics::Ideal)
            m_sensor.captureTrueSpecimen(capture.resolutionIndex, parameters, microscope, raw);
        else
            m_sensor.captureAllInFocus(capture.resolutionIndex, parameters, microscope, raw);
    }
    *header = rawHeader(kSensorModes[size_t(capture.resolutionIndex)]);
}

void ZelCameraDevice::regulateExposure(const CaptureSettings& capture, const ExposureSettings& used) {
    const SensorMode& mode = kSensorModes[size_t(capture.resolutionIndex)];
    // The readout time goes into the request in microseconds: 20 frames per second gives 50000.
    const double readoutSeconds =
        1.0 / readoutFramesPerSecond(mode, capture.frameSpeed, m_camera->usb2Mode);
    const AutoExposureRequest request{{used.exposureUs, used.analogGain},
                                      meanRawLevel(m_raw.data(), mode.width, mode.height),
                                      used.aeTarget,
                                      used.aeTolerance,
                                      m_camera->autoGain,
                                      used.powerFrequency,
                                      int64_t(readoutSeconds * 1e6)};
    const ExposureParameters next = nextAutoExposure(request);
    changeExposure([&](ExposureSettings& settings) {
        // Only if nobody switched it off or changed the target meanwhile.
        if (!settings.autoExposure || settings.aeTarget != used.aeTarget) return;
        settings.exposureUs = next.exposureUs;
        settings.analogGain = next.analogGain;
    });
}

void ZelCameraDevice::runOneShotWhiteBalance(const SensorMode& mode) {
    const ImageSettings current = image();
    // Works on a copy of the settings, so the settings mutex is free during the analysis of the
    // frame.
    const auto gains = oneShotWhiteBalance(m_raw.data(), mode.width, mode.height,
                                           temperatureCorrection(current.colorTemperature));
    if (!gains) return;  // no neutral area in this frame: try the next one
    ZelCameraWhiteBalanceCallback callback = nullptr;
    void* user = nullptr;
    int kelvin = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image.redGain = gains->red;
        m_image.greenGain = gains->green;
        m_image.blueGain = gains->blue;
        kelvin = m_image.colorTemperature;
        // Copied under the lock but called after it is released, so the callback can read or
        // change settings without deadlocking.
        callback = m_whiteBalanceCallback;
        user = m_whiteBalanceUser;
    }
    // Cleared before the callback, which therefore sees the request as done and can make a new one
    // that is not lost.
    m_oneShotPending = false;
    if (callback) callback(kelvin, gains->red, gains->green, gains->blue, user);
}

unsigned char* ZelCameraDevice::process(const unsigned char* raw, BITMAPINFOHEADER* header) {
    const int width = header->biWidth;
    const int height = header->biHeight;
    // A size that is no sensor mode is rejected before the header is touched.
    if (modeIndexForSize(width, height) < 0) return nullptr;
    const ImageSettings settings = image();
    std::lock_guard<std::mutex> lock(m_pipelineMutex);
    unsigned char* out = m_pipeline.process(raw, width, height, settings);
    // The header is rewritten in place to describe the 32-bit result: 2592 x 1944 now gives
    // 20155392 bytes.
    header->biBitCount = 32;
    header->biCompression = 0;
    header->biSizeImage = uint32_t(width * height * 4);
    m_displayRate.tick();
    return out;
}
