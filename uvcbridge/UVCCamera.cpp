/*
 * Forwards the public camera calls to two library-wide objects: g_UVCCam for devices, formats,
 * properties and capture, and g_Record for movies. Every UVCCamera therefore works on the same
 * camera and the same recorder; an instance itself keeps just the index that UVCCamInit stores and
 * UVCCamPlay later opens. InitializeAPI has to run before recording, since it creates the
 * recorder, and UnInitializeAPI takes it away again. The one piece of logic held here is the table
 * of factory settings, which is looked up by the current model's USB ids.
 */
#include <uvcbridge/UVCCamera.h>
#include <uvcbridge/ZelUVCCameraControl.h>

#include "UVCCap.h"
#include "record/MovieFileRepair.h"

using uvcbridge::g_Record;
using uvcbridge::g_UVCCam;

namespace {

// Factory settings of the models that have them, by property code.
struct FactoryValues {
    int vendorId;
    // Unused places are 0, as in the {0xE503} rows, and the lookup passes over them.
    int productIds[4];
    int values[10];  // brightness..gamma, white balance auto, reserved 8, gain, auto exposure
};

// The order is that of FactoryValues::values: the position of a property here is its column there,
// so the two must change together.
const ZelCamVideoProperty kFactoryProperties[10] = {
    VideoProperty_Brightness, VideoProperty_Contrast, VideoProperty_Hue, VideoProperty_Saturation,
    VideoProperty_Sharpness, VideoProperty_Gamma, VideoProperty_WhiteBalanceAuto, VideoProperty_Reserved8,
    VideoProperty_Gain, VideoProperty_AutoExposure,
};

// A vendor may have several rows, one for each group of products that share the same settings.
const FactoryValues kFactoryTable[] = {
    {0x1BCF, {0xE503}, {0, 0, 0, 50, 0, 100, 1, 64, 100, 1}},
    {0x0C45, {0xE220, 0xE302, 0xE502}, {0, 32, 0, 64, 4, 100, 1, 1, 0, 1}},
    {0x0AC8, {0xC301, 0xC501, 0xE301, 0xE501}, {-1, 12, 0, 4, 7, 160, 1, 0, 34, 1}},
    {0x0AC8, {0xE030, 0xE130}, {0, 20, 0, 6, 8, 160, 1, 0, 32, 1}},
    {0x0AC8, {0xE131, 0xE201, 0xE210}, {0, 10, 0, 5, 3, 150, 1, 0, 34, 1}},
    {0x0AC8, {0xE503}, {0, 6, 0, 64, 0, 110, 1, 64, 95, 1}},
};

const FactoryValues* factoryValuesFor(uint32_t vendorId, uint32_t productId)
{
    // A vendor match alone does not end the search. For 0x0AC8 with 0xE131 the first two rows fail
    // on the vendor, the next two on the product, and the fifth row is returned.
    for (const FactoryValues& entry : kFactoryTable) {
        if (static_cast<uint32_t>(entry.vendorId) != vendorId)
            continue;
        for (int product : entry.productIds) {
            // Without the test for 0, a device reporting product id 0 would match the padding of a
            // row.
            if (product != 0 && static_cast<uint32_t>(product) == productId)
                return &entry;
        }
    }
    return nullptr;
}

// Gives -1 for a property without a factory column, such as the exposure time.
int factoryColumn(ZelCamVideoProperty property)
{
    for (int column = 0; column < 10; ++column) {
        if (kFactoryProperties[column] == property)
            return column;
    }
    return -1;
}

}  // namespace

UVCCamera::UVCCamera() : m_nCameraIndex(0) {}

UVCCamera::~UVCCamera() = default;

int UVCCamera::InitializeAPI()
{
    // A second call replaces the recorder, and the previous one is destroyed.
    g_Record = std::make_unique<Record>();
    return ZelUVCCameraControl_InitApi();
}

