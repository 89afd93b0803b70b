#pragma once

#include <cstdint>

// Kinds of camera behind the facade; the values are those stored in device records.
enum CameraType : int32_t {
    CAMERA_UVC = 0,
    CAMERA_ZEL = 5,
    CAMERA_WIFI = 6,
};

// One entry of the merged device list, copied by value between the list, the facade and
// the record of the open camera.
struct CameraDeviceInfo {
    int32_t nType;
    int32_t nIndex;
    int32_t nDevIndex;
    int32_t nUsbInfo1;
    int32_t nUsbInfo2;
    char szName[256];
    int32_t nVendorID;
    int32_t nProductID;
    // Which one of identical cameras this is: its USB port ("1-2.3") and serial number,
    // each empty when the backend cannot tell.
    char szPort[32];
    char szSerial[64];
};
static_assert(sizeof(CameraDeviceInfo) == 95 * sizeof(int32_t), "device record is 95 int32");

// Room of the program's merged device list.
constexpr int kMaxCameraDevices = 16;
