/*
 * Merges the cameras of three backends into one list and routes each operation to the backend of
 * the camera opened last. A caller fills the list with GetDevList and hands one record to
 * SetDevInfo; Open then copies its type into m_nCurrentType, which the later calls test to choose
 * a backend. A record carries two positions: nIndex is its row in the merged list, nDevIndex its
 * row within its own backend, and Open passes down the second. Play, Stop and Close share
 * m_nStopped, so a repeated Play or Stop does not reach the backend again.
 */
#include "CameraHub.h"

#include "CameraIdentity.h"
#include "ZelCameraBackend.h"
#include "wifi/WifiCameraBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// UVCCam_Get_DevList is given no buffer size, so this is the number of records set aside for it,
// twice what the merged list holds.
constexpr int kUvcListRoom = 32;

CameraDeviceInfo blankRecord(int32_t type, int index, int devIndex)
{
    // The braces zero the whole record, so a port, serial number or id that a backend does not
    // fill reads as empty or 0. isSameCamera and cameraKeyPrefixFor test for exactly that.
    CameraDeviceInfo info{};
    info.nType = type;
    info.nIndex = index;
    info.nDevIndex = devIndex;
    return info;
}

// The array's size is deduced from the argument, so a longer source is cut to fit and the result
// is still terminated: szPort with its 32 bytes keeps at most 31 characters.
template <size_t size>
void copyName(char (&target)[size], const char* source)
{
    std::snprintf(target, sizeof target, "%s", source);
}

// Drops the fraction towards zero, so 2.9 becomes 2 and -2.9 becomes -2 when the WiFi backend's
// doubles turn into the facade's integers.
int64_t truncated(double value)
{
    return int64_t(std::trunc(value));
}

} // namespace

CameraHub::CameraHub()
    : m_pUvcCamera(std::make_unique<UVCCamera>()),
      m_pZelCamera(std::make_unique<ZelCameraBackend>()),
      m_pWifiCamera(std::make_unique<WifiCameraBackend>())
{
}

// Defined here, where ZelCameraBackend and WifiCameraBackend are complete types. The header only
// declares them, and unique_ptr needs the full type to delete its object.
CameraHub::~CameraHub() = default;

int CameraHub::InitApi()
{
    m_pUvcCamera->InitializeAPI();
    m_pZelCamera->InitApi();
    m_pWifiCamera->ClearState();
    return 0;
}

void CameraHub::setSettings(QSettings* settings)
{
    m_pWifiCamera->setSettings(settings);
}

int CameraHub::UnInitApi()
{
    m_pUvcCamera->UnInitializeAPI();
    m_pZelCamera->UnInitApi();
    // The counterpart of the StartMonitor call in SetEventCall, not of ClearState in InitApi.
    m_pWifiCamera->StopMonitor();
    return 0;
}

int CameraHub::GetDevList(CameraDeviceInfo* list, int* count)
{
    if (!list || !count)
        return 1;
    // The backends may report more cameras than the program's list holds: the first
    // kMaxCameraDevices in merged order are listed.
    int total = appendUvcDevices(list, kMaxCameraDevices);
    // Each backend writes behind the rows already filled. After 3 UVC cameras this call starts at
    // list + 3, has room for 13 and numbers its rows from 3.
    total += appendZelDevices(list + total, kMaxCameraDevices - total, total);
    total += appendWifiDevices(list + total, kMaxCameraDevices - total, total);
    // Names are compared over the merged list, so this has to wait until the three backends have
    // added their rows.
    nameCamerasApart(list, total);
    *count = total;
    return 0;
}

int CameraHub::appendUvcDevices(CameraDeviceInfo* list, int room)
{
    std::vector<_tag_UVCCameraInformation> cameras(kUvcListRoom);
    int found = 0;
    m_pUvcCamera->UVCCam_Get_DevList(cameras.data(), &found);
    // A negative count becomes 0 and a large one is cut to the tighter limit: 20 cameras found
    // with room for 16 gives 16 rows.
    const int listed = std::clamp(found, 0, std::min(room, kUvcListRoom));
    for (int i = 0; i < listed; ++i) {
        // The UVC cameras come first in the merged list, so here both positions are the same
        // number.
        list[i] = blankRecord(CAMERA_UVC, i, i);
        list[i].nVendorID = cameras[i].nVendorID;
        list[i].nProductID = cameras[i].nProductID;
        copyName(list[i].szName, withoutRepeatedName(cameras[i].szName).c_str());
        copyName(list[i].szPort, cameras[i].szPort);
        copyName(list[i].szSerial, cameras[i].szSerial);
    }
    return listed;
}

