/*
 * Connects the program to the WiFi camera SDK: a monitor reports cameras and parameter values, and
 * one opened camera delivers frames. Reports from the monitor are patched into the device table,
 * which the parameter getters read, while setters only queue a command. Resolution reports come
 * back from the command queue and are kept apart from the table. GetDeviceList has to fill the
 * table before Open, which looks the camera's name up there. The table and the resolution report
 * each have their own mutex because SDK or queue threads write them while other threads read.
 */
#include "WifiCameraBackend.h"

#include "SettingsStore.h"
#include "Logging.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace {

// The device monitor's notifications go to these process-wide slots, set by StartMonitor.
std::atomic<WifiDeviceEventCallback> g_wifiEventCallback{nullptr};
// Atomic because StartMonitor sets the slots on one thread while SDK and queue threads read them.
std::atomic<WifiParamCallback> g_wifiParamCallback{nullptr};
std::atomic<void*> g_wifiCallbackUser{nullptr};

// Used both to send a resolution choice and to announce a resolution report, so listeners can tell
// it from an ordinary parameter.
constexpr int kResolutionCode = TAVRAWCAM_PARAM_RESOLUTION;

bool isDeviceIndex(int index)
{
    return index >= 0 && index < WifiCameraBackend::kMaxDevices;
}

// Truncation toward zero; NaN and values outside int32 become INT32_MIN.
int32_t toSdkValue(double value)
{
    // The test is written as a negated range because every comparison with NaN is false, so NaN
    // lands here too; casting such values to int32_t would be undefined.
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    // Both 3.7 and -3.7 lose their fraction, giving 3 and -3.
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

WifiCameraBackend::~WifiCameraBackend()
{
    // A camera or monitor still running here would call back into a destroyed adapter;
    // the SDK ignores a handle or context that is no longer its own.
    closeCamera();
    TavraWCam_UninitCameraDeviceMonitor(this);
}

QString WifiCameraBackend::monitorAddress(QSettings* settings)
{
    // A variable holding only spaces is trimmed to nothing and counts as not set.
    const QByteArray fromEnvironment = qgetenv("KORVEX_WIFI_ADDRESS").trimmed();
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    const QString key = QStringLiteral("WifiAddress");
    if (settings) {
        const QVariant stored = SettingsStore::storedValue(*settings, key);
        if (!stored.isNull() && !stored.toString().trimmed().isEmpty())
            return stored.toString().trimmed();
        // Reached when the setting is absent or blank, so a blank stored address is overwritten
        // with the default too.
        settings->setValue(key, QString::fromLatin1(kDefaultAddress));
    }
    return QString::fromLatin1(kDefaultAddress);
}

int WifiCameraBackend::sdkParameterCode(ZelCamVideoProperty property)
{
    switch (property) {
    case VideoProperty_Hue: return TAVRAWCAM_PARAM_HUE;
    case VideoProperty_Saturation: return TAVRAWCAM_PARAM_SATURATION;
    case VideoProperty_Brightness: return TAVRAWCAM_PARAM_BRIGHTNESS;
    case VideoProperty_Contrast: return TAVRAWCAM_PARAM_CONTRAST;
    case VideoProperty_Monochrome: return TAVRAWCAM_PARAM_MONOCHROME;
    case VideoProperty_HorizontalFlip: return TAVRAWCAM_PARAM_HFLIP;
    case VideoProperty_VerticalFlip: return TAVRAWCAM_PARAM_VFLIP;
    case VideoProperty_Sharpness: return TAVRAWCAM_PARAM_SHARPNESS;
    case VideoProperty_AutoExposure: return TAVRAWCAM_PARAM_AUTO_EXPOSURE;
    case VideoProperty_ExposureTime: return TAVRAWCAM_PARAM_EXPOSURE_TIME;
    case VideoProperty_ExposureTarget: return TAVRAWCAM_PARAM_EXPOSURE_TARGET;
    case VideoProperty_Gain: return TAVRAWCAM_PARAM_GAIN;
    case VideoProperty_PowerFrequency: return TAVRAWCAM_PARAM_POWER_FREQUENCY;
    case VideoProperty_WhiteBalanceAuto: return TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE;
    case VideoProperty_ColorTemperature: return TAVRAWCAM_PARAM_COLOR_TEMPERATURE;
    case VideoProperty_OnePushWhiteBalance: return TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE;
    case VideoProperty_RedGain: return TAVRAWCAM_PARAM_RED_GAIN;
    case VideoProperty_BlueGain: return TAVRAWCAM_PARAM_BLUE_GAIN;
    case VideoProperty_GreenGain: return TAVRAWCAM_PARAM_GREEN_GAIN;
    default: return -1; // gamma and the reserved codes have no WiFi counterpart
    }
}

void WifiCameraBackend::ClearState()
{
    m_pCamera = nullptr;
}

void WifiCameraBackend::StartMonitor(WifiDeviceEventCallback eventCallback,
                                     WifiParamCallback paramCallback, void* user)
{
    // The slots are filled before the monitor starts, since its threads may report as soon as it
    // runs.
    g_wifiEventCallback = eventCallback;
    g_wifiParamCallback = paramCallback;
    g_wifiCallbackUser = user;
    const QByteArray address = monitorAddress(m_pSettings).toLocal8Bit();
    if (TavraWCam_InitCameraDeviceMonitorByIp(&WifiCameraBackend::onDeviceEvent,
                                              &WifiCameraBackend::onParameter, this,
                                              address.constData())
        != 0)
        qCWarning(lcCamera) << "WiFi camera monitor not started for" << address;
}

void WifiCameraBackend::StopMonitor()
{
    TavraWCam_UninitCameraDeviceMonitor(this);
    m_pCamera = nullptr;
}

int WifiCameraBackend::GetDeviceList(int* count)
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    int filled = 0;
    // A failed call or a count outside 0 to kMaxDevices is treated as no cameras, which keeps
    // every later index below m_nDeviceCount inside the array.
    if (TavraWCam_GetCameraDeviceList(m_devices, &filled) != 0 || filled < 0 || filled > kMaxDevices)
        filled = 0;
    m_nDeviceCount = filled;
    if (count)
        *count = filled;
    return filled;
}

