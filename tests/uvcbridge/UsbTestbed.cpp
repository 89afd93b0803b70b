/*
 * Builds mock sysfs and /dev entries for USB devices and answers the usbfs ioctls made on them, so
 * the real libusb talks to a camera held in memory. addDevice creates the entries and attaches the
 * device's handler, and handleIoctl then dispatches each request. A submitted control transfer is
 * recorded and completed at once, and its URB waits in m_reapable until a reap collects it. Tests
 * set answers beforehand and read the recorded requests afterwards, sharing m_mutex with the ioctl
 * side. ensureMockEnvironment has to run first, because the interception needs the preloaded
 * umockdev library.
 */
#include "UsbTestbed.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>

namespace {

// Mirrors the eight setup bytes at the start of a control URB's buffer. The members fall on their
// natural alignment without padding, so submit can copy the packet in one piece.
struct SetupPacket {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
};

// Device, configuration and one video-control interface descriptor.
std::vector<uint8_t> descriptors(uint16_t vendorId, uint16_t productId)
{
    return {18, 1, 0x00, 0x02, 0xEF, 0x02, 0x01, 64,
            static_cast<uint8_t>(vendorId & 0xFF), static_cast<uint8_t>(vendorId >> 8),
            static_cast<uint8_t>(productId & 0xFF), static_cast<uint8_t>(productId >> 8),
            0x00, 0x01, 0, 0, 0, 1,
            9, 2, 18, 0, 1, 1, 0, 0x80, 250,
            9, 4, 0, 0, 0, 0x0E, 0x01, 0x00, 0};
}

std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// The node file in the test bed's /dev, so that programs that look for it find it.
void createDeviceNode(UMockdevTestbed* bed, const std::string& devnode)
{
    gchar* root = umockdev_testbed_get_root_dir(bed);
    const std::string path = std::string(root) + devnode;
    g_free(root);
    gchar* directory = g_path_get_dirname(path.c_str());
    g_mkdir_with_parents(directory, 0755);
    g_free(directory);
    g_file_set_contents(path.c_str(), "", 0, nullptr);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ControlRequest& request)
{
    // The byte fields are cast to int because a uint8_t would print as a character. Data follows
    // in decimal, so 2C 01 appears as 44 1.
    out << std::hex << "{type 0x" << int(request.requestType) << ", request 0x" << int(request.request)
        << ", wValue 0x" << request.value << ", wIndex 0x" << request.index << ", length " << std::dec
        << request.length << ", data";
    for (uint8_t byte : request.data)
        out << ' ' << int(byte);
    return out << '}';
}

EmulatedUsbDevice::EmulatedUsbDevice(uint16_t vendor, uint16_t product, int deviceAddress)
    : vendorId(vendor), productId(product), address(deviceAddress), m_handler(umockdev_ioctl_base_new())
{
    // The handler keeps the address of this object, so the object must not move; addDevice holds
    // it through a unique_ptr.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::handleIoctl), this);
}

EmulatedUsbDevice::~EmulatedUsbDevice()
{
    for (UMockdevIoctlData* urb : m_reapable)
        g_object_unref(urb);
    g_object_unref(m_handler);
}

void EmulatedUsbDevice::setAnswer(uint8_t request, uint16_t value, uint16_t index, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[{request, value, index}] = std::move(bytes);
}

// While a name is set, new interface claims fail with EBUSY; an empty name counts as no driver.
void EmulatedUsbDevice::bindDriver(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_driver = name;
}

std::vector<ControlRequest> EmulatedUsbDevice::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void EmulatedUsbDevice::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Counts successful claims over the device's life and does not fall on release, unlike the set
// from claimedInterfaces.
int EmulatedUsbDevice::claimCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_claimCount;
}

std::set<unsigned> EmulatedUsbDevice::claimedInterfaces() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_claimed;
}

// Bus and address are padded to three digits, so address 2 gives /dev/bus/usb/001/002. addDevice
// uses the result for the node file, the DEVNAME property and the ioctl handler, which must agree.
std::string EmulatedUsbDevice::devnode() const
{
    char path[32];
    std::snprintf(path, sizeof path, "/dev/bus/usb/001/%03d", address);
    return path;
}

