#pragma once

#include <uvcbridge/UVCCamera.h>
#include <zelcam.h>

// The USB camera SDK behind the facade: it turns the SDK's raw frames into processed
// 4-byte frames for the program's frame callback.
class ZelCameraBackend {
public:
    int InitApi();
    int UnInitApi();
    int Get_DevList(ZelCameraDeviceRecord* list, int* count);
    int Set_EventCall(ZelCameraEventCallback callback, void* user);

    // Opens camera index; returns 1 when the SDK gave no handle, else 0.
    int Init(int index, UVCFrameCallback callback, void* user);
    int UnInit();
    int Play();
    int Stop();

    ZelCameraHandle handle() const { return m_hCamera; }

private:
    static int onRawFrame(int value, unsigned char* rawFrame, BITMAPINFOHEADER* header, void* backend);

    UVCFrameCallback m_pFrameCallback = nullptr;
    void* m_pCallbackUser = nullptr;
    ZelCameraHandle m_hCamera = nullptr;
    int m_nDevIndex = 0;
};
