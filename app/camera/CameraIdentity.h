#pragma once

#include "CameraDeviceInfo.h"

#include <string>

// uvcvideo names a camera "<product>: <function>", and most cameras call their one
// function as the product: "HD USB CAMERA: HD USB CAMERA" is shown as "HD USB CAMERA".
std::string withoutRepeatedName(const std::string& name);

// Rows of identical cameras get names that tell them apart: the USB port the camera is
// plugged into where the backend tells it, else a number in list order.
void nameCamerasApart(CameraDeviceInfo* list, int count);

// Whether two records name the same physical camera: by its port and serial number where
// the backend tells them (its row and name may change as other cameras come and go), else
// by its row and name.
bool isSameCamera(const CameraDeviceInfo& a, const CameraDeviceInfo& b);
