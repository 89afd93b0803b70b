#pragma once

#include "FrameRateCounter.h"
#include "WifiCommandQueue.h"

#include <tavrawcam.h>
#include <uvcbridge/UVCCamera.h>

#include <QString>

class QSettings;

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// A device record of the WiFi camera SDK: name at byte 0, parameter table at byte 284.
using WifiDeviceEntry = TavraWCamDeviceInfo;
static_assert(sizeof(WifiDeviceEntry) == 1128, "WiFi device records are 1128 bytes");

// Device-event callback of the main window, the same shape the USB camera SDK calls:
// (event, user). The adapter reports every change of the WiFi camera set as event 1.
using WifiDeviceEventCallback = int (*)(int event, void* user);
// Parameter callback of the main window: (user, SDK parameter code, value, three further values).
using WifiParamCallback = int (*)(void* user, int code, int value, int value1, int value2,
                                  int value3);

// Adapter over libTavraWCam: watches the camera address, keeps the SDK's device table,
// opens one camera at a time, hands its RGB frames to the frame callback and maps
// video properties to the SDK's parameter codes. Called on the GUI thread, which it
// never makes wait on the network: parameter and resolution requests go through the
// open camera's command queue, and the resolution list is answered from the camera's
// last report (announced through the parameter callback as code 24). The callbacks of
// the SDK arrive on its threads.
class WifiCameraBackend {
public:
    static constexpr int kMaxDevices = TAVRAWCAM_MAX_DEVICES;
    static constexpr int kMaxResolutions = TAVRAWCAM_MAX_RESOLUTIONS;
    // The address watched when neither KORVEX_WIFI_ADDRESS nor the setting says otherwise.
    static constexpr const char* kDefaultAddress = "192.168.1.1";

    WifiCameraBackend() = default;
    ~WifiCameraBackend();
    WifiCameraBackend(const WifiCameraBackend&) = delete;
    WifiCameraBackend& operator=(const WifiCameraBackend&) = delete;

    void ClearState();
    // Stores the callbacks in the process-wide slots and starts the device monitor.
    void StartMonitor(WifiDeviceEventCallback eventCallback, WifiParamCallback paramCallback,
                      void* user);
    void StopMonitor();

    // Refreshes the device table; returns the number of filled entries.
    int GetDeviceList(int* count);
    // Name of a device table entry ("" outside the filled entries).
    const char* GetDeviceName(int index) const;
    // A copy of a device table entry; false for an index outside the table.
    bool GetDeviceEntry(int index, WifiDeviceEntry* entry) const;

    int Open(UVCFrameCallback frameCallback, void* user, int index);
    int Close();
    int Play();
    int Stop();

    int GetParameter(ZelCamVideoProperty property, double* value, bool* flag);
    // What the camera last reported it holds; none for a property it has no entry for.
    std::optional<double> CurrentValue(ZelCamVideoProperty property);
    int GetParameterRange(ZelCamVideoProperty property, double* min, double* max, double* second);
    int SetParameter(ZelCamVideoProperty property, bool flag, double value);

    int SetResolutionIndex(int index);
    int GetResolutionIndex(int* index);
    int GetResolutionCount(int* count);
    int GetResolutionByIndex(int index, int* width, int* height);

    float GetFrameRate() const;

    // The camera address: KORVEX_WIFI_ADDRESS, else the "WifiAddress" setting (stored as the
    // default when absent), else the default.
    static QString monitorAddress(QSettings* settings);
    // The settings the camera address is kept in; none: the environment or the default.
    void setSettings(QSettings* settings) { m_pSettings = settings; }
    // SDK parameter code of a property, -1 when it has none.
    static int sdkParameterCode(ZelCamVideoProperty property);

private:
    static void onDeviceEvent(void* context, int event, int value1, int value2, int value3,
                              int value4);
    static void onParameter(void* context, int code, int value, int value1, int value2,
                            int value3);
    static int onFrame(void* context, int stream, unsigned char* rgb, int bytes, int width,
                       int height);

    void storeParameter(int code, int value);
    bool readEntry(ZelCamVideoProperty property, TavraWCamParam* entry);
    bool readResolution(TavraWCamResolution* info);
    void storeResolution(const TavraWCamResolution& info);
    void closeCamera();

    UVCFrameCallback m_pFrameCallback = nullptr;
    void* m_pCallbackUser = nullptr;
    TavraWCamCamera* m_pCamera = nullptr;
    std::unique_ptr<WifiCommandQueue> m_pCommands; // while a camera is open
    mutable std::mutex m_resolutionMutex;
    TavraWCamResolution m_resolution{};            // as the open camera last reported it
    std::atomic<int32_t> m_nDeviceIndex{0};
    FrameRateCounter m_frameRateCounter;
    float m_fTickRate = 0.0f;          // written by the frame thread only
    std::atomic<float> m_fFrameRate{0.0f};
    mutable std::mutex m_tableMutex;   // the table is rewritten on the GUI thread and patched by the monitor
    WifiDeviceEntry m_devices[kMaxDevices]{};
    QSettings* m_pSettings = nullptr;
    int m_nDeviceCount = 0;
};