// The returned pointer leads into m_devices, so its text lasts only until the table is next
// refreshed; copy it to keep it.
const char* WifiCameraBackend::GetDeviceName(int index) const
{
    std::lock_guard<std::mutex> lock(m_tableMutex);
    if (index < 0 || index >= m_nDeviceCount)
        return "";
    return m_devices[index].szName;
}

bool WifiCameraBackend::GetDeviceEntry(int index, WifiDeviceEntry* entry) const
{
    // The index is checked against the table's size, not the filled count, so a row past the
    // filled ones is copied as it stands.
    if (!isDeviceIndex(index) || !entry)
        return false;
    std::lock_guard<std::mutex> lock(m_tableMutex);
    *entry = m_devices[index];
    return true;
}

int WifiCameraBackend::Open(UVCFrameCallback frameCallback, void* user, int index)
{
    // A camera left open would keep streaming into this adapter; the SDK ignores a handle
    // that is already closed.
    closeCamera();
    // Counter, callback and user pointer are set before TavraWCam_Init receives onFrame, so the
    // frame thread finds them ready.
    frameRateStart(&m_frameRateCounter);
    m_fTickRate = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFrameCallback = frameCallback;
    m_pCallbackUser = user;
    m_nDeviceIndex = index;
    // The name is copied out under the lock so that m_tableMutex is not held during
    // TavraWCam_Init; the monitor may need it meanwhile. An index outside the filled rows leaves
    // the name empty, and Open then returns -1.
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_tableMutex);
        if (index >= 0 && index < m_nDeviceCount)
            name = m_devices[index].szName;
    }
    m_pCamera = name.empty() ? nullptr
                             : TavraWCam_Init(name.c_str(), &WifiCameraBackend::onFrame, this);
    if (!m_pCamera)
        return -1;
    {
        // Cleared before the queue exists, so the previous camera's list cannot show for this one
        // and the new camera's first report cannot be wiped.
        std::lock_guard<std::mutex> lock(m_resolutionMutex);
        m_resolution = TavraWCamResolution{};
    }
    // The handler runs on the queue's thread and uses this adapter, so the queue must be ended
    // before the adapter's members go; closeCamera does that.
    m_pCommands = std::make_unique<WifiCommandQueue>(
        m_pCamera, [this](const TavraWCamResolution& info) { storeResolution(info); });
    // Only asks for the list: until the answer reaches storeResolution, the resolution getters
    // report zeros.
    m_pCommands->fetchResolution();
    return 1;
}