std::string EmulatedUsbDevice::sysname() const
{
    return "1-" + std::to_string(address);
}

// Static, so it can serve as a signal callback, with the device passed as self. TRUE means the
// request was completed here, even when the result is an error; FALSE leaves it unhandled.
gboolean EmulatedUsbDevice::handleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    auto* device = static_cast<EmulatedUsbDevice*>(self);
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, 4, nullptr);
        std::memset(caps->data, 0, 4);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    case USBDEVFS_GETDRIVER:
        return device->getDriver(client);
    case USBDEVFS_CLAIMINTERFACE:
        return device->claim(client, true);
    case USBDEVFS_RELEASEINTERFACE:
        return device->claim(client, false);
    case USBDEVFS_SUBMITURB:
        return device->submit(client);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        return device->reap(client);
    default:
        return FALSE;
    }
}

bool EmulatedUsbDevice::getDriver(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_driver.empty()) {
        // ENODATA is the kernel's answer for an interface with no driver bound.
        umockdev_ioctl_client_complete(client, -1, ENODATA);
        return true;
    }
    UMockdevIoctlData* arg = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                         sizeof(usbdevfs_getdriver), nullptr);
    auto* request = reinterpret_cast<usbdevfs_getdriver*>(arg->data);
    std::snprintf(request->driver, sizeof request->driver, "%s", m_driver.c_str());
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

