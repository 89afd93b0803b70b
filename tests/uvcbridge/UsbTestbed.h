// Emulated USB cameras for the real libusb: a umockdev test bed whose
// usbfs device nodes answer control transfers and record every request.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct ControlRequest {
    uint8_t requestType;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    uint16_t length;
    std::vector<uint8_t> data;  // what was sent, or what the device answered

    bool operator==(const ControlRequest& other) const
    {
        return std::tie(requestType, request, value, index, length, data) ==
               std::tie(other.requestType, other.request, other.value, other.index, other.length, other.data);
    }
};

std::ostream& operator<<(std::ostream& out, const ControlRequest& request);

class EmulatedUsbDevice {
public:
    EmulatedUsbDevice(uint16_t vendorId, uint16_t productId, int address);
    ~EmulatedUsbDevice();

    // The bytes a GET request with these fields answers; zeros when not set.
    void setAnswer(uint8_t request, uint16_t value, uint16_t index, std::vector<uint8_t> bytes);
    // From now on a SET_CUR also sets what GET_CUR of the same control answers, as a real
    // camera keeps the value it was given.
    void keepWrittenValues() { m_keepWrites = true; }
    // Makes the video-control interface look held by a kernel driver.
    void bindDriver(const std::string& name);

    std::vector<ControlRequest> requests() const;
    void clearRequests();
    // How often an interface was claimed, and which ones are claimed now.
    int claimCount() const;
    std::set<unsigned> claimedInterfaces() const;

    std::string devnode() const;
    std::string sysname() const;
    std::string syspath;
    uint16_t vendorId;
    uint16_t productId;
    int address;

private:
    static gboolean handleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    bool submit(UMockdevIoctlClient* client);
    bool reap(UMockdevIoctlClient* client);
    bool getDriver(UMockdevIoctlClient* client);
    bool claim(UMockdevIoctlClient* client, bool claimed);

    friend class UsbTestbed;
    UMockdevIoctlBase* m_handler;
    mutable std::mutex m_mutex;
    std::map<std::tuple<uint8_t, uint16_t, uint16_t>, std::vector<uint8_t>> m_answers;
    std::vector<ControlRequest> m_requests;
    std::vector<UMockdevIoctlData*> m_reapable;
    std::string m_driver;
    std::set<unsigned> m_claimed;
    int m_claimCount = 0;
    bool m_keepWrites = false;
};

class UsbTestbed {
public:
    UsbTestbed();
    ~UsbTestbed();

    // A device at bus 1 with the given address; announce sends the hot-plug event.
    EmulatedUsbDevice& addDevice(uint16_t vendorId, uint16_t productId, int address, bool announce = false);
    // Sends the hot-plug removal event, then takes the device away.
    void unplug(EmulatedUsbDevice& device);
    // A video capture node (/dev/videoN) on the device's first interface.
    std::string addVideoNode(EmulatedUsbDevice& device, int number, UMockdevIoctlBase* handler);

    UMockdevTestbed* bed() { return m_bed; }

private:
    UMockdevTestbed* m_bed;
    std::vector<std::unique_ptr<EmulatedUsbDevice>> m_devices;
};

// Re-runs the program under umockdev's preload library when it is not there yet.
void ensureMockEnvironment(int argc, char** argv);
