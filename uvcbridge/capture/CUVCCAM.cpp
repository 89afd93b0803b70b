/*
 * Lists cameras, opens one and hands its frames to the client's callback, while property requests
 * go through a separate USB control handle. CamInit chooses the camera, its sizes, the callback
 * and the control handle; startCaptureDevice sizes the frame buffer from those sizes, so CamInit
 * has to come first. The session's thread enters through the delegate into frameDestination,
 * deliverFrame and captureEnded, and the atomic m_bCapturing tells it whether frames are still
 * wanted.
 */
#include "CUVCCAM.h"

#include "FormatChoice.h"
#include "Log.h"
#include "usb/ControlChannel.h"
#include "usb/CurrentValue.h"
#include "Utf8.h"

#include <cstring>
#include <string>

namespace uvcbridge {
namespace {

const char kAccessDeniedText[] =
    "uvcbridge: camera access has been denied. Either add your user to the 'video' group "
    "('sudo usermod -aG video $USER', then log in again), either give your user read and write "
    "permission on the camera's /dev/video node.";
const char kOpenFailedText[] = "uvcbridge: error opening the camera's video device";

// The cast turns a negative index into a huge value, so one comparison checks both ends: with
// length 3, index 2 passes, while 3 and -1 (4294967295) fail.
bool validPosition(int index, size_t length)
{
    return static_cast<unsigned>(index) < length;
}

BITMAPINFOHEADER bitmapHeader(int width, int height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = 0;
    // Four bytes per pixel and no row padding: 640x480 gives 1228800.
    header.biSizeImage = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
    return header;
}

bool isUnitControl(ZelCamVideoProperty property)
{
    switch (property) {
    case VideoProperty_Brightness: case VideoProperty_Contrast: case VideoProperty_Hue:
    case VideoProperty_Saturation: case VideoProperty_Sharpness: case VideoProperty_Gamma:
    case VideoProperty_Gain: case VideoProperty_ColorTemperature: case VideoProperty_PowerFrequency:
        return true;
    default:
        return false;
    }
}

bool isSwitch(ZelCamVideoProperty property)
{
    return property == VideoProperty_WhiteBalanceAuto || property == VideoProperty_AutoExposure;
}

}  // namespace

CUVCCAM::CUVCCAM(int count) : m_nDeviceCount(count) {}

CUVCCAM::~CUVCCAM()
{
    // Ends the capture thread while the members its deliveries use still exist.
    stopCaptureDevice();
}

void CUVCCAM::setPlatform(std::unique_ptr<CapturePlatform> platform)
{
    if (m_bCapturing)
        return;
    // The watcher refers to the old platform, so it must end before that platform is replaced. The
    // event callback has to be set again afterwards.
    m_pDeviceWatcher.reset();
    m_platform = std::move(platform);
}

void CUVCCAM::setDeviceEventCallback(UVCDeviceEventCallback callback, void* context)
{
    // The old watcher must end before the new one starts. The synthetic platform keeps a single
    // change handler, and a watch that ends late would clear its successor's.
    m_pDeviceWatcher.reset();
    if (callback)
        m_pDeviceWatcher = std::make_unique<DeviceWatcher>(platform(), callback, context);
}

CapturePlatform& CUVCCAM::platform()
{
    // Chosen on first use, so the environment is read when the program runs, not when it loads.
    if (!m_platform)
        m_platform = makeDefaultCapturePlatform();
    return *m_platform;
}

bool CUVCCAM::hasNoCamera() const
{
    // A negative count is tested first, because the cast to size_t would make it a huge length
    // that accepts indexes.
    return m_nDeviceCount < 0 || !validPosition(m_nCameraIndex, static_cast<size_t>(m_nDeviceCount));
}

// Fills m_devices and m_vidPids in step, so one index addresses both. Devices without a readable
// model identity are skipped and take no index. A camera's index can change between scans, and
// m_nDeviceCount is left for the callers to update.
int CUVCCAM::GetUVCDeviceNumbers()
{
    m_devices.clear();
    m_vidPids.clear();
    for (CaptureDevice& device : platform().devices()) {
        if (static_cast<int>(m_devices.size()) >= m_nVidPidCount)
            break;
        // Every UVC camera is listed; the table's models keep their own entry.
        S_ViD_Pid model;
        if (videoModelOf(device.modelId, &model)) {
            m_devices.push_back(std::move(device));
            m_vidPids.push_back(model);
        }
    }
    return static_cast<int>(m_devices.size());
}

int CUVCCAM::GetUVCDeviceList(_tag_UVCCameraInformation* list, int* count)
{
    // The incoming *count is not read as a capacity, so the list needs room for every camera
    // found, up to m_nVidPidCount.
    const int found = GetUVCDeviceNumbers();
    if (count)
        *count = list ? found : 0;
    if (!list)
        return 1;
    for (int i = 0; i < found; ++i) {
        list[i].nIndex = i;
        list[i].nVendorID = static_cast<int32_t>(m_vidPids[i].vid);
        list[i].nProductID = static_cast<int32_t>(m_vidPids[i].pid);
        copyUtf8Truncated(list[i].szName, sizeof list[i].szName, m_devices[i].name);
        copyUtf8Truncated(list[i].szPort, sizeof list[i].szPort, m_devices[i].busPath);
        copyUtf8Truncated(list[i].szSerial, sizeof list[i].szSerial, m_devices[i].serial);
    }
    return 0;
}

int CUVCCAM::CamInit(UVCFrameCallback callback, void* context, int index)
{
    m_nDeviceCount = GetUVCDeviceNumbers();
    if (!validPosition(index, m_devices.size())) {
        // Nothing is selected; property requests now report that no camera is there.
        m_nCameraIndex = index;
        return 1;
    }
    m_pCallback = callback;
    m_pUser = context;
    m_nCameraIndex = index;
    m_nResolutionIndex = -1;
    // Releases the previous camera's control handle before m_pControl is overwritten below, which
    // would lose it.
    CamUnInit();
    m_vidPid = m_vidPids[index];
    m_pDevice = std::make_unique<CaptureDevice>(m_devices[index]);
    m_pControl = openControlChannel({static_cast<int>(m_vidPid.vid), static_cast<int>(m_vidPid.pid),
                                     m_pDevice->busPath, m_pDevice->location});
    // The first entry becomes the starting size, not the largest. The synthetic default camera's
    // four formats shrink to three sizes here, and capture starts at 1280x720.
    m_formats = bestFormatPerSize(m_pDevice->formats);
    m_nWidth = 0;
    m_nHeight = 0;
    if (!m_formats.empty()) {
        m_nResolutionIndex = 0;
        m_nWidth = m_formats[0].width;
        m_nHeight = m_formats[0].height;
    }
    return 0;
}

int CUVCCAM::CamUnInit()
{
    if (m_pControl) {
        ZelUVCCameraControl_UnInit(m_pControl);
        m_pControl = nullptr;
    }
    return 0;
}

int CUVCCAM::startCaptureDevice(int index)
{
    m_nDeviceCount = GetUVCDeviceNumbers();
    if (!validPosition(index, m_devices.size()))
        return 1;
    // The old session's thread may still use the delegate and the buffer, so it has to end before
    // they are replaced.
    stopCaptureDevice();
    m_bHeldByAnotherProgram = false;
    m_pDevice = std::make_unique<CaptureDevice>(m_devices[index]);
    m_pDelegate = std::make_unique<CaptureDelegate>();
    m_pDelegate->setCtx(this);
    OpenResult opened = platform().openSession(*m_pDevice, m_pDelegate.get());
    if (opened.status == OpenStatus::AccessDenied) {
        logMessage(kAccessDeniedText);
        m_pDelegate.reset();
        return 0;
    }
    if (opened.status != OpenStatus::Opened) {
        logMessage(kOpenFailedText + (opened.errorDescription.empty() ? "" : ": " + opened.errorDescription));
        m_pDelegate.reset();
        return 0;
    }
    int maxWidth = 0;
    int maxHeight = 0;
    // The sizes are those CamInit stored, so index should name the camera that was given to
    // CamInit.
    GetMaxSize(&maxWidth, &maxHeight);
    logInfo("uvcbridge: \"" + m_pDevice->name + "\" starts at " + std::to_string(m_nWidth) + "x" +
            std::to_string(m_nHeight) + ", largest size " + std::to_string(maxWidth) + "x" +
            std::to_string(maxHeight));
    // Room for the largest size lets the resolution change during capture without a new buffer:
    // 1920x1080 needs 8294400 bytes.
    m_nFrameBufferSize = static_cast<size_t>(maxWidth) * maxHeight * 4;
    m_pFrameBuffer = std::make_unique<uint8_t[]>(m_nFrameBufferSize);
    m_pSession = std::move(opened.session);
    // A copy of its own, because CamInit may replace m_pDevice while the capture thread still
    // needs the name.
    m_captureName = m_pDevice->name;
    framerate_start(&m_captureRateInfo);
    framerate_start(&m_displayRateInfo);
    // Set before the next call, which reaches the session only while capturing, and before the
    // first frame, which deliverFrame would otherwise drop.
    m_bCapturing = 1;
    Camera_Set_Resolution(m_nWidth, m_nHeight);
    if (!m_pSession->startRunning()) {
        // The reasons are fetched before stopCaptureDevice destroys the session that holds them.
        const std::string why = m_pSession->startFailure();
        m_bHeldByAnotherProgram = m_pSession->heldByAnotherProgram();
        logMessage("uvcbridge: \"" + m_captureName + "\" cannot stream" + (why.empty() ? "" : ": " + why));
        stopCaptureDevice();
        return 0;
    }
    return 1;
}

// Clearing the flag first drops frames still on their way and keeps captureEnded silent. The
// session is tested instead of the flag, so a capture that ended by itself is still released. Do
// not call this from the frame callback: it would wait for its own delivery to finish.
void CUVCCAM::stopCaptureDevice()
{
    m_bCapturing = 0;
    if (!m_pSession)
        return;
    // Joins the capture thread, so no delivery is using the frame buffer afterwards.
    m_pSession->stopRunning();
    // The session was given a plain pointer to the delegate, so it goes first.
    m_pSession.reset();
    m_pDelegate.reset();
    m_pFrameBuffer.reset();
    m_nFrameBufferSize = 0;
}

void CUVCCAM::GetMaxSize(int* width, int* height) const
{
    int bestWidth = 0;
    int bestHeight = 0;
    long long bestArea = 0;
    for (const FrameFormat& format : m_formats) {
        const long long area = static_cast<long long>(format.width) * format.height;
        // Compares areas, and the strict test keeps the earlier of two equal ones. Without formats
        // the result stays 0x0.
        if (area > bestArea) {
            bestArea = area;
            bestWidth = format.width;
            bestHeight = format.height;
        }
    }
    *width = bestWidth;
    *height = bestHeight;
}

void CUVCCAM::setDefaultSize(int, int)
{
    // Both arguments are ignored; the first listed size is selected.
    Camera_Set_ResolutionIndex(0);
}

int CUVCCAM::Camera_Set_ResolutionIndex(int index)
{
    if (!validPosition(index, m_formats.size()))
        return 1;
    m_nResolutionIndex = index;
    m_nWidth = m_formats[index].width;
    m_nHeight = m_formats[index].height;
    // While idle the choice is only stored, and startCaptureDevice applies it later.
    if (m_bCapturing)
        applyVideoSettings();
    return 0;
}

void CUVCCAM::applyVideoSettings()
{
    VideoSettings settings;
    settings.pixelFormat = m_nPixelFormat;
    // With no known size both fields stay 0, which leaves the frame size to the session.
    if (m_nWidth > 0 && m_nHeight > 0) {
        settings.width = m_nWidth;
        settings.height = m_nHeight;
    }
    m_videoSettings = settings;
    if (m_pSession)
        m_pSession->setVideoSettings(settings);
}

int CUVCCAM::Camera_Get_ResolutionIndex(int* index) const
{
    if (!index)
        return 1;
    *index = m_nResolutionIndex;
    return 0;
}

int CUVCCAM::Camera_Set_Resolution(int width, int height)
{
    if (m_formats.empty() || !validPosition(m_nResolutionIndex, m_formats.size()))
        return 1;
    // Only an exact match counts; any other size returns 1 and keeps the current choice.
    for (size_t position = 0; position < m_formats.size(); ++position) {
        if (m_formats[position].width == width && m_formats[position].height == height)
            return Camera_Set_ResolutionIndex(static_cast<int>(position));
    }
    return 1;
}

int CUVCCAM::Camera_Get_Resolution(int* width, int* height) const
{
    if (!width || !height || !validPosition(m_nResolutionIndex, m_formats.size()))
        return 1;
    *width = m_formats[m_nResolutionIndex].width;
    *height = m_formats[m_nResolutionIndex].height;
    return 0;
}

int CUVCCAM::Camera_Get_ResolutionNumber(int* count) const
{
    if (!count)
        return 1;
    *count = static_cast<int>(m_formats.size());
    return 0;
}

int CUVCCAM::Camera_Get_ResolutionByIndex(int index, int* width, int* height) const
{
    if (!width || !height || !validPosition(index, m_formats.size()))
        return 1;
    *width = m_formats[index].width;
    *height = m_formats[index].height;
    return 0;
}

int CUVCCAM::CountCamFrame()
{
    // framerate_count needs plain floats, so the atomics, which other threads may read, are copied
    // out and back. Both counters advance together, once for each call.
    float capture = m_fCaptureRate;
    float display = m_fDisplayRate;
    framerate_count(&m_captureRateInfo, &capture);
    framerate_count(&m_displayRateInfo, &display);
    m_fCaptureRate = capture;
    m_fDisplayRate = display;
    return 1;
}

void CUVCCAM::deliverFrame(const VideoFrame& frame)
{
    if (!m_bCapturing)
        return;
    CountCamFrame();
    BITMAPINFOHEADER header = bitmapHeader(frame.width, frame.height);
    const size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    const size_t frameBytes = rowBytes * static_cast<size_t>(frame.height);
    // An oversized frame is dropped whole, not cropped. It has already been counted in the frame
    // rates.
    if (!m_pCallback || !m_pFrameBuffer || frame.width <= 0 || frame.height <= 0 || frameBytes > m_nFrameBufferSize)
        return;
    // A session that wrote into frameDestination's buffer needs no copy. Otherwise rows are copied
    // one by one to remove padding: at width 640, 2560 bytes are kept of each row, whatever
    // bytesPerRow is.
    const bool alreadyThere = frame.pixels == m_pFrameBuffer.get() && frame.bytesPerRow == static_cast<int>(rowBytes);
    for (int row = 0; row < frame.height && !alreadyThere; ++row)
        std::memcpy(m_pFrameBuffer.get() + row * rowBytes, frame.pixels + static_cast<size_t>(row) * frame.bytesPerRow,
                    rowBytes);
    // Runs on the capture thread. The header lives on this stack and the next frame reuses the
    // buffer, so the callback must copy whatever it keeps.
    m_pCallback(m_nCameraIndex, m_pFrameBuffer.get(), &header, m_pUser);
}

// The frame buffer itself, so a decoded frame needs no further copy.
uint8_t* CUVCCAM::frameDestination(size_t bytes)
{
    // On null the session uses its own buffer, and deliverFrame copies from there.
    return m_bCapturing && m_pFrameBuffer && bytes <= m_nFrameBufferSize ? m_pFrameBuffer.get() : nullptr;
}

void CUVCCAM::captureEnded(const std::string& reason)
{
    // One line per capture: later frames cannot arrive, so this runs once.
    if (m_bCapturing.exchange(0))
        logMessage("uvcbridge: capture from \"" + m_captureName + "\" ended: " + reason);
}

int CUVCCAM::Camera_Get_VideoPropertyRane(ZelCamVideoProperty property, long* min, long* max, long* def)
{
    if (hasNoCamera() || !min || !max || !def)
        return 1;
    if (isUnitControl(property))
        return rangeOfUnitControl(property, min, max, def);
    if (isSwitch(property))
        return rangeOfSwitch(property, min, max, def);
    if (property == VideoProperty_ExposureTime)
        return rangeOfExposureTime(min, max, def);
    // Other properties succeed with the outputs untouched, which Camera_Get_VideoProperty relies
    // on.
    return 0;
}

int CUVCCAM::rangeOfUnitControl(ZelCamVideoProperty property, long* min, long* max, long* def)
{
    if (!m_pControl) {
        *min = *max = *def = 0;
        return 0;
    }
    short low = 0;
    short high = 0;
    short unused = 0;
    // The default has a call of its own, made only when the range was read; otherwise it is
    // reported as 0.
    const int status = ZelUVCCameraGet_VideoPropertyRane(m_pControl, property, &low, &high, &unused);
    *min = low;
    *max = high;
    *def = status == 0 ? ZelUVCCameraGet_VideoPropertyDef(m_pControl, property) : 0;
    return status;
}

int CUVCCAM::rangeOfSwitch(ZelCamVideoProperty property, long* min, long* max, long* def)
{
    *min = 0;
    *max = 1;
    if (!m_pControl) {
        *def = 0;
        return 0;
    }
    // The camera is still asked, as the control path expects, but a switch is always 0 or 1.
    // Many cameras give no range for a switch they have; then its state tells that it is there.
    short low = 0;
    short high = 0;
    short unused = 0;
    const int ranged = ZelUVCCameraGet_VideoPropertyRane(m_pControl, property, &low, &high, &unused);
    *def = static_cast<int8_t>(ZelUVCCameraGet_VideoPropertyDef(m_pControl, property));
    long current = 0;
    // The current value is read only if the range query failed; either one succeeding yields 0.
    return ranged == 0 || readCurrentValue(m_pControl, property, &current) ? 0 : 1;
}

int CUVCCAM::rangeOfExposureTime(long* min, long* max, long* def)
{
    // Exposure time has its own call with int limits, as short would end at 32767. Without a
    // control channel all three are 0.
    int low = 0;
    int high = 0;
    int standard = 0;
    const int status = m_pControl ? ZelUVCCameraGet_VideoPropertyExposureTimeRane(
                                        m_pControl, VideoProperty_ExposureTime, &low, &high, &standard)
                                  : 0;
    *min = low;
    *max = high;
    *def = standard;
    return status;
}

int CUVCCAM::Camera_Get_VideoProperty(ZelCamVideoProperty property, long* value, bool*)
{
    if (hasNoCamera() || !value)
        return 1;
    long min = 0;
    long max = 0;
    // Yields the property's default, not its current value. Starting from *value leaves the
    // caller's number unchanged for properties that have no range.
    long def = *value;
    Camera_Get_VideoPropertyRane(property, &min, &max, &def);
    *value = def;
    return 0;
}

int CUVCCAM::Camera_Get_VideoPropertyCurrent(ZelCamVideoProperty property, long* value)
{
    if (hasNoCamera() || !value || !m_pControl)
        return 1;
    if (property != VideoProperty_ExposureTime && !isUnitControl(property) && !isSwitch(property))
        return 1;
    return readCurrentValue(m_pControl, property, value) ? 0 : 1;
}

int CUVCCAM::Camera_Set_VideoProperty(ZelCamVideoProperty property, long value, bool)
{
    if (hasNoCamera())
        return 1;
    // Without a control channel the request is dropped and still returns 0. The camera's answer is
    // not passed on either, so 0 does not prove that the value was taken.
    if (!m_pControl)
        return 0;
    if (property == VideoProperty_ExposureTime)
        ZelUVCCameraSet_VideoPropertyExposureTime(m_pControl, property, static_cast<int>(value), true);
    else if (isUnitControl(property) || isSwitch(property))
        ZelUVCCameraSet_VideoProperty(m_pControl, property, static_cast<short>(value), true);
    return 0;
}

}  // namespace uvcbridge