int CameraHub::appendZelDevices(CameraDeviceInfo* list, int room, int firstIndex)
{
    std::vector<ZelCameraDeviceRecord> records(ZELCAM_MAX_DEVICES);
    int found = 0;
    // A failed query counts as no cameras, whatever it left in found, and the rest of the list is
    // still built.
    if (m_pZelCamera->Get_DevList(records.data(), &found) != 0)
        found = 0;
    const int listed = std::clamp(found, 0, std::min(room, int(ZELCAM_MAX_DEVICES)));
    for (int i = 0; i < listed; ++i) {
        const ZelCameraDeviceRecord& record = records[i];
        CameraDeviceInfo& info = list[i];
        info = blankRecord(CAMERA_ZEL, firstIndex + i, i);
        info.nUsbInfo1 = record.nUsbInfo1;
        info.nUsbInfo2 = record.nUsbInfo2;
        info.nVendorID = record.nVendorID;
        info.nProductID = record.nProductID;
        // The extra zeroed byte ends the name even when the record's szName is filled to its last
        // byte.
        char name[sizeof record.szName + 1] = {};
        std::memcpy(name, record.szName, sizeof record.szName);
        // The suffix becomes part of the name that nameCamerasApart and isSameCamera later
        // compare.
        if (info.nUsbInfo1 == 1 && info.nUsbInfo2 == 1)
            std::snprintf(info.szName, sizeof info.szName, "%s(USB2.0 mode)", name);
        else
            copyName(info.szName, name);
    }
    return listed;
}

int CameraHub::appendWifiDevices(CameraDeviceInfo* list, int room, int firstIndex)
{
    int found = 0;
    m_pWifiCamera->GetDeviceList(&found);
    // std::clamp requires an upper bound not below the lower one. That holds because each earlier
    // step adds no more rows than it had room for, so room is 0 at the least.
    const int listed = std::clamp(found, 0, room);
    for (int i = 0; i < listed; ++i) {
        // A WiFi row keeps port, serial number and ids blank, so nameCamerasApart can only number
        // cameras of equal name.
        list[i] = blankRecord(CAMERA_WIFI, firstIndex + i, i);
        copyName(list[i].szName, m_pWifiCamera->GetDeviceName(i));
    }
    return listed;
}

// Only stores the record. Routing still follows the type opened before, until Open reads the new
// one.
int CameraHub::SetDevInfo(CameraDeviceInfo info)
{
    m_selectedDevice = info;
    return 0;
}

int CameraHub::GetDevInfo(CameraDeviceInfo* info)
{
    if (info)
        *info = m_selectedDevice;
    return 0;
}

int CameraHub::Open(UVCFrameCallback callback, void* context)
{
    // Fixes the backend that Close, Play, Stop and the property calls will use from here on.
    // m_nStopped is left as it is; Play is what clears it.
    m_nCurrentType = m_selectedDevice.nType;
    switch (m_nCurrentType) {
    case CAMERA_WIFI:
        m_pWifiCamera->Open(callback, context, m_selectedDevice.nDevIndex);
        break;
    case CAMERA_ZEL:
        m_pZelCamera->Init(m_selectedDevice.nDevIndex, callback, context);
        break;
    case CAMERA_UVC:
        m_pUvcCamera->UVCCamInit(m_selectedDevice.nDevIndex, callback, context);
        break;
    default:
        break;
    }
    return 0;
}

int CameraHub::Close()
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI:
        m_pWifiCamera->Close();
        break;
    case CAMERA_ZEL:
        m_pZelCamera->UnInit();
        break;
    case CAMERA_UVC:
        m_pUvcCamera->UVCCamUnit();
        break;
    default:
        break;
    }
    // Lets the next Play pass its guard. m_nCurrentType is kept, so calls after closing still
    // route to the same backend.
    m_nStopped = 1;
    return 0;
}

