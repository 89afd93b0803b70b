// C interface of libuvcbridge's USB control path: supported camera lookup,
// control channels, UVC class requests, hot-plug watching and rate helpers.
// The main program reaches all of this through UVCCamera; the functions are
// exported for tools and tests. None of them throws.
#ifndef UVCBRIDGE_ZELUVCCAMERACONTROL_H
#define UVCBRIDGE_ZELUVCCAMERACONTROL_H

#include <uvcbridge/UVCCamera.h>

#include <stdint.h>

// Only pointers to the libusb types appear below, so a caller can include this header without
// libusb's own.
struct libusb_device;
struct libusb_device_handle;

#ifdef __cplusplus
extern "C" {
#endif

// Three 32-bit fields without padding, 12 bytes an entry. Callers allocate these themselves, so
// changing the layout breaks tools that are already built.
typedef struct tZelUVCCameraDevInfo {
    int32_t nVendorID;
    int32_t nProductID;
    int32_t nIndex;
} tZelUVCCameraDevInfo;

// Elapsed time needs both start fields: from 10 s 900000 us to 12 s 100000 us is 2 s minus 800000
// us, or 1.2 s. A wall clock can also be set back, so a later reading may be the smaller one.
typedef struct tZelFrameRateInfo {
    int64_t nStartSeconds;      // window start, wall-clock time of day
    int32_t nStartMicroseconds;
    int32_t nFrameCount;
} tZelFrameRateInfo;

// event 1: a supported camera arrived; 2: one was removed.
typedef int (*UVCEventCallback)(unsigned int event, void* context);

UVCBRIDGE_API int ZelUVCCameraControl_InitApi(void);
UVCBRIDGE_API int ZelUVCCameraControl_UnInitApi(void);
UVCBRIDGE_API int ZelUVCCameraControl_Get_DevList(tZelUVCCameraDevInfo* list, int* count);
UVCBRIDGE_API int ZelUVCCameraControl_Get_libusbDevList(tZelUVCCameraDevInfo* list, int* count);
UVCBRIDGE_API int read_device_info(struct libusb_device* device, tZelUVCCameraDevInfo* info);
// The returned pointer is opaque to callers; it is the handle that the property and data calls
// below take first, and that ZelUVCCameraControl_UnInit takes at the end.
UVCBRIDGE_API void* ZelUVCCameraControl_Init(int index, void* reserved);
UVCBRIDGE_API int ZelUVCCameraControl_UnInit(void* handle);
UVCBRIDGE_API int ZelCamera_OpenLibUSBDevice(void* handle, int position);

UVCBRIDGE_API int ZelUVCCameraGet_VideoPropertyDef(void* handle, ZelCamVideoProperty property);
UVCBRIDGE_API int ZelUVCCameraGet_VideoPropertyRane(void* handle, ZelCamVideoProperty property,
                                                    short* min, short* max, short* def);
UVCBRIDGE_API int ZelUVCCameraSet_VideoProperty(void* handle, ZelCamVideoProperty property,
                                                short value, bool flag);
// Exposure time has int versions of these calls because its UVC control is four bytes wide. A
// value of 40000 in a signed 16-bit short would turn into -25536.
UVCBRIDGE_API int ZelUVCCameraGet_VideoPropertyExposureTimeRane(void* handle, ZelCamVideoProperty property,
                                                                int* min, int* max, int* def);
UVCBRIDGE_API int ZelUVCCameraSet_VideoPropertyExposureTime(void* handle, ZelCamVideoProperty property,
                                                            int value, bool flag);
UVCBRIDGE_API int ZelUVCCameraGet_VideoProperty(void* handle, ZelCamVideoProperty property,
                                                short* value, bool* flag);
UVCBRIDGE_API int ZelUVCCameraGet_VideoPropertyExposureTime(void* handle, ZelCamVideoProperty property,
                                                            int* value, bool* flag);

// In a UVC class request the selector travels in the high byte of wValue and the unit in the high
// byte of wIndex, above the interface number; selector 2 makes wValue 0x0200.
UVCBRIDGE_API int ZelUVCCameraControl_SetData(void* handle, int requestType, int request, int selector,
                                              int unit, short value, int length);
UVCBRIDGE_API int ZelUVCCameraControl_GetData(void* handle, int requestType, int request, int selector,
                                              int unit, short* value, int length);
UVCBRIDGE_API int ZelUVCCameraControl_SetExposureTimeData(void* handle, int requestType, int request,
                                                          int selector, int unit, int value, int length);
UVCBRIDGE_API int ZelUVCCameraControl_GetExposureTimeData(void* handle, int requestType, int request,
                                                          int selector, int unit, int* value, int length);

UVCBRIDGE_API int CheckCameraVidAndPid(int vendorId, int productId);
UVCBRIDGE_API int GetInterfaceIndex(struct libusb_device* device, struct libusb_device_handle* handle);
// A UVCDeviceEventCallback does not fit here: its event is an int, this one's is unsigned, and
// calling through a mismatched function type is undefined.
UVCBRIDGE_API int ZelUVCCameraControl_Set_EventCall(UVCEventCallback callback, void* context);
UVCBRIDGE_API int MessageBox(char* title, char* message);

// The window lives in the caller's struct, so each stream needs its own. Call this before
// framerate_count, as a local C struct starts with undefined contents.
UVCBRIDGE_API void framerate_start(tZelFrameRateInfo* info);
UVCBRIDGE_API void framerate_count(tZelFrameRateInfo* info, float* rate);

#ifdef __cplusplus
}
#endif

#endif
