/*
 * Carries requests to one camera's control interface, over usbfs or through its video node. open
 * settles the route and leaves either a claimed handle or a node path; deviceRequest follows
 * whichever is set, and close clears both.
 */
#include "UVCControlInterface.h"

#include "ControlTransport.h"
#include "V4L2ControlBridge.h"

namespace uvcbridge {

// Holds its own reference, so the device outlives the list it was found in.
UVCControlInterface::UVCControlInterface(libusb_device* device, uint8_t interfaceNumber)
    : m_pDevice(libusb_ref_device(device)), m_nInterfaceNumber(interfaceNumber)
{
}

UVCControlInterface::~UVCControlInterface()
{
    close();
    libusb_unref_device(m_pDevice);
}

int UVCControlInterface::open()
{
    // Starting from the closed state keeps a repeated open from leaking the earlier handle.
    close();
    const int opened = libusb_open(m_pDevice, &m_pHandle);
    // Only refused access falls back to the video node; other errors go to the caller.
    if (opened == LIBUSB_ERROR_ACCESS) {
        m_pHandle = nullptr;
        return useVideoNode() ? 0 : opened;
    }
    if (opened != 0) {
        m_pHandle = nullptr;
        return opened;
    }
    return openOverUsbfs();
}

// Linux needs the interface claimed for class requests, which only works
// while no kernel driver is bound to it.
int UVCControlInterface::openOverUsbfs()
{
    if (libusb_kernel_driver_active(m_pHandle, m_nInterfaceNumber) == 1) {
        // Must come before useVideoNode, because close also clears the node path.
        close();
        return useVideoNode() ? 0 : LIBUSB_ERROR_BUSY;
    }
    const int claimed = libusb_claim_interface(m_pHandle, m_nInterfaceNumber);
    if (claimed != 0) {
        close();
        return claimed;
    }
    m_bClaimed = true;
    return 0;
}

bool UVCControlInterface::useVideoNode()
{
    m_videoNode = findVideoNodeForUsbDevice(libusb_get_bus_number(m_pDevice), libusb_get_device_address(m_pDevice));
    return !m_videoNode.empty();
}

void UVCControlInterface::close()
{
    // The release needs the handle, so it comes before libusb_close.
    if (m_bClaimed)
        libusb_release_interface(m_pHandle, m_nInterfaceNumber);
    m_bClaimed = false;
    if (m_pHandle)
        libusb_close(m_pHandle);
    m_pHandle = nullptr;
    m_videoNode.clear();
}

int UVCControlInterface::deviceRequest(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                       unsigned char* data, uint16_t length)
{
    // A stored node path takes precedence over the USB handle.
    if (!m_videoNode.empty())
        return v4l2ClassRequest(m_videoNode, request, value, index, data, length);
    if (!m_pHandle)
        return LIBUSB_ERROR_NO_DEVICE;
    return libusb_control_transfer(m_pHandle, requestType, request, value, index, data, length, kDefaultTimeoutMs);
}

}  // namespace uvcbridge