int CameraHub::Play()
{
    // The flag is 1 after construction, Stop and Close, and only then does Play reach a backend.
    // An unknown type leaves it at 1.
    if (m_nStopped != 1)
        return 0;
    switch (m_nCurrentType) {
    case CAMERA_WIFI:
        m_nStopped = 0;
        m_pWifiCamera->Play();
        break;
    case CAMERA_ZEL:
        m_nStopped = 0;
        m_pZelCamera->Play();
        break;
    case CAMERA_UVC:
        m_nStopped = 0;
        // Only this branch passes on the backend's answer, which is how
        // UVCPlay_HeldByAnotherProgram reaches the caller.
        return m_pUvcCamera->UVCCamPlay();
    default:
        break;
    }
    return 0;
}

int CameraHub::Stop()
{
    if (m_nStopped != 0)
        return 0;
    // Set before the backend is called, so isStopped already answers true while the camera is
    // still being stopped.
    m_nStopped = 1;
    switch (m_nCurrentType) {
    case CAMERA_WIFI:
        m_pWifiCamera->Stop();
        break;
    case CAMERA_ZEL:
        m_pZelCamera->Stop();
        break;
    case CAMERA_UVC:
        m_pUvcCamera->UVCCamStop();
        break;
    default:
        break;
    }
    return 0;
}

// Registers with the three backends at once, whichever camera is selected, because a change in the
// set of cameras can come from another backend than the current one. Parameter reports are asked
// of the WiFi backend alone.
int CameraHub::SetEventCall(CameraEventCallback eventCallback, CameraParamCallback paramCallback, void* context)
{
    m_pZelCamera->Set_EventCall(eventCallback, context);
    m_pUvcCamera->UVCCam_Set_DeviceEventCall(eventCallback, context);
    m_pWifiCamera->StartMonitor(eventCallback, paramCallback, context);
    return 0;
}

bool CameraHub::isResolutionReport(int code)
{
    return code == TAVRAWCAM_PARAM_RESOLUTION;
}

// The type of the open camera plays no part in recording. The caller hands over the pixels through
// AddDataToRecord, so the UVC object can write the movie of a WiFi or ZEL camera too.
int CameraHub::StartRecord(char* path, int width, int height, float fps)
{
    return m_pUvcCamera->StartRecord(path, width, height, fps);
}

int CameraHub::StartRecordAtFixedRate(char* path, int width, int height, float fps)
{
    return m_pUvcCamera->StartRecordAtFixedRate(path, width, height, fps);
}

int CameraHub::AddDataToRecord(char* pixels, int width, int height)
{
    return m_pUvcCamera->AddDataToRecord(pixels, width, height);
}

int CameraHub::StopRecord()
{
    return m_pUvcCamera->StopRecord();
}

int CameraHub::GetRecordStatus(UVCRecordStatus* status)
{
    return m_pUvcCamera->GetRecordStatus(status);
}

int CameraHub::RepairRecordFile(char* path)
{
    return m_pUvcCamera->RepairRecordFile(path);
}

// ---- properties -------------------------------------------------------------------

int CameraHub::GetPropertyRange(ZelCamVideoProperty property, int64_t* min, int64_t* max, int64_t* current)
{
    // The three outputs are inputs as well: the WiFi and UVC branches start from the caller's
    // values, so the backend never gets uninitialised variables.
    if (!min || !max || !current)
        return 1;
    if (m_nCurrentType == CAMERA_WIFI) {
        double lo = double(*min), hi = double(*max), second = double(*current);
        const int status = m_pWifiCamera->GetParameterRange(property, &lo, &hi, &second);
        *min = truncated(lo);
        *max = truncated(hi);
        *current = truncated(second);
        return status;
    }
    if (m_nCurrentType == CAMERA_UVC) {
        long lo = long(*min), hi = long(*max), def = long(*current);
        const int status = m_pUvcCamera->Camera_Get_VideoPropertyRane(property, &lo, &hi, &def);
        *min = lo;
        *max = hi;
        *current = def;
        return status;
    }
    // What is left is a ZEL camera or a type with no backend, and the latter ends here with 1.
    if (!zelCameraOpen())
        return 1;
    int64_t lo = 0, hi = 0, value = 0;
    // Both queries must succeed before anything is written, so on failure the caller's three
    // values stay as they were.
    if (zelPropertyRange(property, &lo, &hi) != 0 || zelGetProperty(property, &value) != 0)
        return 1;
    *min = lo;
    *max = hi;
    *current = value;
    return 0;
}

