// Delivers one UVC class request to a camera: over usbfs while the
// video-control interface is free, else through the V4L2 controls of the
// camera's video node, since the uvcvideo driver holds that interface
// whenever it is bound (always while streaming).
#pragma once

#include "UVCControlHandle.h"

#include <cstdint>

namespace uvcbridge {

constexpr uint8_t kRequestTypeGet = 0xA1;
constexpr uint8_t kRequestTypeSet = 0x21;
constexpr uint8_t SET_CUR = 0x01;
constexpr uint8_t GET_CUR = 0x81;
constexpr uint8_t GET_MIN = 0x82;
constexpr uint8_t GET_MAX = 0x83;
constexpr uint8_t GET_DEF = 0x87;
constexpr int kCameraTerminalId = 1;
constexpr int kProcessingUnitId = 2;
constexpr unsigned kGetTimeoutMs = 1500;
constexpr unsigned kDefaultTimeoutMs = 1000;

// Bytes transferred, or a negative libusb error code.
int controlTransfer(UVCControlHandle* handle, uint8_t requestType, uint8_t request, uint16_t wValue,
                    uint16_t wIndex, unsigned char* data, uint16_t length, unsigned timeoutMs);

// Finds the video capture node of the USB device at bus/address; empty when none.
std::string findVideoNodeForUsbDevice(uint8_t busNumber, uint8_t deviceAddress);

// Reads a little-endian value of length bytes (1, 2 or 4); 0 when the request fails.
// Two-byte values are sign-extended.
int32_t readControl(UVCControlHandle* handle, uint8_t request, int selector, int unit, int length,
                    unsigned timeoutMs);

// As readControl, but false when the camera does not answer (it lacks the control).
bool readControlIfPresent(UVCControlHandle* handle, uint8_t request, int selector, int unit, int length,
                          unsigned timeoutMs, int32_t* value);

// Writes a little-endian value of length bytes with SET_CUR; the outcome is not reported.
void writeControl(UVCControlHandle* handle, int selector, int unit, int32_t value, int length,
                  unsigned timeoutMs);

}  // namespace uvcbridge
