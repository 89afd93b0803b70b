/*
 * Maps a model identity string to vendor and product ids, first by looking for an equal string in
 * a fixed table, then by parsing the numbers out of the text. The table's strings come from
 * uvcModelIdentity, which the synthetic platform also uses, so plain equality is enough to match.
 */
#include "ModelTable.h"

#include "SysfsVideo.h"

#include <cstdio>

namespace uvcbridge {
namespace {

S_ViD_Pid entry(uint32_t vid, uint32_t pid)
{
    return {uvcModelIdentity(static_cast<int>(vid), static_cast<int>(pid)), vid, pid};
}

}  // namespace

// Filled at start-up, as the entries hold strings, so static initialisers in other files cannot
// rely on it.
const S_ViD_Pid g_vid_pids[kVidPidCount] = {
    entry(0x0AC8, 0xE301), entry(0x0547, 0xE210), entry(0x0AC8, 0xE501), entry(0x0AC8, 0xE130),
    entry(0x0AC8, 0xE030), entry(0x0AC8, 0xE201), entry(0x12D1, 0x4321), entry(0x0C45, 0xE502),
    entry(0x15AA, 0x15AA), entry(0xAA47, 0x510B), entry(0x0C45, 0xE302), entry(0x0C45, 0xE220),
    entry(0x1BCF, 0xE503), entry(0x1BCF, 0xE230), entry(0x0AC8, 0xE206), entry(0x0AC8, 0xE503),
    entry(0x1D6B, 0x0102), entry(0x0AC8, 0xE207), entry(0x0AC8, 0x0001), entry(0x0AC8, 0xC503),
    entry(0x0AC8, 0xF503), entry(0x0AC8, 0xE103), entry(0x0AC8, 0xE203), entry(0x0AC8, 0xC303),
    entry(0x0AC8, 0xE303), entry(0x0AC8, 0xF303), entry(0x0AC8, 0xF801), entry(0x0AC8, 0xF121),
    entry(0x0AC8, 0xD503), entry(0x0AC8, 0xD303), entry(0x0AC8, 0xD203), entry(0x0AC8, 0xD103),
};

bool videoModelOf(const std::string& modelId, S_ViD_Pid* model)
{
    if (const S_ViD_Pid* entry = findVideoModel(modelId)) {
        *model = *entry;
        return true;
    }
    unsigned vendorId = 0;
    unsigned productId = 0;
    char end = 0;
    // The final %c catches trailing text: "UVC Camera VendorID_1234 ProductID_5678" converts 2
    // items and passes, while with an "x" appended it converts 3 and fails. USB ids have 16 bits,
    // hence the upper limit. The output is untouched on failure.
    if (std::sscanf(modelId.c_str(), "UVC Camera VendorID_%u ProductID_%u%c", &vendorId, &productId, &end) != 2 ||
        vendorId > 0xFFFF || productId > 0xFFFF)
        return false;
    *model = {modelId, vendorId, productId};
    return true;
}

const S_ViD_Pid* findVideoModel(const std::string& modelId)
{
    for (const S_ViD_Pid& model : g_vid_pids) {
        if (model.model == modelId)
            return &model;
    }
    return nullptr;
}

}  // namespace uvcbridge