int CameraHub::GetProperty(ZelCamVideoProperty property, int64_t* value, bool* flag)
{
    if (!value)
        return 1;
    if (m_nCurrentType == CAMERA_WIFI) {
        double current = double(*value);
        const int status = m_pWifiCamera->GetParameter(property, &current, flag);
        *value = truncated(current);
        return status;
    }
    if (m_nCurrentType == CAMERA_UVC) {
        // The camera's own value where it can be read, so settings and panels follow
        // what the camera holds; the model default otherwise.
        long current = long(*value);
        // Any status but 0 selects the fallback. Only the fallback is handed flag, so after a
        // successful direct read *flag is still what the caller put there; the ZEL path does not
        // touch it either.
        int status = m_pUvcCamera->Camera_Get_VideoPropertyCurrent(property, &current);
        if (status != 0)
            status = m_pUvcCamera->Camera_Get_VideoProperty(property, &current, flag);
        *value = current;
        return status;
    }
    if (!zelCameraOpen())
        return 1;
    return zelGetProperty(property, value);
}

// SaveCameraParameters stores what this returns. A failed read must therefore come back empty and
// not as 0, or it would overwrite a good stored setting.
std::optional<int64_t> CameraHub::HeldValue(ZelCamVideoProperty property)
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI:
        // The condition tests whether a value is present, not whether it is nonzero, so a held 0.0
        // is returned as 0.
        if (const std::optional<double> value = m_pWifiCamera->CurrentValue(property))
            return truncated(*value);
        return std::nullopt;
    case CAMERA_UVC: {
        long current = 0;
        if (m_pUvcCamera->Camera_Get_VideoPropertyCurrent(property, &current) != 0)
            return std::nullopt;
        return current;
    }
    case CAMERA_ZEL: {
        int64_t value = 0;
        if (zelGetProperty(property, &value) != 0)
            return std::nullopt;
        return value;
    }
    default:
        return std::nullopt;
    }
}

int CameraHub::SetProperty(ZelCamVideoProperty property, int64_t value, bool flag)
{
    // The WiFi backend takes the flag before the value, the UVC backend after it. Since bool and
    // double convert implicitly, a swap can pass the compiler unnoticed.
    if (m_nCurrentType == CAMERA_WIFI)
        return m_pWifiCamera->SetParameter(property, flag, double(value));
    if (m_nCurrentType == CAMERA_UVC)
        return m_pUvcCamera->Camera_Set_VideoProperty(property, long(value), flag);
    if (!zelCameraOpen())
        return 1;
    return zelSetProperty(property, value, flag);
}

// Judges by type alone. It is also true before the first Open, because m_nCurrentType starts as
// CAMERA_ZEL, and after Close, which keeps the type.
bool CameraHub::zelCameraOpen() const
{
    return m_nCurrentType == CAMERA_ZEL;
}

ZelCameraHandle CameraHub::demoCamera() const
{
    // The type comes from the last Open and the vendor id from the selected record; both must
    // match before the handle is given out.
    const bool demo = zelCameraOpen() && m_selectedDevice.nVendorID == ZELCAM_DEMO_VENDOR_ID;
    return demo ? m_pZelCamera->handle() : nullptr;
}

