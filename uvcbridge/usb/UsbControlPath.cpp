// Context, enumeration of supported cameras and control channels.
#include "ControlChannel.h"
#include "ControlTransport.h"
#include "UVCControlHandle.h"
#include "UsbControlState.h"
#include "UsbModelTables.h"
#include "capture/V4L2Device.h"

#include <uvcbridge/ZelUVCCameraControl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

namespace uvcbridge {

libusb_context* g_libusb_uvcctx = nullptr;
// Atomic because the watcher thread reads it while another thread clears it to end the loop.
std::atomic<int> g_bhotplug{0};

namespace {

// Holds the references that keep the pointers in g_AvailableDevList alive; once this list is freed
// they must not be used.
libusb_device** g_AllUSBDevList = nullptr;
libusb_device* g_AvailableDevList[kMaxSupportedDevices];
int g_AvailableDevCnt = 0;
// Here nIndex is the position in the full USB list, which ZelCamera_OpenLibUSBDevice expects, not
// the position among supported cameras.
tZelUVCCameraDevInfo g_UVCDeviceIndex[kMaxSupportedDevices];
tZelUVCCameraDevInfo tZelCameraDevInfoList[kMaxSupportedDevices];
int libusbdevicenum = 0;

// Channels handed out and not yet closed: their device handles must be closed before libusb ends.
std::mutex g_openChannelsMutex;
std::set<UVCControlHandle*> g_openChannels;

void remember(UVCControlHandle* handle)
{
    std::lock_guard<std::mutex> lock(g_openChannelsMutex);
    g_openChannels.insert(handle);
}

void forget(UVCControlHandle* handle)
{
    std::lock_guard<std::mutex> lock(g_openChannelsMutex);
    g_openChannels.erase(handle);
}

// Channels outlive the context only as V4L2 channels (or as nothing).
void closeUsbHandlesOfOpenChannels()
{
    std::lock_guard<std::mutex> lock(g_openChannelsMutex);
    for (UVCControlHandle* handle : g_openChannels) {
        if (handle->pDevHandle)
            libusb_close(handle->pDevHandle);
        // Cleared so that a later ZelUVCCameraControl_UnInit on this channel doesn't close the
        // handle twice. The channel itself still belongs to its holder.
        handle->pDevHandle = nullptr;
        handle->pContext = nullptr;
    }
}

bool isCaptureNode(const std::string& path)
{
    if (path.empty())
        return false;
    UniqueFd fd = openVideoNode(path);
    return fd.valid() && isStreamingCaptureNode(fd.get());
}

bool isAt(libusb_device* device, int bus, const std::vector<int>& ports)
{
    uint8_t numbers[8];
    const int count = libusb_get_port_numbers(device, numbers, sizeof numbers);
    // A failed port query gives a negative count, which equals no list size and so counts as no
    // match.
    if (libusb_get_bus_number(device) != bus || count != static_cast<int>(ports.size()))
        return false;
    for (int i = 0; i < count; ++i) {
        if (numbers[i] != ports[i])
            return false;
    }
    return true;
}

// Opens the USB device plugged in at busPath when it is the expected model.
void openUsbDeviceAt(UVCControlHandle* handle, const std::string& busPath)
{
    int bus = 0;
    std::vector<int> ports;
    // Without a context or a readable path the handle is left as it is, and openControlChannel
    // goes on to the video node.
    if (!handle->pContext || !parseBusPath(busPath, &bus, &ports))
        return;
    libusb_device** listed = nullptr;
    const ssize_t count = libusb_get_device_list(handle->pContext, &listed);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        // The ids are checked again because another device may by now sit at the same port.
        if (!isAt(listed[i], bus, ports) || libusb_get_device_descriptor(listed[i], &descriptor) != 0 ||
            descriptor.idVendor != handle->wVendorID || descriptor.idProduct != handle->wProductID)
            continue;
        if (libusb_open(listed[i], &handle->pDevHandle) != 0)
            handle->pDevHandle = nullptr;
        // Recorded even if the open failed, since videoNodeOf searches by bus and address.
        handle->nBusNumber = libusb_get_bus_number(listed[i]);
        handle->nDeviceAddress = libusb_get_device_address(listed[i]);
        break;
    }
    // An opened handle keeps its own reference to the device, so the whole list can go.
    if (count >= 0)
        libusb_free_device_list(listed, 1);
}

void freeDeviceList()
{
    if (g_AllUSBDevList)
        libusb_free_device_list(g_AllUSBDevList, 1);
    g_AllUSBDevList = nullptr;
}

bool isSupported(libusb_device* device, libusb_device_descriptor* descriptor)
{
    return libusb_get_device_descriptor(device, descriptor) == 0 &&
           findUsbModel(descriptor->idVendor, descriptor->idProduct) != nullptr;
}

void recordSupportedDevices(ssize_t listed)
{
    // A failed listing arrives as -1 and records nothing. Cameras past kMaxSupportedDevices are
    // left out. With supported devices at positions 1 and 4, the entries get nIndex 1 and 4.
    for (ssize_t position = 0; position < listed && g_AvailableDevCnt < kMaxSupportedDevices; ++position) {
        libusb_device_descriptor descriptor{};
        if (!isSupported(g_AllUSBDevList[position], &descriptor))
            continue;
        g_AvailableDevList[g_AvailableDevCnt] = g_AllUSBDevList[position];
        g_UVCDeviceIndex[g_AvailableDevCnt] = {descriptor.idVendor, descriptor.idProduct, static_cast<int32_t>(position)};
        ++g_AvailableDevCnt;
    }
}

// usbfs refused us but the camera has a video node: its controls are still reachable.
bool canUseVideoNode(UVCControlHandle* handle, libusb_device* device)
{
    handle->nBusNumber = libusb_get_bus_number(device);
    handle->nDeviceAddress = libusb_get_device_address(device);
    handle->videoNode = findVideoNodeForUsbDevice(handle->nBusNumber, handle->nDeviceAddress);
    return !handle->videoNode.empty();
}

// 0 means no error, not an open channel: an unsupported device also gives 0 with nothing opened.
// Callers have to check isOpen as well.
int openAtPosition(UVCControlHandle* handle, libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    if (!isSupported(device, &descriptor))
        return 0;
    const int opened = libusb_open(device, &handle->pDevHandle);
    if (opened != 0) {
        handle->pDevHandle = nullptr;
        // Only refused access may fall back to the video node. The ids are filled in here too, so
        // both routes leave the same identity in the handle.
        if (opened == LIBUSB_ERROR_ACCESS && canUseVideoNode(handle, device)) {
            handle->wVendorID = descriptor.idVendor;
            handle->wProductID = descriptor.idProduct;
            return 0;
        }
        MessageBox(const_cast<char*>("ZelCamera_OpenLibUSBDevice"), const_cast<char*>("libusb_open failed"));
        return -1;
    }
    handle->wVendorID = descriptor.idVendor;
    handle->wProductID = descriptor.idProduct;
    handle->nBusNumber = libusb_get_bus_number(device);
    handle->nDeviceAddress = libusb_get_device_address(device);
    libusb_config_descriptor* config = nullptr;
    // The descriptor is read just to report a failure; either way the channel stays open.
    if (libusb_get_config_descriptor(device, 0, &config) != 0)
        MessageBox(const_cast<char*>("ZelCamera_OpenLibUSBDevice"),
                   const_cast<char*>("libusb_get_config_descriptor failed"));
    else
        libusb_free_config_descriptor(config);
    return 0;
}

bool isOpen(const UVCControlHandle& handle)
{
    return handle.pDevHandle != nullptr || !handle.videoNode.empty();
}

}  // namespace

