// An open demo camera: its settings, its frame thread and its image pipeline. The C
// handle ZelCameraHandle points to one of these.
#pragma once

#include "CameraSettings.h"
#include "DemoCamera.h"
#include "FrameRateMeter.h"
#include "ImagePipeline.h"
#include "SensorModes.h"
#include "SensorSimulator.h"

#include <zelcam.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct ZelCameraDevice {
public:
    ZelCameraDevice(std::shared_ptr<const zelcam::DemoCamera> camera, int index,
                    ZelCameraFrameCallback callback, void* user);
    ~ZelCameraDevice();
    ZelCameraDevice(const ZelCameraDevice&) = delete;
    ZelCameraDevice& operator=(const ZelCameraDevice&) = delete;

    int play();
    // Returns once the frame thread has ended; refused from the frame thread itself.
    int stop();
    bool isFrameThread() const;

    const zelcam::DemoCamera& camera() const { return *m_camera; }

    zelcam::ImageSettings image() const;
    zelcam::ExposureSettings exposure() const;
    zelcam::CaptureSettings capture() const;
    zelcam::StageSettings stage() const;
    template <typename Change> void changeImage(Change change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_image);
    }
    template <typename Change> void changeExposure(Change change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_exposure);
    }
    template <typename Change> void changeCapture(Change change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_capture);
    }
    template <typename Change> void changeStage(Change change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_stage);
    }

    // The raw frame of the current resolution and exposure with every depth in focus,
    // the stage at rest, a steady lamp and no noise; the header as a frame's. With ideal
    // optics the specimen is lit evenly by white light, whatever the objective, slide and lamp.
    enum class Optics { AsMounted, Ideal };
    void captureAllInFocus(unsigned char* raw, BITMAPINFOHEADER* header, Optics optics);

    void setOneShotWhiteBalance(bool pending) { m_oneShotPending = pending; }
    bool oneShotWhiteBalancePending() const { return m_oneShotPending; }
    void setWhiteBalanceCallback(ZelCameraWhiteBalanceCallback callback, void* user);

    float captureFrameRate() const { return m_captureRate.rate(); }
    float displayFrameRate() const { return m_displayRate.rate(); }

    // The image pipeline; the header must give one of the sensor modes.
    unsigned char* process(const unsigned char* raw, BITMAPINFOHEADER* header);

private:
    using Clock = std::chrono::steady_clock;

    void frameLoop();
    bool sleepUntil(Clock::time_point deadline);
    Clock::duration framePeriod(const zelcam::CaptureSettings& capture,
                                const zelcam::ExposureSettings& exposure) const;
    void captureFrame(const zelcam::CaptureSettings& capture,
                      const zelcam::ExposureSettings& exposure,
                      const zelcam::MicroscopeState& microscope, double seconds);
    void regulateExposure(const zelcam::CaptureSettings& capture,
                          const zelcam::ExposureSettings& used);
    void runOneShotWhiteBalance(const zelcam::SensorMode& mode);

    const std::shared_ptr<const zelcam::DemoCamera> m_camera;
    const int m_index;
    const ZelCameraFrameCallback m_frameCallback;
    void* const m_frameUser;

    mutable std::mutex m_mutex;  // the settings and the white-balance callback
    zelcam::ImageSettings m_image;
    zelcam::ExposureSettings m_exposure;
    zelcam::CaptureSettings m_capture;
    zelcam::StageSettings m_stage;
    ZelCameraWhiteBalanceCallback m_whiteBalanceCallback = nullptr;
    void* m_whiteBalanceUser = nullptr;
    std::atomic<bool> m_oneShotPending{false};

    // Frame thread state.
    mutable std::mutex m_threadMutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::thread m_thread;
    std::mutex m_sensorMutex;  // the frame thread and captureAllInFocus share the sensor
    zelcam::SensorSimulator m_sensor;
    std::vector<uint8_t> m_raw;

    std::mutex m_pipelineMutex;
    zelcam::ImagePipeline m_pipeline;

    zelcam::FrameRateMeter m_captureRate;
    zelcam::FrameRateMeter m_displayRate;
};