// Most bounds are constants of the program; only gain and exposure time are asked of the camera.
// Where a query fails, *min and *max keep their old values and the SDK's status is returned.
int CameraHub::zelPropertyRange(ZelCamVideoProperty property, int64_t* min, int64_t* max)
{
    // Returns 0 so that a case can set both bounds and report success in one statement. The two
    // cases that query the camera ignore that 0 and return the SDK's status.
    auto fixed = [&](int64_t lo, int64_t hi) {
        *min = lo;
        *max = hi;
        return 0;
    };
    ZelCameraHandle camera = m_pZelCamera->handle();
    switch (property) {
    case VideoProperty_Brightness: return fixed(-100, 100);
    case VideoProperty_Contrast: return fixed(0, 256);
    case VideoProperty_Hue: return fixed(-180, 180);
    case VideoProperty_Saturation: return fixed(0, 200);
    case VideoProperty_Sharpness: return fixed(30, 100);
    case VideoProperty_Gamma: return fixed(1, 255);
    case VideoProperty_RedGain:
    case VideoProperty_GreenGain:
    case VideoProperty_BlueGain: return fixed(10, 400);
    case VideoProperty_ExposureTarget: return fixed(1, 255);
    case VideoProperty_ColorTemperature: return fixed(1500, 15000);
    case VideoProperty_WhiteBalanceAuto:
    case VideoProperty_Monochrome:
    case VideoProperty_PowerFrequency:
    case VideoProperty_HorizontalFlip:
    case VideoProperty_VerticalFlip:
    case VideoProperty_AutoExposure: return fixed(0, 1);
    case VideoProperty_Gain: {
        int lo = 0, hi = 0;
        const int status = ZelCamera_Get_AnalogGainRange(camera, &lo, &hi);
        if (status == 0)
            fixed(lo, hi);
        return status;
    }
    case VideoProperty_ExposureTime: {
        int64_t lo = 0, hi = 0;
        const int status = ZelCamera_Get_ExpoTimeRange(camera, &lo, &hi);
        if (status == 0)
            fixed(lo, hi);
        return status;
    }
    default:
        return 1;
    }
}

// Most readings gather in current and reach *value at the end, and only when status is 0, so a
// failed read leaves the caller's value alone. A property without a case returns 1 before that.
int CameraHub::zelGetProperty(ZelCamVideoProperty property, int64_t* value)
{
    ZelCameraHandle camera = m_pZelCamera->handle();
    int current = 0;
    int status = 1;
    switch (property) {
    case VideoProperty_Brightness: status = ZelCamera_Get_Brightness(camera, &current); break;
    case VideoProperty_Contrast: status = ZelCamera_Get_Contrast(camera, &current); break;
    case VideoProperty_Hue: status = ZelCamera_Get_Hue(camera, &current); break;
    case VideoProperty_Saturation: status = ZelCamera_Get_Saturation(camera, &current); break;
    case VideoProperty_Gamma: status = ZelCamera_Get_Gamma(camera, &current); break;
    case VideoProperty_Gain: status = ZelCamera_Get_AnalogGain(camera, &current); break;
    case VideoProperty_ColorTemperature: status = ZelCamera_Get_ColorTemperature(camera, &current); break;
    case VideoProperty_Monochrome: status = ZelCamera_Get_Monochrome(camera, &current); break;
    case VideoProperty_PowerFrequency: status = ZelCamera_Get_PowerFrequency(camera, &current); break;
    case VideoProperty_HorizontalFlip: status = ZelCamera_Get_HFlip(camera, &current); break;
    case VideoProperty_VerticalFlip: status = ZelCamera_Get_VFlip(camera, &current); break;
    case VideoProperty_AutoExposure: status = ZelCamera_Get_AeState(camera, &current); break;
    case VideoProperty_WhiteBalanceAuto: status = 0; break; // a one-shot balance has no lasting state
    case VideoProperty_Sharpness: {
        int enable = 0;
        // The SDK reports an on/off state along with the strength; only the strength is passed on.
        status = ZelCamera_Get_Sharpen(camera, &enable, &current);
        break;
    }
    case VideoProperty_RedGain:
    case VideoProperty_GreenGain:
    case VideoProperty_BlueGain: {
        int gains[3] = {};
        status = ZelCamera_Get_Gain(camera, &gains[0], &gains[1], &gains[2]);
        // Relies on the enum giving red, green and blue consecutive values in this order: green
        // minus red is 1 and picks gains[1].
        current = gains[property - VideoProperty_RedGain];
        break;
    }
    case VideoProperty_ExposureTarget: {
        unsigned char target = 0;
        status = ZelCamera_Get_AeTarget(camera, &target);
        current = target;
        break;
    }
    case VideoProperty_ExposureTime: {
        // Exposure time is 64 bits wide and could exceed the int in current, whose limit of
        // 2147483647 microseconds is about 35.8 minutes. This case therefore writes *value itself
        // and returns early.
        int64_t microseconds = 0;
        status = ZelCamera_Get_ExpoTime(camera, &microseconds);
        if (status == 0)
            *value = microseconds;
        return status;
    }
    default:
        return 1;
    }
    if (status == 0)
        *value = current;
    return status;
}