// Splits "1-2.3" into bus 1 and ports 2, 3. The outputs may already have been changed when it
// returns false.
bool parseBusPath(const std::string& busPath, int* bus, std::vector<int>* ports)
{
    const size_t dash = busPath.find('-');
    if (dash == std::string::npos || dash == 0)
        return false;
    *bus = std::atoi(busPath.substr(0, dash).c_str());
    ports->clear();
    // The <= lets a path ending in a dash or dot produce one last empty port, which is then
    // refused.
    for (size_t start = dash + 1; start <= busPath.size();) {
        const size_t dot = std::min(busPath.find('.', start), busPath.size());
        const std::string port = busPath.substr(start, dot - start);
        // Turns down interface names such as "1-2.3:1.0", whose second piece would be "3:1".
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        ports->push_back(std::atoi(port.c_str()));
        start = dot + 1;
    }
    // atoi gives 0 for text that isn't a number, so the bus check also catches a malformed bus.
    return *bus > 0 && !ports->empty();
}

void* openControlChannel(const ControlChannelTarget& target)
{
    auto handle = std::make_unique<UVCControlHandle>();
    // This channel was chosen by its target, not by an index in the device list.
    handle->nIndex = -1;
    handle->pContext = g_libusb_uvcctx;
    handle->wVendorID = static_cast<uint16_t>(target.vendorId);
    handle->wProductID = static_cast<uint16_t>(target.productId);
    // Only the table's models get raw UVC requests: their unit ids are known. Every
    // camera's controls are also reachable through its own video node.
    if (findUsbModel(target.vendorId, target.productId))
        openUsbDeviceAt(handle.get(), target.busPath);
    // Without a USB handle the node is the only route, so it must prove to be a capture node. With
    // one it is stored unchecked as the fallback for controlTransfer, which searches for itself if
    // the path is empty.
    if (!handle->pDevHandle && isCaptureNode(target.videoNode))
        handle->videoNode = target.videoNode;
    else if (handle->pDevHandle)
        handle->videoNode = target.videoNode;
    if (!isOpen(*handle))
        return nullptr;
    // From here the caller owns the channel and gives it back through ZelUVCCameraControl_UnInit.
    remember(handle.get());
    return handle.release();
}

}  // namespace uvcbridge