int UVCCamera::UnInitializeAPI()
{
    // Device events end first, so the watcher is gone before the recorder and the control API are
    // taken down.
    g_UVCCam.setDeviceEventCallback(nullptr, nullptr);
    g_Record.reset();
    return ZelUVCCameraControl_UnInitApi();
}

int UVCCamera::UVCCam_Get_DevList(_tag_UVCCameraInformation* list, int* count)
{
    g_UVCCam.GetUVCDeviceList(list, count);
    return 0;
}

int UVCCamera::UVCCam_Set_DeviceEventCall(UVCDeviceEventCallback callback, void* context)
{
    g_UVCCam.setDeviceEventCallback(callback, context);
    return 0;
}

int UVCCamera::UVCCamInit(int index, UVCFrameCallback callback, void* context)
{
    // Kept because UVCCamPlay takes no index of its own and starts the camera chosen here.
    m_nCameraIndex = index;
    g_UVCCam.CamInit(callback, context, index);
    return 0;
}

int UVCCamera::UVCCamUnit()
{
    return g_UVCCam.CamUnInit();
}

int UVCCamera::UVCCamPlay()
{
    g_UVCCam.startCaptureDevice(m_nCameraIndex);
    return 0;
}

int UVCCamera::UVCCamStop()
{
    g_UVCCam.stopCaptureDevice();
    return 0;
}

int UVCCamera::UVCCamPause() { return 0; }
int UVCCamera::UVCPause() { return 0; }
int UVCCamera::UVCTearDownGraph() { return 0; }
int UVCCamera::UVCShowUVCProcessPropertyPages() { return 1; }
int UVCCamera::UVCShowVideoPropertyPages() { return 1; }
int UVCCamera::UVCShowCapPinPropertyPage() { return 1; }

int UVCCamera::Camera_Get_ResolutionNumber(int* count)
{
    g_UVCCam.Camera_Get_ResolutionNumber(count);
    return 0;
}

int UVCCamera::Camera_Get_ResolutionByIndex(int index, int* width, int* height)
{
    return g_UVCCam.Camera_Get_ResolutionByIndex(index, width, height);
}

int UVCCamera::Camera_Get_ResolutionIndex(int* index)
{
    g_UVCCam.Camera_Get_ResolutionIndex(index);
    return 0;
}

int UVCCamera::Camera_Set_ResolutionIndex(int index)
{
    return g_UVCCam.Camera_Set_ResolutionIndex(index);
}

int UVCCamera::Camera_Set_Resolution(int width, int height)
{
    return g_UVCCam.Camera_Set_Resolution(width, height);
}

int UVCCamera::UVCSetPreviewSize(int width, int height)
{
    return g_UVCCam.Camera_Set_Resolution(width, height);
}

int UVCCamera::Camera_Get_Resolution(int* width, int* height)
{
    return g_UVCCam.Camera_Get_Resolution(width, height);
}

int UVCCamera::UVCGetPreviewSize(int* width, int* height)
{
    return g_UVCCam.Camera_Get_Resolution(width, height);
}

float UVCCamera::Camera_Get_CaptureFrameRate()
{
    return g_UVCCam.GetCaptureRate();
}

float UVCCamera::Camera_Get_DisplayFrameRate()
{
    return g_UVCCam.GetDisplayRate();
}

int UVCCamera::UVCGetFrameRate(float*) { return 0; }
// Matches the 32-bit pixels described by the bitmap header that goes with each delivered frame.
int UVCCamera::Camera_GetBitCount() { return 32; }

int UVCCamera::Camera_Get_StillResolutionNumber(int*) { return 0; }
int UVCCamera::Camera_Get_StillResolutionByIndex(int, int*, int*) { return 0; }
int UVCCamera::Camera_Get_StillResolutionIndex(int*) { return 0; }
int UVCCamera::Camera_Set_StillResolutionIndex(int) { return 1; }
int UVCCamera::Gamera_Get_MediaTypes(_tag_CameraDataFormat*, int*) { return 0; }
int UVCCamera::Gamera_Get_MediaTypeIndex(int*) { return 0; }
int UVCCamera::Camera_Set_MediaTypeByIndex(int) { return 1; }
int UVCCamera::CameraCaptureToBuf(unsigned char*, int, int) { return 0; }
int UVCCamera::CameraDisplayRgb(unsigned char*) { return 0; }