int CameraHub::zelSetProperty(ZelCamVideoProperty property, int64_t value, bool flag)
{
    ZelCameraHandle camera = m_pZelCamera->handle();
    // The SDK setters below take this narrowed copy, except the one for exposure time, which gets
    // the full 64-bit value.
    const int v = int(value);
    switch (property) {
    case VideoProperty_Brightness: return ZelCamera_Set_Brightness(camera, v);
    case VideoProperty_Contrast: return ZelCamera_Set_Contrast(camera, v);
    case VideoProperty_Hue: return ZelCamera_Set_Hue(camera, v);
    case VideoProperty_Saturation: return ZelCamera_Set_Saturation(camera, v);
    // The only ZEL control that uses flag: it switches sharpening on or off while v sets the
    // strength.
    case VideoProperty_Sharpness: return ZelCamera_Set_Sharpen(camera, flag ? 1 : 0, v);
    case VideoProperty_Gamma: return ZelCamera_Set_Gamma(camera, v);
    // Both properties trigger the same one-shot balance, which is why zelGetProperty has no state
    // to report for the automatic one.
    case VideoProperty_WhiteBalanceAuto:
    case VideoProperty_OnePushWhiteBalance: return ZelCamera_Set_OnceWB(camera, v);
    case VideoProperty_Gain: return ZelCamera_Set_AnalogGain(camera, v);
    // The target is one byte wide, as the unsigned char in zelGetProperty shows. The mask leaves 1
    // to 255 unchanged, while 256 would become 0.
    case VideoProperty_ExposureTarget: return ZelCamera_Set_AeTarget(camera, v & 0xFF, 15);
    case VideoProperty_ExposureTime: return ZelCamera_Set_ExpoTime(camera, value);
    case VideoProperty_ColorTemperature: return ZelCamera_Set_ColorTemperature(camera, v);
    case VideoProperty_Monochrome: return ZelCamera_Set_Monochrome(camera, v);
    case VideoProperty_PowerFrequency: return ZelCamera_Set_PowerFrequency(camera, v);
    case VideoProperty_HorizontalFlip: return ZelCamera_Set_HFlip(camera, v);
    case VideoProperty_VerticalFlip: return ZelCamera_Set_VFlip(camera, v);
    case VideoProperty_AutoExposure: return ZelCamera_Set_AeState(camera, v);
    case VideoProperty_RedGain:
    case VideoProperty_GreenGain:
    case VideoProperty_BlueGain: {
        // The SDK only writes the three gains together.
        int gains[3] = {};
        // Read first so that the two other gains keep their values: setting green to 150 on a
        // camera holding 100, 120, 130 writes 100, 150, 130.
        ZelCamera_Get_Gain(camera, &gains[0], &gains[1], &gains[2]);
        gains[property - VideoProperty_RedGain] = v;
        return ZelCamera_Set_Gain(camera, gains[0], gains[1], gains[2]);
    }
    default:
        return 1;
    }
}

// ---- resolutions, frame speed and rates ----------------------------------------------

int CameraHub::GetResolutionIndex(int* index)
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->GetResolutionIndex(index);
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_ResolutionIndex(index);
    case CAMERA_ZEL: return ZelCamera_Get_ResolutionIndex(m_pZelCamera->handle(), index);
    default: return 1;
    }
}

int CameraHub::SetResolutionIndex(int index)
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->SetResolutionIndex(index);
    case CAMERA_UVC: return m_pUvcCamera->Camera_Set_ResolutionIndex(index);
    case CAMERA_ZEL: return ZelCamera_Set_ResolutionIndex(m_pZelCamera->handle(), index);
    default: return 1;
    }
}

