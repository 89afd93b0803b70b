/*
 * Passes camera calls on to the SDK and keeps the one open handle. Each raw frame enters through
 * the static onRawFrame, goes through ZelCameraISP with that handle, and reaches the program's
 * callback stored by Init.
 */
#include "ZelCameraBackend.h"

int ZelCameraBackend::InitApi()
{
    m_hCamera = nullptr;
    return ZelCamera_InitApi();
}

int ZelCameraBackend::UnInitApi()
{
    return ZelCamera_UnInitApi();
}

int ZelCameraBackend::Get_DevList(ZelCameraDeviceRecord* list, int* count)
{
    return ZelCamera_Get_DevList(list, count);
}

int ZelCameraBackend::Set_EventCall(ZelCameraEventCallback callback, void* user)
{
    return ZelCamera_Set_EventCall(callback, user);
}

int ZelCameraBackend::Init(int index, UVCFrameCallback callback, void* user)
{
    // Stored before ZelCamera_Init, so a frame delivered as soon as the camera opens already finds
    // its callback.
    m_pFrameCallback = callback;
    m_pCallbackUser = user;
    m_nDevIndex = index;
    m_hCamera = ZelCamera_Init(index, &ZelCameraBackend::onRawFrame, this);
    return m_hCamera ? 0 : 1;
}

int ZelCameraBackend::UnInit()
{
    const int result = ZelCamera_UnInit(m_hCamera);
    // The SDK frees the camera: keeping the handle would let a later call reach freed memory.
    m_hCamera = nullptr;
    return result;
}

int ZelCameraBackend::Play()
{
    return ZelCamera_Play(m_hCamera);
}

int ZelCameraBackend::Stop()
{
    return ZelCamera_Stop(m_hCamera);
}

int ZelCameraBackend::onRawFrame(int value, unsigned char* rawFrame, BITMAPINFOHEADER* header, void* backend)
{
    auto* self = static_cast<ZelCameraBackend*>(backend);
    if (!self)
        return 1;
    unsigned char* processed = ZelCameraISP(self->m_hCamera, rawFrame, header);
    // A frame for which the ISP step returns null is dropped; the SDK gets 1 either way.
    if (processed && self->m_pFrameCallback)
        self->m_pFrameCallback(value, processed, header, self->m_pCallbackUser);
    return 1;
}
