#pragma once

#include "CameraDeviceInfo.h"

#include <QString>

class CameraHub;

// The one camera facade; panels and persistence reach the camera only through it.
extern CameraHub* g_pCameraHub;

// The merged device list, refilled in place by every list update, and its length.
extern CameraDeviceInfo g_devList[kMaxCameraDevices];
extern int g_devCount;

// The camera opened last; its type steers the frame path.
extern CameraDeviceInfo g_curDevInfo;

// Settings group of the selected camera model, e.g. "ZEL_CAM_1a2-5ab"; empty until a
// camera is chosen from the list.
extern QString g_cameraKeyPrefix;

// "UVC_CAM_" or "ZEL_CAM_", then product and vendor id in lowercase hexadecimal.
QString cameraKeyPrefixFor(const CameraDeviceInfo& info);