using namespace uvcbridge;

extern "C" {

int ZelUVCCameraControl_InitApi(void)
{
    // A repeated call keeps the existing context and reports success; 1 is returned only when
    // libusb can't start.
    if (g_libusb_uvcctx)
        return 0;
    if (libusb_init(&g_libusb_uvcctx) != 0) {
        g_libusb_uvcctx = nullptr;
        g_bhotplug = 0;
        return 1;
    }
    g_bhotplug = 1;
    return 0;
}

int ZelUVCCameraControl_UnInitApi(void)
{
    // The order matters: the watcher uses the context, and open handles and listed devices belong
    // to it, so all of them must go before libusb_exit.
    stopHotplugWatcher();
    closeUsbHandlesOfOpenChannels();
    freeDeviceList();
    g_AvailableDevCnt = 0;
    libusbdevicenum = 0;
    if (g_libusb_uvcctx)
        libusb_exit(g_libusb_uvcctx);
    g_libusb_uvcctx = nullptr;
    return 0;
}

int ZelUVCCameraControl_Get_libusbDevList(tZelUVCCameraDevInfo*, int* count)
{
    // -1 marks an unused entry, as 0 is a valid position.
    for (tZelUVCCameraDevInfo& entry : g_UVCDeviceIndex)
        entry = {0, 0, -1};
    g_AvailableDevCnt = 0;
    libusbdevicenum = 0;
    // Each call replaces the previous list, so device pointers from an earlier call end here.
    freeDeviceList();
    const ssize_t listed = g_libusb_uvcctx ? libusb_get_device_list(g_libusb_uvcctx, &g_AllUSBDevList) : -1;
    if (listed < 0)
        g_AllUSBDevList = nullptr;
    recordSupportedDevices(listed);
    for (int i = 0; i < g_AvailableDevCnt; ++i) {
        // A camera that can't be opened stays in the count with zero ids here, while
        // g_UVCDeviceIndex keeps its real ones. Indexes thus stay aligned across the arrays.
        if (read_device_info(g_AvailableDevList[i], &tZelCameraDevInfoList[i]) != 1)
            tZelCameraDevInfoList[i] = {0, 0, 0};
    }
    libusbdevicenum = g_AvailableDevCnt;
    if (count)
        *count = libusbdevicenum;
    return 0;
}

int ZelUVCCameraControl_Get_DevList(tZelUVCCameraDevInfo* list, int* count)
{
    int found = 0;
    ZelUVCCameraControl_Get_libusbDevList(nullptr, &found);
    // The list needs room for every camera found, at most kMaxSupportedDevices. nIndex becomes the
    // place among supported cameras, the number ZelUVCCameraControl_Init takes.
    for (int i = 0; list && i < found; ++i)
        list[i] = {tZelCameraDevInfoList[i].nVendorID, tZelCameraDevInfoList[i].nProductID, i};
    if (count)
        *count = found;
    return 0;
}

int read_device_info(libusb_device* device, tZelUVCCameraDevInfo* info)
{
    libusb_device_descriptor descriptor{};
    if (!device || !info || libusb_get_device_descriptor(device, &descriptor) != 0)
        return -1;
    libusb_device_handle* opened = nullptr;
    // Opened just to find out whether access is granted. On failure info is left untouched.
    if (libusb_open(device, &opened) != 0)
        return -1;
    info->nVendorID = descriptor.idVendor;
    info->nProductID = descriptor.idProduct;
    libusb_close(opened);
    return 1;
}

void* ZelUVCCameraControl_Init(int index, void*)
{
    if (!g_libusb_uvcctx || index < 0)
        return nullptr;
    int count = 0;
    // Refreshes g_UVCDeviceIndex, so that the position used below matches the devices present now.
    ZelUVCCameraControl_Get_DevList(nullptr, &count);
    if (count == 0)
        return nullptr;
    // An index past the end picks the last camera: 5 with two cameras opens number 1, though the
    // handle's nIndex still says 5.
    const int chosen = index < count ? index : count - 1;
    auto handle = std::make_unique<UVCControlHandle>();
    handle->nIndex = index;
    handle->pContext = g_libusb_uvcctx;
    // Both checks are needed, because the open call also returns 0 when it opened nothing.
    if (ZelCamera_OpenLibUSBDevice(handle.get(), g_UVCDeviceIndex[chosen].nIndex) != 0 || !isOpen(*handle)) {
        ZelUVCCameraControl_UnInit(handle.release());
        return nullptr;
    }
    remember(handle.get());
    return handle.release();
}

int ZelUVCCameraControl_UnInit(void* handle)
{
    // Null is accepted and does nothing. Otherwise the channel is forgotten, closed and freed, so
    // the pointer is invalid afterwards. It also serves to clean up channels that were never
    // remembered.
    std::unique_ptr<UVCControlHandle> owned(toHandle(handle));
    forget(owned.get());
    if (owned && owned->pDevHandle)
        libusb_close(owned->pDevHandle);
    return 0;
}

int ZelCamera_OpenLibUSBDevice(void* handle, int position)
{
    UVCControlHandle* channel = toHandle(handle);
    if (!channel || !channel->pContext)
        return -1;
    libusb_device** fresh = nullptr;
    // Takes a new list instead of using g_AllUSBDevList, so position should come from an
    // enumeration made just before.
    const ssize_t listed = libusb_get_device_list(channel->pContext, &fresh);
    int result = 0;
    // A position out of range opens nothing and still returns 0.
    if (position >= 0 && position < listed)
        result = openAtPosition(channel, fresh[position]);
    if (listed >= 0)
        libusb_free_device_list(fresh, 1);
    return result;
}

}  // extern "C"
