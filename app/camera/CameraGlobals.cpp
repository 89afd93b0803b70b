/*
 * Holds the camera state shared across the program and builds the settings group name.
 */
#include "CameraGlobals.h"

CameraHub* g_pCameraHub = nullptr;
CameraDeviceInfo g_devList[kMaxCameraDevices] = {};
int g_devCount = 0;
CameraDeviceInfo g_curDevInfo = {};
QString g_cameraKeyPrefix;

QString cameraKeyPrefixFor(const CameraDeviceInfo& info)
{
    // A WiFi camera gets the ZEL_CAM_ prefix too.
    const QString kind = info.nType == CAMERA_UVC ? QStringLiteral("UVC_CAM_") : QStringLiteral("ZEL_CAM_");
    return kind + QString::number(uint32_t(info.nProductID), 16) + '-'
           + QString::number(uint32_t(info.nVendorID), 16);
}