// Like the kernel, refuses to claim an interface a driver is bound to.
bool EmulatedUsbDevice::claim(UMockdevIoctlClient* client, bool claimed)
{
    UMockdevIoctlData* arg =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned), nullptr);
    unsigned number = 0;
    std::memcpy(&number, arg->data, sizeof number);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The driver check applies to claims only; a release goes through whatever is bound, and
    // releasing an interface that is not claimed changes nothing.
    if (claimed && !m_driver.empty()) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);
        return true;
    }
    if (claimed) {
        m_claimed.insert(number);
        ++m_claimCount;
    } else {
        m_claimed.erase(number);
    }
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::submit(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                             sizeof(usbdevfs_urb), nullptr);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->buffer_length < 8) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, nullptr);
    SetupPacket setup;
    std::memcpy(&setup, buffer->data, sizeof setup);
    uint8_t* payload = buffer->data + 8;
    ControlRequest record{setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex, setup.wLength, {}};
    std::lock_guard<std::mutex> lock(m_mutex);
    if (setup.bmRequestType & 0x80) {
        // Starts as wLength zeros, then takes as many set bytes as fit: a one-byte answer to a
        // two-byte read leaves the second byte zero, and surplus bytes are cut.
        std::vector<uint8_t> answer(setup.wLength, 0);
        auto found = m_answers.find({setup.bRequest, setup.wValue, setup.wIndex});
        if (found != m_answers.end())
            std::copy_n(found->second.begin(), std::min(found->second.size(), answer.size()), answer.begin());
        std::copy(answer.begin(), answer.end(), payload);
        record.data = answer;
    } else {
        record.data.assign(payload, payload + setup.wLength);
        constexpr uint8_t kSetCur = 0x01, kGetCur = 0x81;
        // With m_keepWrites on, a write becomes the answer to a later read of the current value
        // with the same wValue and wIndex.
        if (m_keepWrites && setup.bRequest == kSetCur)
            m_answers[{kGetCur, setup.wValue, setup.wIndex}] = record.data;
    }
    m_requests.push_back(record);
    // Status and length are filled in before completion. The length leaves out the eight setup
    // bytes.
    urb->status = 0;
    urb->actual_length = setup.wLength;
    // The extra reference keeps the URB data alive after this ioctl returns, until reap or the
    // destructor drops it.
    m_reapable.push_back(static_cast<UMockdevIoctlData*>(g_object_ref(urbData)));
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::reap(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_reapable.empty()) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return true;
    }
    UMockdevIoctlData* target =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*), nullptr);
    // Oldest first, so transfers finish in the order they were submitted. The reference is dropped
    // only after the URB has been written to the client's pointer.
    UMockdevIoctlData* urb = m_reapable.front();
    m_reapable.erase(m_reapable.begin());
    umockdev_ioctl_data_set_ptr(target, 0, urb);
    g_object_unref(urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

UsbTestbed::UsbTestbed() : m_bed(umockdev_testbed_new()) {}

UsbTestbed::~UsbTestbed()
{
    g_object_unref(m_bed);
}

EmulatedUsbDevice& UsbTestbed::addDevice(uint16_t vendorId, uint16_t productId, int address, bool announce)
{
    auto device = std::make_unique<EmulatedUsbDevice>(vendorId, productId, address);
    const std::string number = std::to_string(address);
    char busText[8];
    char deviceText[8];
    std::snprintf(busText, sizeof busText, "%03d", 1);
    std::snprintf(deviceText, sizeof deviceText, "%03d", address);
    // The attribute and property lists each end with a null pointer. The temporary strings live
    // until the call returns.
    gchar* syspath = umockdev_testbed_add_device(
        m_bed, "usb", device->sysname().c_str(), nullptr,
        // attributes
        "idVendor", hex4(vendorId).c_str(), "idProduct", hex4(productId).c_str(), "busnum", "1", "devnum",
        number.c_str(), "speed", "480", "bConfigurationValue", "1", nullptr,
        // properties
        "DEVNAME", device->devnode().c_str(), "DEVTYPE", "usb_device", "BUSNUM", busText, "DEVNUM", deviceText,
        "PRODUCT", (hex4(vendorId) + "/" + hex4(productId) + "/100").c_str(), nullptr);
    device->syspath = syspath;
    g_free(syspath);
    std::vector<uint8_t> bytes = descriptors(vendorId, productId);
    umockdev_testbed_set_attribute_binary(m_bed, device->syspath.c_str(), "descriptors", bytes.data(),
                                          static_cast<gssize>(bytes.size()));
    createDeviceNode(m_bed, device->devnode());
    umockdev_testbed_attach_ioctl(m_bed, device->devnode().c_str(), device->m_handler, nullptr);
    // Announced last, once descriptors, node and handler are in place, since a listener may open
    // the device as soon as the event arrives.
    if (announce)
        umockdev_testbed_uevent(m_bed, device->syspath.c_str(), "add");
    m_devices.push_back(std::move(device));
    // Adding more devices moves the unique_ptr but not the device, so this reference stays valid.
    return *m_devices.back();
}

void UsbTestbed::unplug(EmulatedUsbDevice& device)
{
    // Sends the event alone; the device object stays in m_devices, so tests can still read it.
    umockdev_testbed_uevent(m_bed, device.syspath.c_str(), "remove");
}

std::string UsbTestbed::addVideoNode(EmulatedUsbDevice& device, int number, UMockdevIoctlBase* handler)
{
    const std::string interfaceName = device.sysname() + ":1.0";
    // The video node hangs below a USB interface, and that below the device, so walking up from
    // the node leads to the USB ids.
    gchar* interfacePath = umockdev_testbed_add_device(m_bed, "usb", interfaceName.c_str(), device.syspath.c_str(),
                                                       "bInterfaceClass", "0e", "bInterfaceNumber", "00", nullptr,
                                                       "DEVTYPE", "usb_interface", nullptr);
    const std::string nodeName = "video" + std::to_string(number);
    const std::string devnode = "/dev/" + nodeName;
    gchar* nodePath = umockdev_testbed_add_device(m_bed, "video4linux", nodeName.c_str(), interfacePath, "name",
                                                  "Emulated Microscope", "index", "0", nullptr, "DEVNAME",
                                                  devnode.c_str(), nullptr);
    createDeviceNode(m_bed, devnode);
    umockdev_testbed_attach_ioctl(m_bed, devnode.c_str(), handler, nullptr);
    g_free(nodePath);
    g_free(interfacePath);
    return devnode;
}

void ensureMockEnvironment(int argc, char** argv)
{
    const char* preload = std::getenv("LD_PRELOAD");
    // The preload library in the environment marks the second run; without this return the program
    // would restart itself forever.
    if (preload && std::strstr(preload, "libumockdev-preload"))
        return;
    std::vector<char*> arguments = {const_cast<char*>("umockdev-wrapper")};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // execvp returns only on failure, and _exit ends the process without running exit handlers.
    std::perror("umockdev-wrapper");
    _exit(1);
}