int UVCCamera::Camera_Get_VideoPropertyRane(ZelCamVideoProperty property, long* min, long* max, long* def)
{
    return g_UVCCam.Camera_Get_VideoPropertyRane(property, min, max, def);
}

int UVCCamera::Camera_Get_VideoProperty(ZelCamVideoProperty property, long* value, bool* flag)
{
    return g_UVCCam.Camera_Get_VideoProperty(property, value, flag);
}

int UVCCamera::Camera_Get_VideoPropertyCurrent(ZelCamVideoProperty property, long* value)
{
    return g_UVCCam.Camera_Get_VideoPropertyCurrent(property, value);
}

int UVCCamera::Camera_Set_VideoProperty(ZelCamVideoProperty property, long value, bool flag)
{
    return g_UVCCam.Camera_Set_VideoProperty(property, value, flag);
}

// Looks up the model's row and the property's column, then sets the value found there. Contrast is
// column 1, so a camera with ids 0x0C45 and 0xE302 gets 32. An unlisted model or a property
// without a column returns 1 and sends nothing to the camera.
int UVCCamera::Camera_Set_VideoDefProperty(ZelCamVideoProperty property)
{
    const FactoryValues* entry = factoryValuesFor(g_UVCCam.currentModel().vid, g_UVCCam.currentModel().pid);
    const int column = factoryColumn(property);
    if (!entry || column < 0)
        return 1;
    return Camera_Set_VideoProperty(property, entry->values[column], true);
}

// Returns 1 when no recorder exists, that is before InitializeAPI or after UnInitializeAPI.
// StartRecordAtFixedRate and AddDataToRecord do the same.
int UVCCamera::StartRecord(char* path, int width, int height, float fps)
{
    return g_Record ? g_Record->StartRecord(path, width, height, fps) : 1;
}

// Differs from StartRecord only in asking the recorder for even frame timing.
int UVCCamera::StartRecordAtFixedRate(char* path, int width, int height, float fps)
{
    return g_Record ? g_Record->StartRecord(path, width, height, fps, Record::FrameTiming::Even) : 1;
}

int UVCCamera::AddDataToRecord(char* pixels, int width, int height)
{
    return g_Record ? g_Record->AddDataToRecord(pixels, width, height) : 1;
}

int UVCCamera::StopRecord()
{
    // Having no recorder counts as success here, because there is nothing to stop.
    return g_Record ? g_Record->StopRecord() : 0;
}

int UVCCamera::GetRecordStatus(UVCRecordStatus* status)
{
    if (!status || !g_Record)
        return 1;
    // The status is fetched once and the fields are filled from that copy, so they all come from
    // the same GetStatus call.
    const Record::Status current = g_Record->GetStatus();
    status->nRecording = current.recording ? 1 : 0;
    status->nWriteFailed = current.writeFailed ? 1 : 0;
    status->nFramesTaken = current.framesTaken;
    status->nFramesDropped = current.framesDropped;
    status->nDurationMs = current.durationMs;
    return 0;
}

// Translates the internal repair result into the public codes. A null path is reported as failed
// without touching any file.
int UVCCamera::RepairRecordFile(char* path)
{
    if (!path)
        return UVCRecordRepair_Failed;
    switch (RepairUnfinishedMovie(path)) {
    case MovieRepair::Repaired:
        return UVCRecordRepair_Repaired;
    case MovieRepair::NotNeeded:
        return UVCRecordRepair_NotNeeded;
    case MovieRepair::RemovedEmpty:
        return UVCRecordRepair_RemovedEmpty;
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumeration.
    case MovieRepair::Failed:
        break;
    }
    return UVCRecordRepair_Failed;
}
