/*
 * Holds the camera state shared across the program and derives the settings group names for a
 * camera. A physical camera's group starts with its model's group, and groupsOf in
 * CameraParameters.cpp relies on that prefix to write both.
 */
#include "CameraGlobals.h"

CameraHub* g_pCameraHub = nullptr;
CameraDeviceInfo g_devList[kMaxCameraDevices] = {};
int g_devCount = 0;
CameraDeviceInfo g_curDevInfo = {};
QString g_cameraKeyPrefix;

namespace {

// A serial number may hold any character; the group name keeps one level.
QString groupNamePart(const char* text)
{
    QString part = QString::fromUtf8(text);
    part.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return part;
}

} // namespace

QString cameraKeyPrefixFor(const CameraDeviceInfo& info)
{
    const QString model = cameraModelKeyPrefixFor(info);
    // The serial number wins over the port, so a camera that has one keeps its settings in another
    // socket.
    if (info.szSerial[0] != '\0')
        return model + QStringLiteral("_SN_") + groupNamePart(info.szSerial);
    if (info.szPort[0] != '\0')
        return model + QStringLiteral("_USB_") + groupNamePart(info.szPort);
    return model;
}

QString cameraModelKeyPrefixFor(const CameraDeviceInfo& info)
{
    const QString kind = info.nType == CAMERA_UVC ? QStringLiteral("UVC_CAM_") : QStringLiteral("ZEL_CAM_");
    return kind + QString::number(uint32_t(info.nProductID), 16) + '-'
           + QString::number(uint32_t(info.nVendorID), 16);
}
