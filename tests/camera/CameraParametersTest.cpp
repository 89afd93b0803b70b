/*
 * Checks that a camera's settings survive the way through the settings store and back. Each test
 * starts with one demo camera selected and opened, which also sets the key prefix its settings are
 * stored under. Values are then changed in the camera or the store, saved or loaded, and compared
 * on both sides.
 */
#include "CameraHubFixture.h"
#include "CameraParameters.h"
#include "SettingsStore.h"

#include <QSettings>

#include <map>

namespace {

const QStringList kSdkKeys = {"Hue", "Saturation", "Brightness", "Gamma", "Contrast", "AE", "Exp_Target",
                              "Exp_Time", "Gain", "Sharpness", "ColorMode", "FrameRate", "PowerFre", "VFlip",
                              "HFlip", "WB_R", "WB_B", "WB_G", "Color_Temp", "ResolutionIndex"};

// The properties compared before and after loading. The exposure time and frame rate are stored
// too but not compared here; the resolution is read separately.
const ZelCamVideoProperty kWatched[] = {
    VideoProperty_Hue, VideoProperty_Saturation, VideoProperty_Brightness, VideoProperty_Gamma,
    VideoProperty_Contrast, VideoProperty_AutoExposure, VideoProperty_ExposureTarget, VideoProperty_Gain,
    VideoProperty_Sharpness, VideoProperty_Monochrome, VideoProperty_PowerFrequency, VideoProperty_VerticalFlip,
    VideoProperty_HorizontalFlip, VideoProperty_RedGain, VideoProperty_GreenGain, VideoProperty_BlueGain,
    VideoProperty_ColorTemperature};

// A settings home of its own and the demo camera opened through the facade, as the
// camera list's selection does it.
class CameraParametersTest : public CameraHubFixture {
protected:
    void SetUp() override
    {
        // Set before the base class starts up, so that the one demo camera is there from the
        // beginning.
        qputenv("KORVEX_DEMO_CAMERAS", "1");
        CameraHubFixture::SetUp();
        int count = 0;
        g_pCameraHub->GetDevList(g_devList, &count);
        ASSERT_EQ(count, 1);
        select(g_devList[0]);
        g_pCameraHub->Open(&ignoreFrame, nullptr);
    }
    static int ignoreFrame(int, unsigned char*, BITMAPINFOHEADER*, void*) { return 1; }

    std::map<int, int64_t> cameraState() const
    {
        std::map<int, int64_t> state;
        for (ZelCamVideoProperty property : kWatched) {
            int64_t value = 0;
            g_pCameraHub->GetProperty(property, &value, nullptr);
            state[property] = value;
        }
        int index = -1;
        g_pCameraHub->GetResolutionIndex(&index);
        // The resolution index is no property, so it gets a key of its own that must stay clear of
        // the property numbers.
        state[1000] = index;
        return state;
    }
    int64_t property(ZelCamVideoProperty p) const
    {
        int64_t value = 0;
        g_pCameraHub->GetProperty(p, &value, nullptr);
        return value;
    }
};

} // namespace

TEST_F(CameraParametersTest, FirstSelectionStoresEveryKeyAndLeavesCameraAlone)
{
    ASSERT_EQ(g_cameraKeyPrefix, QStringLiteral("ZEL_CAM_500-5a43"));
    // The store is still empty, so loading has to take the values from the camera and write them
    // out without changing it.
    const auto before = cameraState();
    LoadCameraParameters(settings());
    EXPECT_EQ(cameraState(), before);
    settings().beginGroup(g_cameraKeyPrefix);
    QStringList stored = settings().childKeys();
    // Without this, the full keys read below would be looked up inside the group and not be found.
    settings().endGroup();
    stored.sort();
    QStringList expected = kSdkKeys;
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(settings().value(g_cameraKeyPrefix + "/Hue").toInt(), before.at(VideoProperty_Hue));
    EXPECT_EQ(settings().value(g_cameraKeyPrefix + "/ResolutionIndex").toInt(), before.at(1000));
}

TEST_F(CameraParametersTest, SavedParametersComeBackAfterRestart)
{
    g_pCameraHub->SetProperty(VideoProperty_Hue, 45, true);
    g_pCameraHub->SetProperty(VideoProperty_Monochrome, 1, true);
    g_pCameraHub->SetResolutionIndex(3);
    SaveCameraParameters(settings());
    restart();
    // Different values are set after the restart, so the expected ones can only come from the
    // store.
    g_pCameraHub->SetProperty(VideoProperty_Hue, 0, true);
    g_pCameraHub->SetProperty(VideoProperty_Monochrome, 0, true);
    g_pCameraHub->SetResolutionIndex(0);
    LoadCameraParameters(settings());
    EXPECT_EQ(property(VideoProperty_Hue), 45);
    EXPECT_EQ(property(VideoProperty_Monochrome), 1);
    int index = -1;
    g_pCameraHub->GetResolutionIndex(&index);
    EXPECT_EQ(index, 3);
}

// Text that is no number is no setting: the camera keeps its value, which replaces it.
TEST_F(CameraParametersTest, TextThatIsNoNumberKeepsTheCameraValue)
{
    g_pCameraHub->SetProperty(VideoProperty_Hue, 30, true);
    SaveCameraParameters(settings());
    // Converting this text to a number yields 0, so a result of 30 shows that it was rejected and
    // not applied as 0.
    settings().setValue(g_cameraKeyPrefix + "/Hue", "abc");
    LoadCameraParameters(settings());
    EXPECT_EQ(property(VideoProperty_Hue), 30);
    EXPECT_EQ(settings().value(g_cameraKeyPrefix + "/Hue").toInt(), 30);
}

TEST_F(CameraParametersTest, WithoutPrefixKeysLandAtTopLevel)
{
    // With no prefix the keys must not begin with a slash or an empty group: plain "Hue" has to
    // exist.
    g_cameraKeyPrefix.clear();
    SaveCameraParameters(settings());
    EXPECT_TRUE(settings().contains("Hue"));
    EXPECT_TRUE(settings().contains("ResolutionIndex"));
}
