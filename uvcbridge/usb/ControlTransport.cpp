/*
 * Turns control values into little-endian UVC class requests and back. readControl builds on
 * readControlIfPresent, which like writeControl packs selector and unit and ends in
 * controlTransfer. There the route is chosen afresh for each request: a direct USB transfer if the
 * interface can be claimed, otherwise the camera's video node. A node found by searching is kept
 * in the handle, so later requests skip the search.
 */
#include "ControlTransport.h"

#include "V4L2ControlBridge.h"
#include "capture/SysfsVideo.h"
#include "capture/V4L2Device.h"

namespace uvcbridge {
namespace {

constexpr int kVideoControlInterface = 0;

bool videoDriverHoldsControlInterface(UVCControlHandle* handle)
{
    // A negative error code counts as not held; the claim in controlTransfer then decides whether
    // USB is usable.
    return libusb_kernel_driver_active(handle->pDevHandle, kVideoControlInterface) == 1;
}

const std::string& videoNodeOf(UVCControlHandle* handle)
{
    // An empty search result is not remembered as a failure, so the next request searches again.
    if (handle->videoNode.empty())
        handle->videoNode = findVideoNodeForUsbDevice(handle->nBusNumber, handle->nDeviceAddress);
    return handle->videoNode;
}

}  // namespace

std::string findVideoNodeForUsbDevice(uint8_t busNumber, uint8_t deviceAddress)
{
    for (const SysfsVideoNode& node : listSysfsVideoNodes()) {
        if (node.busNumber != busNumber || node.deviceAddress != deviceAddress)
            continue;
        UniqueFd fd = openVideoNode(node.devicePath);
        // One camera can expose several video nodes, so the first that opens and can stream
        // capture is taken.
        if (fd.valid() && isStreamingCaptureNode(fd.get()))
            return node.devicePath;
    }
    return {};
}

int controlTransfer(UVCControlHandle* handle, uint8_t requestType, uint8_t request, uint16_t wValue, uint16_t wIndex,
                    unsigned char* data, uint16_t length, unsigned timeoutMs)
{
    // Linux wants the interface claimed for class requests; the claim is held only for the request.
    if (handle->pDevHandle && !videoDriverHoldsControlInterface(handle) &&
        libusb_claim_interface(handle->pDevHandle, kVideoControlInterface) == 0) {
        const int transferred = libusb_control_transfer(handle->pDevHandle, requestType, request, wValue, wIndex,
                                                        data, length, timeoutMs);
        // Released before the result is looked at, so a failed transfer gives the interface back
        // too. Its error goes to the caller and is not retried through V4L2.
        libusb_release_interface(handle->pDevHandle, kVideoControlInterface);
        return transferred;
    }
    const std::string& node = videoNodeOf(handle);
    if (node.empty())
        return LIBUSB_ERROR_BUSY;
    return v4l2ClassRequest(node, request, wValue, wIndex, data, length);
}

bool readControlIfPresent(UVCControlHandle* handle, uint8_t request, int selector, int unit, int length,
                          unsigned timeoutMs, int32_t* value)
{
    unsigned char data[4] = {0, 0, 0, 0};
    const auto wValue = static_cast<uint16_t>((selector & 0xFF) << 8);
    // Unit 2 gives 0x0200; the zero low byte addresses interface 0, the one controlTransfer
    // claims.
    const auto wIndex = static_cast<uint16_t>((unit & 0xFF) << 8);
    const int received = controlTransfer(handle, kRequestTypeGet, request, wValue, wIndex, data,
                                         static_cast<uint16_t>(length), timeoutMs);
    // A short answer counts as a failure and leaves *value untouched. The length must not exceed
    // the four bytes of data.
    if (received != length)
        return false;
    // One byte stays unsigned, so FF reads as 255, while the two bytes FF FF read as -1.
    if (length == 1)
        *value = data[0];
    else if (length == 2)
        *value = static_cast<int16_t>(data[0] | (data[1] << 8));
    else
        *value = static_cast<int32_t>(static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                                      (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24));
    return true;
}

int32_t readControl(UVCControlHandle* handle, uint8_t request, int selector, int unit, int length, unsigned timeoutMs)
{
    int32_t value = 0;
    return readControlIfPresent(handle, request, selector, unit, length, timeoutMs, &value) ? value : 0;
}

void writeControl(UVCControlHandle* handle, int selector, int unit, int32_t value, int length, unsigned timeoutMs)
{
    unsigned char data[4];
    // 300 becomes 2C 01 00 00; with length 2 only 2C 01 is sent.
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    const auto wValue = static_cast<uint16_t>((selector & 0xFF) << 8);
    const auto wIndex = static_cast<uint16_t>((unit & 0xFF) << 8);
    (void)controlTransfer(handle, kRequestTypeSet, SET_CUR, wValue, wIndex, data, static_cast<uint16_t>(length),
                          timeoutMs);
}

}  // namespace uvcbridge
