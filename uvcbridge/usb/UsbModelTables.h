// Per-model facts of the USB control path: which cameras are supported,
// the property defaults reported to the program, and exposure ranges.
#pragma once

#include <uvcbridge/UVCCamera.h>

#include <cstdint>

namespace uvcbridge {

struct UsbModel {
    uint16_t wVendorID;
    uint16_t wProductID;
    uint16_t wSettle;  // non-zero: give the system longer to settle after removal
    char szName[64];
};

constexpr int kUsbModelCount = 41;
extern const UsbModel g_UVCCamVidPids[kUsbModelCount];

const UsbModel* findUsbModel(int vendorId, int productId);

// Default value of a property for a model; -1 when the model has no row or
// the property is not one the table answers.
int defaultPropertyValue(int vendorId, int productId, int property);

// Largest exposure time in 100 us units, 0 for a model without an entry.
int maxExposureTime(int vendorId, int productId);

constexpr int kMinExposureTime = 1;
constexpr int kDefaultExposureTime = 100;

// The one model whose processing unit has id 3 and which reports its own ranges.
constexpr bool isUnit3Model(int vendorId, int productId)
{
    return vendorId == 0x0AC8 && productId == 0xE207;
}

}  // namespace uvcbridge
