/*
 * Names and compares device records so that cameras of the same model can be told apart.
 * GetDevList in CameraHub.cpp shortens UVC names with withoutRepeatedName while filling the list,
 * then has nameCamerasApart change szName in place.
 */
#include "CameraIdentity.h"

#include <cstdio>
#include <cstring>
#include <vector>

std::string withoutRepeatedName(const std::string& name)
{
    const std::string separator = ": ";
    const size_t half = name.find(separator);
    // Without the test for 0, a name consisting only of the separator would be shortened to
    // nothing.
    if (half == std::string::npos || half == 0)
        return name;
    const std::string product = name.substr(0, half);
    return name.substr(half + separator.size()) == product ? product : name;
}

namespace {

std::vector<int> rowsNamed(const char* name, const CameraDeviceInfo* list, int count)
{
    std::vector<int> rows;
    for (int row = 0; row < count; ++row) {
        if (std::strcmp(list[row].szName, name) == 0)
            rows.push_back(row);
    }
    return rows;
}

void giveName(CameraDeviceInfo& camera, const std::string& name)
{
    std::snprintf(camera.szName, sizeof camera.szName, "%s", name.c_str());
}

} // namespace

void nameCamerasApart(CameraDeviceInfo* list, int count)
{
    std::vector<bool> named(size_t(count > 0 ? count : 0), false);
    for (int row = 0; row < count; ++row) {
        if (named[size_t(row)])
            continue;
        const char* name = list[row].szName;
        // The rows are collected before any is renamed, because name points into the first of them
        // and changes with it.
        const std::vector<int> alike = rowsNamed(name, list, count);
        if (alike.size() < 2)
            continue;
        for (size_t place = 0; place < alike.size(); ++place) {
            CameraDeviceInfo& camera = list[alike[place]];
            named[size_t(alike[place])] = true;
            // Two cameras "Cam" on ports 1-2 and 1-3 become "Cam (USB 1-2)" and "Cam (USB 1-3)";
            // without ports, "Cam (1)" and "Cam (2)".
            const std::string apart = camera.szPort[0] != '\0' ? "USB " + std::string(camera.szPort)
                                                                : std::to_string(place + 1);
            giveName(camera, std::string(camera.szName) + " (" + apart + ")");
        }
    }
}

bool isSameCamera(const CameraDeviceInfo& a, const CameraDeviceInfo& b)
{
    if (a.nType != b.nType)
        return false;
    const bool placed = a.szPort[0] != '\0' || a.szSerial[0] != '\0';
    // Port and serial number must both match, so a camera moved to another port counts as a
    // different one here.
    if (placed)
        return a.nVendorID == b.nVendorID && a.nProductID == b.nProductID && std::strcmp(a.szPort, b.szPort) == 0 &&
               std::strcmp(a.szSerial, b.szSerial) == 0;
    return a.nDevIndex == b.nDevIndex && std::strcmp(a.szName, b.szName) == 0;
}