void WifiCameraBackend::closeCamera()
{
    // Closing the camera cuts a request in flight, so the queue's thread ends at once.
    if (m_pCamera)
        TavraWCam_Uninit(m_pCamera);
    m_pCommands.reset();
}

int WifiCameraBackend::Close()
{
    // Closing first joins the SDK's frame thread, so no frame can reach a cleared callback.
    const int result = m_pCamera ? 1 : -1;
    closeCamera();
    m_pFrameCallback = nullptr;
    m_pCallbackUser = nullptr;
    return result;
}

int WifiCameraBackend::Play()
{
    return m_pCamera ? TavraWCam_Play(m_pCamera, 0) : -1;
}

int WifiCameraBackend::Stop()
{
    return m_pCamera ? TavraWCam_Stop(m_pCamera) : -1;
}

// Shared by the value and range getters: finds the property's entry in the open camera's table row
// and copies it under the lock. One-push white balance is refused because storeParameter keeps no
// value for it. On false, *entry is untouched.
bool WifiCameraBackend::readEntry(ZelCamVideoProperty property, TavraWCamParam* entry)
{
    const int code = sdkParameterCode(property);
    // Read once, so the index that is checked is the same one that is used.
    const int index = m_nDeviceIndex;
    if (code < 0 || code == TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE || !m_pCamera
        || !isDeviceIndex(index))
        return false;
    std::lock_guard<std::mutex> lock(m_tableMutex);
    *entry = m_devices[index].params[code];
    return true;
}

// Returns 1 even when nothing was read, leaving *value as it was, so callers must set it
// beforehand; CurrentValue tells the two cases apart.
int WifiCameraBackend::GetParameter(ZelCamVideoProperty property, double* value, bool* /*flag*/)
{
    TavraWCamParam entry{};
    if (value && readEntry(property, &entry))
        *value = entry.value;
    return 1;
}

std::optional<double> WifiCameraBackend::CurrentValue(ZelCamVideoProperty property)
{
    TavraWCamParam entry{};
    if (!readEntry(property, &entry))
        return std::nullopt;
    return entry.value;
}

// The three outputs are written together or not at all, and the result is 0 either way.
int WifiCameraBackend::GetParameterRange(ZelCamVideoProperty property, double* min, double* max,
                                         double* second)
{
    TavraWCamParam entry{};
    if (min && max && second && readEntry(property, &entry)) {
        *min = entry.minimum;
        *max = entry.maximum;
        *second = entry.defaultValue;
    }
    return 0;
}

// A result of 0 means queued, not applied: the table keeps the old value until the camera reports
// the new one through onParameter. A value of 12.9 is sent as 12.
int WifiCameraBackend::SetParameter(ZelCamVideoProperty property, bool flag, double value)
{
    const int code = sdkParameterCode(property);
    if (code < 0 || !m_pCommands || !isDeviceIndex(m_nDeviceIndex))
        return -1;
    m_pCommands->setParameter(code, toSdkValue(value), flag ? 1 : 0);
    return 0;
}

// The result is 1 whether the choice was queued or refused.
int WifiCameraBackend::SetResolutionIndex(int index)
{
    if (index < 0 || index >= kMaxResolutions || !m_pCommands)
        return 1;
    {
        // The choice shows at once; the camera's next report confirms or corrects it.
        std::lock_guard<std::mutex> lock(m_resolutionMutex);
        m_resolution.current = index;
    }
    m_pCommands->setParameter(kResolutionCode, index, 1);
    return 1;
}

