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

// Settings group of the selected camera, e.g. "UVC_CAM_825-46d_USB_1-2"; empty until a
// camera is chosen from the list.
extern QString g_cameraKeyPrefix;

// The group of one physical camera: its model's group, then its serial number where it
// has one, else the USB port it is plugged into. The model's group alone when the backend
// tells neither.
QString cameraKeyPrefixFor(const CameraDeviceInfo& info);
// The group of the camera's model, holding the last settings saved for any camera of it:
// "UVC_CAM_" or "ZEL_CAM_", then product and vendor id in lowercase hexadecimal.
QString cameraModelKeyPrefixFor(const CameraDeviceInfo& info);
