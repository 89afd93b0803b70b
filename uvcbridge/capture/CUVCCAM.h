// The capture engine: finds the supported cameras, keeps the chosen camera's
// frame sizes, runs its capture session and hands each BGRA frame to the
// caller's callback, measures the frame rate and routes property requests
// to the USB control path.
#pragma once

#include "CaptureDelegate.h"
#include "CapturePlatform.h"
#include "DeviceWatcher.h"
#include "ModelTable.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace uvcbridge {

class CUVCCAM {
public:
    explicit CUVCCAM(int count);
    ~CUVCCAM();
    CUVCCAM(const CUVCCAM&) = delete;
    CUVCCAM& operator=(const CUVCCAM&) = delete;

    // Replaces the camera platform; only while not capturing.
    void setPlatform(std::unique_ptr<CapturePlatform> platform);
    // Reports supported cameras plugged in (1) and out (2) on a watcher thread;
    // a null callback stops watching.
    void setDeviceEventCallback(UVCDeviceEventCallback callback, void* context);

    int GetUVCDeviceNumbers();
    int GetUVCDeviceList(_tag_UVCCameraInformation* list, int* count);
    int CamInit(UVCFrameCallback callback, void* context, int index);
    int CamUnInit();
    int startCaptureDevice(int index);
    void stopCaptureDevice();
    void GetMaxSize(int* width, int* height) const;
    void setDefaultSize(int width, int height);

    int Camera_Set_ResolutionIndex(int index);
    int Camera_Get_ResolutionIndex(int* index) const;
    int Camera_Set_Resolution(int width, int height);
    int Camera_Get_Resolution(int* width, int* height) const;
    int Camera_Get_ResolutionNumber(int* count) const;
    int Camera_Get_ResolutionByIndex(int index, int* width, int* height) const;

    int GetCameraIndex() const { return m_nCameraIndex; }
    int CountCamFrame();
    float GetCaptureRate() const { return m_fCaptureRate; }
    float GetDisplayRate() const { return m_fDisplayRate; }

    int Camera_Get_VideoPropertyRane(ZelCamVideoProperty property, long* min, long* max, long* def);
    int Camera_Get_VideoProperty(ZelCamVideoProperty property, long* value, bool* flag);
    int Camera_Set_VideoProperty(ZelCamVideoProperty property, long value, bool flag);
    // The value the camera holds now (GET_CUR); 1 without a control channel.
    int Camera_Get_VideoPropertyCurrent(ZelCamVideoProperty property, long* value);

    // Vendor and product id recorded for the current camera.
    const S_ViD_Pid& currentModel() const { return m_vidPid; }
    // True while the stored camera index names no enumerated camera.
    bool hasNoCamera() const;

    // Called by the delegate on the capture thread.
    void deliverFrame(const VideoFrame& frame);
    void captureEnded(const std::string& reason);
    uint8_t* frameDestination(size_t bytes);
    // False once a capture ended by itself (unplugged, failed), as after stopCaptureDevice.
    bool isCapturing() const { return m_bCapturing != 0; }

private:
    CapturePlatform& platform();
    void applyVideoSettings();
    int rangeOfUnitControl(ZelCamVideoProperty property, long* min, long* max, long* def);
    int rangeOfSwitch(ZelCamVideoProperty property, long* min, long* max, long* def);
    int rangeOfExposureTime(long* min, long* max, long* def);

    std::unique_ptr<CapturePlatform> m_platform;
    // Declared after the platform it watches, so it ends first.
    std::unique_ptr<DeviceWatcher> m_pDeviceWatcher;
    std::unique_ptr<CaptureSession> m_pSession;
    std::unique_ptr<CaptureDevice> m_pDevice;  // the current camera
    std::unique_ptr<CaptureDelegate> m_pDelegate;
    std::vector<CaptureDevice> m_devices;
    std::vector<S_ViD_Pid> m_vidPids;
    std::vector<FrameFormat> m_formats;
    int32_t m_nVidPidCount = kVidPidCount;
    void* m_pControl = nullptr;
    void* m_pUser = nullptr;
    std::unique_ptr<uint8_t[]> m_pFrameBuffer;
    size_t m_nFrameBufferSize = 0;
    UVCFrameCallback m_pCallback = nullptr;
    int32_t m_nDeviceCount;
    int32_t m_nCameraIndex = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nResolutionIndex = -1;
    std::atomic<int32_t> m_bCapturing{0};
    VideoSettings m_videoSettings;
    const uint32_t m_nPixelFormat = 0x42475241;  // 'BGRA'
    std::atomic<float> m_fCaptureRate{0.0f};
    std::atomic<float> m_fDisplayRate{0.0f};
    tZelFrameRateInfo m_captureRateInfo{};
    tZelFrameRateInfo m_displayRateInfo{};
    S_ViD_Pid m_vidPid;
    std::string m_captureName;  // the capturing camera's name, for messages from the capture thread
};

}  // namespace uvcbridge