// The getters ignore the result and rely on *info being zeroed first: without an open camera they
// give index 0, count 0 and sizes 0 by 0.
bool WifiCameraBackend::readResolution(TavraWCamResolution* info)
{
    *info = TavraWCamResolution{};
    if (!m_pCommands)
        return false;
    std::lock_guard<std::mutex> lock(m_resolutionMutex);
    *info = m_resolution; // zeroed until the camera has answered
    return true;
}

void WifiCameraBackend::storeResolution(const TavraWCamResolution& info)
{
    {
        // The lock ends before the callback runs, because a callback that asked for the resolution
        // would otherwise lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> lock(m_resolutionMutex);
        m_resolution = info;
    }
    if (const WifiParamCallback callback = g_wifiParamCallback)
        callback(g_wifiCallbackUser, kResolutionCode, info.current, 0, 0, 0);
}

int WifiCameraBackend::GetResolutionIndex(int* index)
{
    TavraWCamResolution info;
    readResolution(&info);
    if (index)
        *index = info.current;
    return 1;
}

int WifiCameraBackend::GetResolutionCount(int* count)
{
    TavraWCamResolution info;
    readResolution(&info);
    if (count)
        *count = info.count;
    return 1;
}

int WifiCameraBackend::GetResolutionByIndex(int index, int* width, int* height)
{
    // A bad index or null pointer leaves width and height unchanged, though the result is still 1.
    // The check uses the array size, not the camera's reported count.
    if (index < 0 || index >= kMaxResolutions || !width || !height)
        return 1;
    TavraWCamResolution info;
    readResolution(&info);
    *width = info.width[index];
    *height = info.height[index];
    return 1;
}

float WifiCameraBackend::GetFrameRate() const
{
    return m_fFrameRate;
}

void WifiCameraBackend::onDeviceEvent(void* /*context*/, int event, int, int, int, int)
{
    if (event != TAVRAWCAM_EVENT_ARRIVED && event != TAVRAWCAM_EVENT_REMOVED)
        return;
    // Arrival and removal both go out as event 1, so the listener has to read the device list
    // again to learn what changed.
    if (const WifiDeviceEventCallback callback = g_wifiEventCallback)
        callback(1, g_wifiCallbackUser);
}

void WifiCameraBackend::onParameter(void* context, int code, int value, int value1, int value2,
                                    int value3)
{
    auto* backend = static_cast<WifiCameraBackend*>(context);
    if (!backend)
        return;
    // Stored before the callback is told, so a listener that reads CurrentValue in response gets
    // the new value.
    backend->storeParameter(code, value);
    if (const WifiParamCallback callback = g_wifiParamCallback)
        callback(g_wifiCallbackUser, code, value, value1, value2, value3);
}

void WifiCameraBackend::storeParameter(int code, int value)
{
    if (code < 0 || code >= TAVRAWCAM_PARAM_COUNT || code == TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE)
        return;
    // A report names no device, so its value goes to the row last given to Open, or row 0 before
    // the first Open.
    const int index = m_nDeviceIndex;
    if (!isDeviceIndex(index))
        return;
    std::lock_guard<std::mutex> lock(m_tableMutex);
    m_devices[index].params[code].value = value;
}

int WifiCameraBackend::onFrame(void* context, int /*stream*/, unsigned char* rgb, int bytes,
                               int width, int height)
{
    auto* backend = static_cast<WifiCameraBackend*>(context);
    // Frames need three bytes per pixel: 1920 by 1080 takes 6220800 bytes, and a shorter buffer is
    // dropped. Widening to long long first keeps the product from overflowing int.
    if (!backend || !rgb || width <= 0 || height <= 0
        || static_cast<long long>(width) * height * 3 > bytes)
        return 0;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<uint32_t>(width) * height * 3;
    frameRateTick(&backend->m_frameRateCounter, &backend->m_fTickRate);
    // The tick works on a plain float; this atomic copy is what GetFrameRate reads from another
    // thread.
    backend->m_fFrameRate = backend->m_fTickRate;
    // The header lives on this stack frame, so the callback must copy it if it needs it after
    // returning.
    if (backend->m_pFrameCallback)
        backend->m_pFrameCallback(0, rgb, &header, backend->m_pCallbackUser);
    return 1;
}