// A UVC camera has one index for live picture and still, so it answers as GetResolutionIndex does.
// WiFi cameras have no case here and return 1.
int CameraHub::GetStillResolutionIndex(int* index)
{
    switch (m_nCurrentType) {
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_ResolutionIndex(index);
    case CAMERA_ZEL: return ZelCamera_Get_StillResolutionIndex(m_pZelCamera->handle(), index);
    default: return 1;
    }
}

int CameraHub::GetResolutionCount(int* count)
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->GetResolutionCount(count);
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_ResolutionNumber(count);
    // The ZEL count needs a correction, so this case leaves the switch and goes on below.
    case CAMERA_ZEL: break;
    default: return 1;
    }
    if (!count)
        return 1;
    ZelCameraHandle camera = m_pZelCamera->handle();
    int number = 0;
    const int status = ZelCamera_Get_ResolutionNumber(camera, &number);
    int roi = 0;
    // With 5 entries and a region of interest the caller gets 4 and so uses indices 0 to 3. A lone
    // entry is kept, so the correction never brings the count to 0.
    ZelCamera_IsSupportROI(camera, &roi);
    // The last entry of a camera with a region of interest is that region, not a picture size to offer.
    *count = (roi != 0 && number >= 2) ? number - 1 : number;
    return status;
}

int CameraHub::GetResolutionByIndex(int index, int* width, int* height)
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->GetResolutionByIndex(index, width, height);
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_ResolutionByIndex(index, width, height);
    case CAMERA_ZEL: return ZelCamera_Get_ResolutionByIndex(m_pZelCamera->handle(), index, width, height);
    default: return 1;
    }
}

int CameraHub::SetFrameSpeed(int level)
{
    if (m_nCurrentType != CAMERA_ZEL)
        return 1;
    // Callers count levels from 0, the SDK from 1: level 0 is sent as 1, and GetFrameSpeed turns 1
    // back into 0.
    return ZelCamera_Set_FrameSpeed(m_pZelCamera->handle(), level + 1);
}

int CameraHub::GetFrameSpeed(int* level)
{
    // The 1 returned for other types keeps SaveCameraParameters from storing a frame speed for
    // WiFi cameras, whose parameter table lists one.
    if (m_nCurrentType != CAMERA_ZEL || !level)
        return 1;
    int sdkLevel = 0;
    const int status = ZelCamera_Get_FrameSpeed(m_pZelCamera->handle(), &sdkLevel);
    if (status == 0)
        *level = sdkLevel - 1;
    return status;
}

float CameraHub::GetCaptureFrameRate()
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->GetFrameRate();
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_CaptureFrameRate();
    case CAMERA_ZEL: return ZelCamera_Get_CaptureFrameRate(m_pZelCamera->handle());
    default: return -1.0f;
    }
}

// The WiFi backend has a single rate, so capture and display rate agree for it. As in
// GetCaptureFrameRate, -1 stands for a type without a backend.
float CameraHub::GetDisplayFrameRate()
{
    switch (m_nCurrentType) {
    case CAMERA_WIFI: return m_pWifiCamera->GetFrameRate();
    case CAMERA_UVC: return m_pUvcCamera->Camera_Get_DisplayFrameRate();
    case CAMERA_ZEL: return ZelCamera_Get_DisplayFrameRate(m_pZelCamera->handle());
    default: return -1.0f;
    }
}

int CameraHub::SetWhiteBalanceCallback(CameraWhiteBalanceCallback callback, void* user)
{
    // Other types answer 0 with nothing registered, so a caller can make this call without
    // checking the type first.
    if (m_nCurrentType != CAMERA_ZEL)
        return 0;
    return ZelCamera_Set_WhiteBlanceCallback(m_pZelCamera->handle(), callback, user);
}

int CameraHub::SupportsAutoGain()
{
    // UVC and WiFi cameras are answered without a query; only the ZEL SDK is asked about the
    // actual camera.
    if (m_nCurrentType == CAMERA_UVC || m_nCurrentType == CAMERA_WIFI)
        return 1;
    return ZelCamera_Get_SupportAutoGain(m_pZelCamera->handle());
}

int CameraHub::GetUsbSpeedType()
{
    if (m_nCurrentType == CAMERA_ZEL)
        return ZelCamera_Get_UsbSpeedType(m_pZelCamera->handle());
    return 1;
}
