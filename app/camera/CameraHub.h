#pragma once

#include "CameraDeviceInfo.h"

#include <uvcbridge/UVCCamera.h>
#include <zelcam.h>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

class ZelCameraBackend;
class WifiCameraBackend;

// Device events: (event, context); 1 and 2 mean the set of cameras changed.
using CameraEventCallback = int (*)(int event, void* context);
// Parameter reports of a WiFi camera: (context, SDK parameter code, value, three further values).
using CameraParamCallback = int (*)(void* context, int code, int value, int value1, int value2, int value3);
// Result of a one-shot white balance: (value, red, green, blue, user).
using CameraWhiteBalanceCallback = int (*)(int value, int red, int green, int blue, void* user);

// The one object through which the program reaches a camera: it merges the device lists
// of the three backends and routes every operation by the open camera's type.
class CameraHub {
public:
    CameraHub();
    ~CameraHub();
    CameraHub(const CameraHub&) = delete;
    CameraHub& operator=(const CameraHub&) = delete;

    // Lifecycle of the backends and of the selected camera.
    int InitApi();
    // The settings the WiFi camera's address is kept in, before SetEventCall starts watching.
    void setSettings(QSettings* settings);
    int UnInitApi();
    // list: room for kMaxCameraDevices records; never more are written.
    int GetDevList(CameraDeviceInfo* list, int* count);
    int SetDevInfo(CameraDeviceInfo info);
    int GetDevInfo(CameraDeviceInfo* info);
    int Open(UVCFrameCallback callback, void* context);
    int Close();
    // 0, or UVCPlay_HeldByAnotherProgram when a UVC camera is held by another program.
    int Play();
    int Stop();
    int SetEventCall(CameraEventCallback eventCallback, CameraParamCallback paramCallback, void* context);
    // True for the parameter report that says a WiFi camera's picture size changed.
    static bool isResolutionReport(int code);

    // Movies, written by libuvcbridge whatever the camera kind.
    int StartRecord(char* path, int width, int height, float fps);
    int StartRecordAtFixedRate(char* path, int width, int height, float fps);
    int AddDataToRecord(char* pixels, int width, int height);
    int StopRecord();
    int GetRecordStatus(UVCRecordStatus* status);
    int RepairRecordFile(char* path);

    // Properties, values as 64-bit integers.
    int GetPropertyRange(ZelCamVideoProperty property, int64_t* min, int64_t* max, int64_t* current);
    int GetProperty(ZelCamVideoProperty property, int64_t* value, bool* flag);
    int SetProperty(ZelCamVideoProperty property, int64_t value, bool flag);
    // What the open camera holds now; none when it cannot tell (it is gone, or lacks the
    // control), where GetProperty falls back to a default or reports 0.
    std::optional<int64_t> HeldValue(ZelCamVideoProperty property);

    // Resolutions, frame speed and rates.
    int GetResolutionIndex(int* index);
    int SetResolutionIndex(int index);
    int GetStillResolutionIndex(int* index);
    int GetResolutionCount(int* count);
    int GetResolutionByIndex(int index, int* width, int* height);
    int SetFrameSpeed(int level);
    int GetFrameSpeed(int* level);
    float GetCaptureFrameRate();
    float GetDisplayFrameRate();
    int SetWhiteBalanceCallback(CameraWhiteBalanceCallback callback, void* user);
    int SupportsAutoGain();
    int GetUsbSpeedType();

    // The open demo camera's SDK handle, for its demo stage; null for any other camera.
    ZelCameraHandle demoCamera() const;

    bool isStopped() const { return m_nStopped == 1; }
    int32_t currentType() const { return m_nCurrentType; }

private:
    int appendUvcDevices(CameraDeviceInfo* list, int room);
    int appendZelDevices(CameraDeviceInfo* list, int room, int firstIndex);
    int appendWifiDevices(CameraDeviceInfo* list, int room, int firstIndex);
    bool zelCameraOpen() const;
    int zelPropertyRange(ZelCamVideoProperty property, int64_t* min, int64_t* max);
    int zelGetProperty(ZelCamVideoProperty property, int64_t* value);
    int zelSetProperty(ZelCamVideoProperty property, int64_t value, bool flag);

    int32_t m_nStopped = 1;
    int32_t m_nCurrentType = CAMERA_ZEL;
    std::unique_ptr<UVCCamera> m_pUvcCamera;
    std::unique_ptr<ZelCameraBackend> m_pZelCamera;
    std::unique_ptr<WifiCameraBackend> m_pWifiCamera;
    CameraDeviceInfo m_selectedDevice{};
};
