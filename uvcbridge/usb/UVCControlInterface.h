// The video-control interface of one USB camera, opened only around each
// request. While the uvcvideo driver holds the interface, or usbfs refuses
// access, requests go to the V4L2 controls of the camera's video node.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>

namespace uvcbridge {

class UVCControlInterface {
public:
    UVCControlInterface(libusb_device* device, uint8_t interfaceNumber);
    ~UVCControlInterface();
    UVCControlInterface(const UVCControlInterface&) = delete;
    UVCControlInterface& operator=(const UVCControlInterface&) = delete;

    // 0, or the libusb error that kept the interface closed.
    int open();
    void close();
    // Bytes transferred, or a negative libusb error code; only while open.
    int deviceRequest(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned char* data,
                      uint16_t length);
    uint8_t number() const { return m_nInterfaceNumber; }

private:
    int openOverUsbfs();
    bool useVideoNode();

    libusb_device* m_pDevice;  // referenced for the object's lifetime
    uint8_t m_nInterfaceNumber;
    libusb_device_handle* m_pHandle = nullptr;
    bool m_bClaimed = false;
    std::string m_videoNode;  // set while requests go through V4L2
};

}  // namespace uvcbridge
