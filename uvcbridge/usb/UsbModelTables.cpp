/*
 * Answers questions about a camera from constant tables searched by vendor and product id: whether
 * it is supported, what a property's default is and how long an exposure may last. A default takes
 * two steps, from the id pair to a row number and from there to a row of values, so models with
 * equal defaults share one row. The lists are separate, so a model can be supported and still have
 * no defaults and no exposure limit, as 0x2861/0xEB1A does.
 */
#include "UsbModelTables.h"

#include <array>

namespace uvcbridge {

// A list shorter than kUsbModelCount would still compile and leave zeroed entries, which would
// then match the id pair 0/0.
const UsbModel g_UVCCamVidPids[kUsbModelCount] = {
    {0x0AC8, 0xE030, 1, "-"}, {0x0AC8, 0xE130, 1, "-"}, {0x0AC8, 0xE131, 1, "-"}, {0x0AC8, 0xE210, 1, "-"},
    {0x0AC8, 0xE201, 1, "-"}, {0x0547, 0xE210, 1, "-"}, {0x2861, 0xEB1A, 1, "-"}, {0x04B4, 0xB504, 1, "-"},
    {0x04B4, 0xB340, 1, "-"}, {0x04B4, 0xC504, 1, "-"}, {0x0C45, 0x1031, 1, "-"}, {0x0C45, 0x1051, 1, "-"},
    {0x0C45, 0x1081, 1, "-"}, {0x0AC8, 0xE301, 1, "-"}, {0x0AC8, 0xE501, 1, "-"}, {0x0AC8, 0xC301, 1, "-"},
    {0x0AC8, 0xC415, 1, "-"}, {0x0AC8, 0xC501, 1, "-"}, {0x0C45, 0xE302, 1, "-"}, {0x0C45, 0xE502, 1, "-"},
    {0x1D6B, 0x0102, 1, "-"}, {0x0C45, 0xE220, 1, "-"}, {0x1BCF, 0xE503, 1, "-"}, {0x1BCF, 0xE230, 1, "-"},
    {0x0AC8, 0xE503, 1, "-"}, {0x0AC8, 0xE206, 1, "-"}, {0x0AC8, 0xE207, 1, "-"}, {0x0AC8, 0x0001, 1, "-"},
    {0x0AC8, 0xC503, 1, "-"}, {0x0AC8, 0xF503, 1, "-"}, {0x0AC8, 0xE103, 1, "-"}, {0x0AC8, 0xE203, 1, "-"},
    {0x0AC8, 0xC303, 1, "-"}, {0x0AC8, 0xE303, 1, "-"}, {0x0AC8, 0xF303, 1, "-"}, {0x0AC8, 0xF801, 1, "-"},
    {0x0AC8, 0xF121, 1, "-"}, {0x0AC8, 0xD503, 1, "-"}, {0x0AC8, 0xD303, 1, "-"}, {0x0AC8, 0xD203, 1, "-"},
    {0x0AC8, 0xD103, 1, "-"},
};

namespace {

struct ModelId {
    uint16_t vendor;
    uint16_t product;
};

using PropertyRow = std::array<int32_t, 22>;

// Only these codes are ever read from a row.
bool isTabulatedProperty(int property)
{
    // This check has to come before a row is indexed. It stops codes beyond the row from reading
    // past its end, and codes without a value from returning 0 as if that were a default.
    switch (property) {
    case VideoProperty_Brightness: case VideoProperty_Contrast: case VideoProperty_Hue:
    case VideoProperty_Saturation: case VideoProperty_Sharpness: case VideoProperty_Gamma:
    case VideoProperty_WhiteBalanceAuto: case VideoProperty_Gain: case VideoProperty_ExposureTime:
    case VideoProperty_ColorTemperature: case VideoProperty_AutoExposure:
        return true;
    default:
        return false;
    }
}

// Builds a 22-entry row from the eleven values that are read.
constexpr PropertyRow makeRow(int bri, int con, int hue, int sat, int sharp, int gamma, int wbAuto,
                              int gain, int expTime, int colourTemp, int autoExp)
{
    // The braces zero the entries that get no value below. Each property code used as an index
    // here must stay below 22.
    PropertyRow row{};
    row[VideoProperty_Brightness] = bri;
    row[VideoProperty_Contrast] = con;
    row[VideoProperty_Hue] = hue;
    row[VideoProperty_Saturation] = sat;
    row[VideoProperty_Sharpness] = sharp;
    row[VideoProperty_Gamma] = gamma;
    row[VideoProperty_WhiteBalanceAuto] = wbAuto;
    row[VideoProperty_Gain] = gain;
    row[VideoProperty_ExposureTime] = expTime;
    row[VideoProperty_ColorTemperature] = colourTemp;
    row[VideoProperty_AutoExposure] = autoExp;
    return row;
}

// kRowSelectors refers to these rows by position, so inserting or reordering rows changes the
// defaults of existing models. Exposure time is 100 in each row, matching kDefaultExposureTime,
// which the exposure range query reports.
const PropertyRow kDefaultRows[9] = {
    makeRow(0, 12, 0, 5, 3, 140, 1, 38, 100, 6500, 1),
    makeRow(0, 20, 0, 6, 8, 160, 1, 32, 100, 6500, 1),
    makeRow(-1, 12, 0, 4, 7, 160, 1, 95, 100, 6500, 1),
    makeRow(0, 6, 0, 64, 0, 110, 1, 95, 100, 6500, 1),
    makeRow(0, 1, 0, 60, 0, 100, 1, 0, 100, 6500, 1),
    makeRow(50, 60, 0, 35, 0, 0, 1, 0, 100, 6500, 1),
    makeRow(0, 0, 0, 50, 0, 100, 1, 0, 100, 6500, 1),
    makeRow(0, 32, 0, 64, 4, 100, 1, 0, 100, 4600, 1),
    makeRow(128, 16, 0, 16, 0, 64, 1, 0, 100, 4600, 1),
};

struct RowSelector {
    ModelId model;
    int row;
};

// Row numbers are used unchecked and must lie between 0 and 8. The vendor counts as much as the
// product: 0xE210 selects row 0 for vendor 0x0AC8 but row 8 for 0x0547, giving brightness defaults
// of 0 and 128.
const RowSelector kRowSelectors[] = {
    {{0x0AC8, 0xC415}, 0}, {{0x0AC8, 0xE131}, 0}, {{0x0AC8, 0xE201}, 0}, {{0x0AC8, 0xE210}, 0},
    {{0x0AC8, 0xE030}, 1}, {{0x0AC8, 0xE130}, 1},
    {{0x0AC8, 0xC301}, 2}, {{0x0AC8, 0xC501}, 2}, {{0x0AC8, 0xE301}, 2}, {{0x0AC8, 0xE501}, 2},
    {{0x0AC8, 0xD103}, 3}, {{0x0AC8, 0xD203}, 3}, {{0x0AC8, 0xD303}, 3}, {{0x0AC8, 0xD503}, 3},
    {{0x0AC8, 0xF121}, 4}, {{0x0AC8, 0xF801}, 4},
    {{0x0AC8, 0xE207}, 5},
    {{0x1BCF, 0xE503}, 6}, {{0x1BCF, 0xE230}, 6}, {{0x0AC8, 0xC303}, 6}, {{0x0AC8, 0xC503}, 6},
    {{0x0AC8, 0xE103}, 6}, {{0x0AC8, 0xE203}, 6}, {{0x0AC8, 0xE303}, 6}, {{0x0AC8, 0xE503}, 6},
    {{0x0AC8, 0xF303}, 6}, {{0x0AC8, 0xF503}, 6},
    {{0x0C45, 0x1031}, 7}, {{0x0C45, 0x1051}, 7}, {{0x0C45, 0x1081}, 7}, {{0x0C45, 0xE220}, 7},
    {{0x0C45, 0xE302}, 7}, {{0x0C45, 0xE502}, 7},
    {{0x0547, 0xE210}, 8},
};

struct ExposureEntry {
    ModelId model;
    int max;
};

// Limits are in units of 100 us, so 5000 is half a second and 3000 is 300 ms.
const ExposureEntry kExposureMax[] = {
    {{0x1BCF, 0xE503}, 5000}, {{0x1BCF, 0xE230}, 5000},
    {{0x0C45, 0x1031}, 5000}, {{0x0C45, 0x1051}, 5000}, {{0x0C45, 0x1081}, 5000},
    {{0x0C45, 0xE220}, 5000}, {{0x0C45, 0xE302}, 5000}, {{0x0C45, 0xE502}, 5000},
    {{0x0AC8, 0xC303}, 5000}, {{0x0AC8, 0xC503}, 5000}, {{0x0AC8, 0xD103}, 5000}, {{0x0AC8, 0xD203}, 5000},
    {{0x0AC8, 0xD303}, 5000}, {{0x0AC8, 0xD503}, 5000}, {{0x0AC8, 0xE103}, 5000}, {{0x0AC8, 0xE203}, 5000},
    {{0x0AC8, 0xE303}, 5000}, {{0x0AC8, 0xE503}, 5000}, {{0x0AC8, 0xF121}, 5000}, {{0x0AC8, 0xF303}, 5000},
    {{0x0AC8, 0xF503}, 5000}, {{0x0AC8, 0xF801}, 5000},
    {{0x0AC8, 0xC301}, 16384}, {{0x0AC8, 0xC415}, 16384}, {{0x0AC8, 0xC501}, 16384}, {{0x0AC8, 0xE030}, 16384},
    {{0x0AC8, 0xE130}, 16384}, {{0x0AC8, 0xE131}, 16384}, {{0x0AC8, 0xE201}, 16384}, {{0x0AC8, 0xE210}, 16384},
    {{0x0AC8, 0xE301}, 16384}, {{0x0AC8, 0xE501}, 16384}, {{0x0547, 0xE210}, 16384},
    {{0x0AC8, 0xE207}, 3000},
};

bool matches(const ModelId& model, int vendorId, int productId)
{
    // The 16-bit ids are widened to int for the comparison, so an argument of -1 does not match
    // 0xFFFF.
    return model.vendor == vendorId && model.product == productId;
}

}  // namespace

const UsbModel* findUsbModel(int vendorId, int productId)
{
    for (const UsbModel& model : g_UVCCamVidPids) {
        if (model.wVendorID == vendorId && model.wProductID == productId)
            return &model;
    }
    return nullptr;
}

int defaultPropertyValue(int vendorId, int productId, int property)
{
    if (!isTabulatedProperty(property))
        return -1;
    // For 0x0AC8/0xE207 and contrast, the search finds row 5 and returns 60.
    for (const RowSelector& selector : kRowSelectors) {
        if (matches(selector.model, vendorId, productId))
            return kDefaultRows[selector.row][property];
    }
    return -1;
}

int maxExposureTime(int vendorId, int productId)
{
    for (const ExposureEntry& entry : kExposureMax) {
        if (matches(entry.model, vendorId, productId))
            return entry.max;
    }
    return 0;
}

}  // namespace uvcbridge
