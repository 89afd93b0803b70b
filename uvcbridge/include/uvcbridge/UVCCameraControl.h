// UVCCameraControl: a self-contained way to adjust one UVC camera by class
// requests on its video-control interface, found by USB location or by
// vendor and product id. Independent of UVCCamera and of the library's
// control channels; nothing here throws. One object is used from one thread
// at a time.
#ifndef UVCBRIDGE_UVCCAMERACONTROL_H
#define UVCBRIDGE_UVCCAMERACONTROL_H

#include <uvcbridge/UVCCamera.h>

#include <cstdint>
#include <memory>
#include <vector>

struct libusb_context;
struct libusb_device;

namespace uvcbridge {
class UVCControlInterface;
}

// Where one control lives and how many bytes its value takes.
struct UVCControlInfo {
    int32_t unit;      // 1 camera terminal, 2 processing unit
    int32_t selector;  // control selector within that unit
    int32_t size;      // value length in bytes
};

struct UVCControlTable {
    UVCControlInfo autoExposure;
    UVCControlInfo exposure;
    UVCControlInfo brightness;
    UVCControlInfo contrast;
    UVCControlInfo gain;
    UVCControlInfo hue;
    UVCControlInfo saturation;
    UVCControlInfo sharpness;
    UVCControlInfo gamma;
    UVCControlInfo whiteBalance;
    UVCControlInfo autoWhiteBalance;
    UVCControlInfo autoFocus;
};

UVCBRIDGE_API extern const UVCControlTable uvc_controls;

// One request on the default control pipe; bytesTransferred is filled in.
struct UVCDeviceRequest {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
    void* data;
    uint32_t bytesTransferred;
};

struct UVCControlRange {
    int16_t min;
    int16_t max;
};

class UVCBRIDGE_API UVCCameraControl {
public:
    // An object without a camera: every request fails.
    UVCCameraControl();
    ~UVCCameraControl();
    UVCCameraControl(const UVCCameraControl&) = delete;
    UVCCameraControl& operator=(const UVCCameraControl&) = delete;

    // The camera at this location: bus number in the top byte, then one
    // nibble per port of the port path. No match gives an object without interface.
    static std::unique_ptr<UVCCameraControl> initWithLocationID(uint32_t locationId);
    // The first attached device with these ids, or an object without interface.
    static std::unique_ptr<UVCCameraControl> initWithVendorID(long vendorId, long productId);

    bool hasInterface() const;
    const std::vector<int>& discreteExposureValues() const;

    // Opens the interface, sends the request on pipe 0 and closes it again.
    bool sendControlRequest(UVCDeviceRequest& request);
    // SET_CUR of the low length bytes (1 to 8) of value.
    bool setData(long value, int length, int selector, int unit);
    // The value of a GET request (1 to 8 bytes, zero-extended); 0 on failure.
    long getDataFor(int request, int length, int selector, int unit);
    UVCControlRange getRangeForControl(const UVCControlInfo& control);
    // GET_MIN, GET_MAX and GET_CUR; null outputs are skipped.
    void getValueForControl(const UVCControlInfo& control, short* min, short* max, short* cur);

    static float mapValue(float value, float fromMin, float fromMax, float toMin, float toMax);
    // The element nearest to value, the earlier one on a tie; value itself for a null or empty list.
    static int nearestDiscreteValueFor(int value, const std::vector<int>* list);

    bool setDiscreteValue(int value, const UVCControlInfo& control);
    bool setValue(float value, const UVCControlInfo& control);

    bool setAutoExposure(bool enabled);
    bool getAutoExposure();
    bool setAutoWhiteBalance(bool enabled);
    bool getAutoWhiteBalance();
    bool setAutoFocus(bool enabled);
    bool getAutoFocus();

    bool setExposure(int value);
    bool setGain(int value);
    bool setGamma(int value);
    bool setBrightness(int value);
    bool setContrast(int value);
    bool setSaturation(int value);
    bool setHue(int value);
    bool setSharpness(int value);
    bool setWhiteBalance(int value);

    // Each reads minimum, maximum and current value; exposure is cut to 16 bits.
    void getGainMin(short* min, short* max, short* cur);
    void getGammaMin(short* min, short* max, short* cur);
    void getBrightnessMin(short* min, short* max, short* cur);
    void getContrastMin(short* min, short* max, short* cur);
    void getSaturationMin(short* min, short* max, short* cur);
    void getHueMin(short* min, short* max, short* cur);
    void getSharpnessMin(short* min, short* max, short* cur);
    void getWhiteBalanceMin(short* min, short* max, short* cur);
    void getExposureMin(short* min, short* max, short* cur);

private:
    template <typename Matches>
    void attachFirstDevice(Matches matches);
    static std::unique_ptr<uvcbridge::UVCControlInterface> getControlInferaceWithDeviceInterface(
        libusb_device* device);
    uint16_t requestIndex(int unit) const;

    libusb_context* m_pContext = nullptr;  // owned while a camera is attached
    std::unique_ptr<uvcbridge::UVCControlInterface> interface;
    std::vector<int> _discreteExposureValues;
};

#endif
