// Null, closed and foreign handles, null outputs and out-of-range values.
#include "DemoCameraSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Preset in the outputs before a call that has to fail, so any write shows up as a changed value.
// As a double it is exactly 12345.0, so the stage position row can compare with == too. An
// unsigned char cannot hold it, so the AE target row uses 77 instead.
constexpr int kSentinel = 12345;

// One row of the table that the null-handle and closed-handle tests share. The handle is an
// argument, not a capture, so the same row runs against either kind. The result folds the return
// code and the untouched outputs into one bool, so a failure message names the call but not which
// of the two went wrong.
struct HandleCall {
    const char* name;
    // Calls the function with outputs preset to kSentinel; true when the call failed
    // and left every output as it was.
    std::function<bool(ZelCameraHandle)> failsCleanly;
};

// Wraps a function of the form int f(handle, int*) that reports failure as 1. Getters with other
// output types or several outputs have lambdas of their own in the table, because the pointer
// passed here is an int*.
template <typename Getter>
HandleCall intGetter(const char* name, Getter getter) {
    // The function pointer is captured by value, because the closure outlives this helper's
    // parameters.
    return {name, [getter](ZelCameraHandle h) {
                // Preset inside the lambda, so each run starts from the sentinel whatever an
                // earlier run left behind.
                int value = kSentinel;
                // The output is compared after the call has returned. A getter that returns 1 but
                // has zeroed the value still counts as a failure: 0 is not 12345.
                return getter(h, &value) == 1 && value == kSentinel;
            }};
}

// Binds the value now and takes the handle later. Give it a value that an open camera accepts: a
// refused value returns 1 as well and would hide a handle that got through. Hence brightness 10
// here against the refused 101 in the range test, or objective 4 against the refused 5.
template <typename Setter>
HandleCall setter(const char* name, Setter set, int value) {
    return {name, [set, value](ZelCameraHandle h) { return set(h, value) == 1; }};
}

// For the calls that fill a raw buffer and a header. Both outputs start out recognisable, the
// header all zero and the pixels all 7, and the width and the first byte are sampled afterwards.
template <typename Capture>
HandleCall still(const char* name, Capture capture) {
    return {name, [capture](ZelCameraHandle h) {
                // Sixteen bytes are enough only because the call has to refuse the handle before
                // it writes. A capture that went ahead would write a whole frame, so do not use
                // this row with an open camera.
                std::vector<unsigned char> raw(16, 7);
                BITMAPINFOHEADER header{};
                return capture(h, raw.data(), &header) == 1 && header.biWidth == 0 && raw[0] == 7;
            }};
}

// Builds the rows for both handle tests; a new function that takes a handle needs just one row
// here to be covered by both. Most rows expect the return value 1, but some functions signal
// failure differently: the ISP with a null pointer, the frame rates with a negative number, and
// the auto gain and USB speed queries with 0. The UnInit row would close an open camera, and the
// rows after it would then meet a closed handle.
std::vector<HandleCall> everyHandleCall() {
    return {
        {"Play", [](ZelCameraHandle h) { return ZelCamera_Play(h) == 1; }},
        {"Stop", [](ZelCameraHandle h) { return ZelCamera_Stop(h) == 1; }},
        {"UnInit", [](ZelCameraHandle h) { return ZelCamera_UnInit(h) == 1; }},
        {"ISP", [](ZelCameraHandle h) {
             // A complete 640 x 480 frame with a matching header, so the handle is the one thing
             // wrong with the call.
             RawFrame raw = uniformRaw(640, 480, 100, 100, 100);
             // The bit count is checked because the ISP gets the header by non-const pointer:
             // after a refusal it must still describe the 8-bit raw frame, not a processed
             // picture.
             return ZelCameraISP(h, raw.pixels.data(), &raw.header) == nullptr &&
                    raw.header.biBitCount == 8;
         }},
        setter("Set_Brightness", ZelCamera_Set_Brightness, 10),
        intGetter("Get_Brightness", ZelCamera_Get_Brightness),
        setter("Set_Contrast", ZelCamera_Set_Contrast, 120),
        intGetter("Get_Contrast", ZelCamera_Get_Contrast),
        setter("Set_Hue", ZelCamera_Set_Hue, 10),
        intGetter("Get_Hue", ZelCamera_Get_Hue),
        setter("Set_Saturation", ZelCamera_Set_Saturation, 120),
        intGetter("Get_Saturation", ZelCamera_Get_Saturation),
        setter("Set_Gamma", ZelCamera_Set_Gamma, 120),
        intGetter("Get_Gamma", ZelCamera_Get_Gamma),
        setter("Set_Monochrome", ZelCamera_Set_Monochrome, 1),
        intGetter("Get_Monochrome", ZelCamera_Get_Monochrome),
        setter("Set_HFlip", ZelCamera_Set_HFlip, 1),
        intGetter("Get_HFlip", ZelCamera_Get_HFlip),
        setter("Set_VFlip", ZelCamera_Set_VFlip, 1),
        intGetter("Get_VFlip", ZelCamera_Get_VFlip),
        setter("Set_AeState", ZelCamera_Set_AeState, 1),
        intGetter("Get_AeState", ZelCamera_Get_AeState),
        setter("Set_OnceWB", ZelCamera_Set_OnceWB, 1),
        intGetter("Get_OnceWB", ZelCamera_Get_OnceWB),
        setter("Set_ColorTemperature", ZelCamera_Set_ColorTemperature, 5000),
        intGetter("Get_ColorTemperature", ZelCamera_Get_ColorTemperature),
        setter("Set_AnalogGain", ZelCamera_Set_AnalogGain, 200),
        intGetter("Get_AnalogGain", ZelCamera_Get_AnalogGain),
        setter("Set_PowerFrequency", ZelCamera_Set_PowerFrequency, 2),
        intGetter("Get_PowerFrequency", ZelCamera_Get_PowerFrequency),
        setter("Set_ResolutionIndex", ZelCamera_Set_ResolutionIndex, 1),
        intGetter("Get_ResolutionIndex", ZelCamera_Get_ResolutionIndex),
        setter("Set_FrameSpeed", ZelCamera_Set_FrameSpeed, 2),
        intGetter("Get_FrameSpeed", ZelCamera_Get_FrameSpeed),
        intGetter("Get_StillResolutionIndex", ZelCamera_Get_StillResolutionIndex),
        intGetter("Get_ResolutionNumber", ZelCamera_Get_ResolutionNumber),
        intGetter("IsSupportROI", ZelCamera_IsSupportROI),
        {"Set_ExpoTime", [](ZelCameraHandle h) { return ZelCamera_Set_ExpoTime(h, 5000) == 1; }},
        {"Get_ExpoTime", [](ZelCameraHandle h) {
             // Exposure is 64 bits wide, so this getter cannot go through intGetter, which passes
             // a pointer to int.
             int64_t value = kSentinel;
             return ZelCamera_Get_ExpoTime(h, &value) == 1 && value == kSentinel;
         }},
        {"Get_ExpoTimeRange", [](ZelCameraHandle h) {
             // Both ends are preset and compared, so a call that fills in one end before it fails
             // is caught.
             int64_t low = kSentinel, high = kSentinel;
             return ZelCamera_Get_ExpoTimeRange(h, &low, &high) == 1 && low == kSentinel &&
                    high == kSentinel;
         }},
        {"Get_AnalogGainRange", [](ZelCameraHandle h) {
             int low = kSentinel, high = kSentinel;
             return ZelCamera_Get_AnalogGainRange(h, &low, &high) == 1 && low == kSentinel &&
                    high == kSentinel;
         }},
        {"Set_Gain", [](ZelCameraHandle h) { return ZelCamera_Set_Gain(h, 100, 100, 100) == 1; }},
        {"Get_Gain", [](ZelCameraHandle h) {
             // Three separate variables, so a write to a single channel shows.
             int r = kSentinel, g = kSentinel, b = kSentinel;
             return ZelCamera_Get_Gain(h, &r, &g, &b) == 1 && r == kSentinel && g == kSentinel &&
                    b == kSentinel;
         }},
        {"Set_AeTarget", [](ZelCameraHandle h) { return ZelCamera_Set_AeTarget(h, 100, 15) == 1; }},
        {"Get_AeTarget", [](ZelCameraHandle h) {
             // Any value that fits a byte will do, whereas 12345 would be cut to 57 and no longer
             // compare equal to kSentinel.
             unsigned char target = 77;
             return ZelCamera_Get_AeTarget(h, &target) == 1 && target == 77;
         }},
        {"Set_Sharpen", [](ZelCameraHandle h) { return ZelCamera_Set_Sharpen(h, 1, 60) == 1; }},
        {"Get_Sharpen", [](ZelCameraHandle h) {
             int enable = kSentinel, level = kSentinel;
             return ZelCamera_Get_Sharpen(h, &enable, &level) == 1 && enable == kSentinel &&
                    level == kSentinel;
         }},
        {"Get_ResolutionByIndex", [](ZelCameraHandle h) {
             // Index 0 leaves the handle as the reason for the refusal; the range test below uses
             // 5 as the index that is refused for its own sake.
             int width = kSentinel, height = kSentinel;
             return ZelCamera_Get_ResolutionByIndex(h, 0, &width, &height) == 1 &&
                    width == kSentinel && height == kSentinel;
         }},
        {"Set_WhiteBlanceCallback", [](ZelCameraHandle h) {
             return ZelCamera_Set_WhiteBlanceCallback(h, nullptr, nullptr) == 1;
         }},
        {"Get_CaptureFrameRate", [](ZelCameraHandle h) { return ZelCamera_Get_CaptureFrameRate(h) < 0; }},
        {"Get_DisplayFrameRate", [](ZelCameraHandle h) { return ZelCamera_Get_DisplayFrameRate(h) < 0; }},
        {"Get_SupportAutoGain", [](ZelCameraHandle h) { return ZelCamera_Get_SupportAutoGain(h) == 0; }},
        {"Get_UsbSpeedType", [](ZelCameraHandle h) { return ZelCamera_Get_UsbSpeedType(h) == 0; }},
        setter("Demo_SetFocus", ZelCamera_Demo_SetFocus, 10),
        intGetter("Demo_GetFocus", ZelCamera_Demo_GetFocus),
        setter("Demo_SetStageDrift", ZelCamera_Demo_SetStageDrift, 0),
        setter("Demo_SetObjective", ZelCamera_Demo_SetObjective, 4),
        intGetter("Demo_GetObjective", ZelCamera_Demo_GetObjective),
        setter("Demo_SetBlankSlide", ZelCamera_Demo_SetBlankSlide, 1),
        intGetter("Demo_GetBlankSlide", ZelCamera_Demo_GetBlankSlide),
        setter("Demo_SetLightOff", ZelCamera_Demo_SetLightOff, 1),
        intGetter("Demo_GetLightOff", ZelCamera_Demo_GetLightOff),
        still("Demo_AllInFocus", ZelCamera_Demo_AllInFocus),
        still("Demo_TrueSpecimen", ZelCamera_Demo_TrueSpecimen),
        {"Demo_SetStagePosition", [](ZelCameraHandle h) { return ZelCamera_Demo_SetStagePosition(h, 10, 10) == 1; }},
        {"Demo_SetStageVelocity", [](ZelCameraHandle h) { return ZelCamera_Demo_SetStageVelocity(h, 10, 0) == 1; }},
        {"Demo_GetStagePosition", [](ZelCameraHandle h) {
             double x = kSentinel, y = kSentinel;
             return ZelCamera_Demo_GetStagePosition(h, &x, &y) == 1 && x == kSentinel && y == kSentinel;
         }},
    };
}

TEST(ZelcamBadInput, NullHandleFailsEverywhereAndLeavesOutputs) {
    // The SDK is initialised with a camera present, so the refusals cannot be put down to a
    // missing initialisation or to an empty camera list.
    DemoSdk sdk(1);
    for (const HandleCall& call : everyHandleCall())
        EXPECT_TRUE(call.failsCleanly(nullptr)) << call.name;
}

// The camera facade keeps its handle after UnInit, so a closed handle must be as
// harmless as a null one.
TEST(ZelcamBadInput, ClosedHandleFailsEverywhereAndLeavesOutputs) {
    DemoSdk sdk(1);
    // Opened directly and not through OpenCamera, because the test has to close the handle itself
    // and go on using its value.
    ZelCameraHandle closed = ZelCamera_Init(0, nullptr, nullptr);
    // Fatal, since a null handle from here on would merely repeat the test above.
    ASSERT_NE(closed, nullptr);
    // The first close must succeed with 0. The table's UnInit row then closes the same handle a
    // second time and expects 1.
    ASSERT_EQ(ZelCamera_UnInit(closed), 0);
    for (const HandleCall& call : everyHandleCall())
        EXPECT_TRUE(call.failsCleanly(closed)) << call.name;
}

// The camera is open here, so the handle is good and each refusal has to come from the null
// pointer.
TEST(ZelcamBadInput, NullOutputPointersFail) {
    DemoSdk sdk(1);
    // Declared after the SDK, so it is destroyed first: the camera goes before the library is shut
    // down.
    OpenCamera camera;
    const ZelCameraHandle h = camera.handle();
    int value = 0;
    EXPECT_EQ(ZelCamera_Get_Brightness(h, nullptr), 1);
    EXPECT_EQ(ZelCamera_Get_ExpoTime(h, nullptr), 1);
    // One null among three outputs is enough to fail the call. The same variable can stand in for
    // the other two because its value is not looked at.
    EXPECT_EQ(ZelCamera_Get_Gain(h, &value, nullptr, &value), 1);
    EXPECT_EQ(ZelCamera_Get_Sharpen(h, nullptr, &value), 1);
    EXPECT_EQ(ZelCamera_Get_ResolutionByIndex(h, 0, &value, nullptr), 1);
    EXPECT_EQ(ZelCamera_Get_AeTarget(h, nullptr), 1);
    EXPECT_EQ(ZelCameraISP(h, nullptr, nullptr), nullptr);
    EXPECT_EQ(ZelCamera_Demo_GetFocus(h, nullptr), 1);
    EXPECT_EQ(ZelCamera_Demo_GetObjective(h, nullptr), 1);
    EXPECT_EQ(ZelCamera_Demo_GetBlankSlide(h, nullptr), 1);
    EXPECT_EQ(ZelCamera_Demo_GetLightOff(h, nullptr), 1);
    BITMAPINFOHEADER header{};
    // Room for a 2592 x 1944 frame at one byte per site, 5,038,848 bytes, so that in the last call
    // the null header is the only bad argument.
    std::vector<unsigned char> raw(size_t(2592) * 1944);
    EXPECT_EQ(ZelCamera_Demo_AllInFocus(h, nullptr, &header), 1);
    EXPECT_EQ(ZelCamera_Demo_TrueSpecimen(h, nullptr, &header), 1);
    EXPECT_EQ(ZelCamera_Demo_TrueSpecimen(h, raw.data(), nullptr), 1);
}

// Each row tries one value, many of them one step past a limit, such as brightness 101 or analog
// gain 99. The setter has to return 1 and the reading has to stay as it was. Comparing with the
// reading taken just before, not with a fixed number, keeps the test independent of the camera's
// defaults.
TEST(ZelcamBadInput, OutOfRangeValuesAreRefusedAndChangeNothing) {
    DemoSdk sdk(1);
    OpenCamera camera;
    const ZelCameraHandle h = camera.handle();
    // The closures take no arguments and capture the handle, which lets functions with different
    // signatures and output types share one table.
    const struct {
        const char* name;
        std::function<int()> set;
        // Reduces the setting to one int. With several outputs it returns the one under test, for
        // instance the red gain or the sharpen level. The rows whose reader returns a constant 0
        // have nothing to read back, so there the return code alone is tested.
        std::function<int()> read;
    } cases[] = {
        {"brightness 101", [h] { return ZelCamera_Set_Brightness(h, 101); },
         [h] { int v; ZelCamera_Get_Brightness(h, &v); return v; }},
        {"contrast -1", [h] { return ZelCamera_Set_Contrast(h, -1); },
         [h] { int v; ZelCamera_Get_Contrast(h, &v); return v; }},
        {"hue 181", [h] { return ZelCamera_Set_Hue(h, 181); },
         [h] { int v; ZelCamera_Get_Hue(h, &v); return v; }},
        {"saturation 201", [h] { return ZelCamera_Set_Saturation(h, 201); },
         [h] { int v; ZelCamera_Get_Saturation(h, &v); return v; }},
        {"gamma 0", [h] { return ZelCamera_Set_Gamma(h, 0); },
         [h] { int v; ZelCamera_Get_Gamma(h, &v); return v; }},
        {"monochrome 2", [h] { return ZelCamera_Set_Monochrome(h, 2); },
         [h] { int v; ZelCamera_Get_Monochrome(h, &v); return v; }},
        {"power frequency 3", [h] { return ZelCamera_Set_PowerFrequency(h, 3); },
         [h] { int v; ZelCamera_Get_PowerFrequency(h, &v); return v; }},
        {"resolution 5", [h] { return ZelCamera_Set_ResolutionIndex(h, 5); },
         [h] { int v; ZelCamera_Get_ResolutionIndex(h, &v); return v; }},
        {"frame speed 0", [h] { return ZelCamera_Set_FrameSpeed(h, 0); },
         [h] { int v; ZelCamera_Get_FrameSpeed(h, &v); return v; }},
        {"colour temperature 1499", [h] { return ZelCamera_Set_ColorTemperature(h, 1499); },
         [h] { int v; ZelCamera_Get_ColorTemperature(h, &v); return v; }},
        {"analog gain 99", [h] { return ZelCamera_Set_AnalogGain(h, 99); },
         [h] { int v; ZelCamera_Get_AnalogGain(h, &v); return v; }},
        {"exposure 0 us", [h] { return ZelCamera_Set_ExpoTime(h, 0); },
         [h] { int64_t v; ZelCamera_Get_ExpoTime(h, &v); return int(v); }},
        {"exposure 2^40 us", [h] { return ZelCamera_Set_ExpoTime(h, int64_t(1) << 40); },
         [h] { int64_t v; ZelCamera_Get_ExpoTime(h, &v); return int(v); }},
        {"AE target 0 (300 AND 0xFF would be 44)", [h] { return ZelCamera_Set_AeTarget(h, 0, 15); },
         [h] { unsigned char v; ZelCamera_Get_AeTarget(h, &v); return int(v); }},
        {"red gain 401", [h] { return ZelCamera_Set_Gain(h, 401, 100, 100); },
         [h] { int r, g, b; ZelCamera_Get_Gain(h, &r, &g, &b); return r; }},
        {"sharpen level 101", [h] { return ZelCamera_Set_Sharpen(h, 1, 101); },
         [h] { int e, l; ZelCamera_Get_Sharpen(h, &e, &l); return l; }},
        {"focus 20.1 um", [h] { return ZelCamera_Demo_SetFocus(h, ZELCAM_DEMO_FOCUS_MAX + 1); },
         [h] { int v; ZelCamera_Demo_GetFocus(h, &v); return v; }},
        {"focus -20.1 um", [h] { return ZelCamera_Demo_SetFocus(h, ZELCAM_DEMO_FOCUS_MIN - 1); },
         [h] { int v; ZelCamera_Demo_GetFocus(h, &v); return v; }},
        {"stage drift 2", [h] { return ZelCamera_Demo_SetStageDrift(h, 2); }, [] { return 0; }},
        {"objective X5", [h] { return ZelCamera_Demo_SetObjective(h, 5); },
         [h] { int v; ZelCamera_Demo_GetObjective(h, &v); return v; }},
        {"objective X0", [h] { return ZelCamera_Demo_SetObjective(h, 0); },
         [h] { int v; ZelCamera_Demo_GetObjective(h, &v); return v; }},
        {"blank slide 2", [h] { return ZelCamera_Demo_SetBlankSlide(h, 2); },
         [h] { int v; ZelCamera_Demo_GetBlankSlide(h, &v); return v; }},
        {"light off -1", [h] { return ZelCamera_Demo_SetLightOff(h, -1); },
         [h] { int v; ZelCamera_Demo_GetLightOff(h, &v); return v; }},
        {"resolution by index 5", [h] {
             // Named hh because h is the captured handle. The two sizes are not read afterwards;
             // the return code is the whole result of this row.
             int w, hh;
             return ZelCamera_Get_ResolutionByIndex(h, 5, &w, &hh);
         }, [] { return 0; }},
    };
    for (const auto& c : cases) {
        // Read anew for each row, so one row's failure does not spill over into the comparison of
        // the next.
        const int before = c.read();
        EXPECT_EQ(c.set(), 1) << c.name;
        EXPECT_EQ(c.read(), before) << c.name;
    }
}

// The header gives a wrong size while the buffer stays at 640 x 480, that is 307,200 bytes, so the
// pipeline has to refuse on the header alone, before it touches a pixel. For 5184 x 3888 it would
// otherwise read 20,155,392 bytes.
TEST(ZelcamBadInput, PipelineRefusesSizesTheSensorCannotDeliver) {
    DemoSdk sdk(1);
    OpenCamera camera;
    // Covers a width one off a real mode, an empty picture, a negative width, a negative height
    // (which in a bitmap header means rows stored top-down) and a size twice 2592 x 1944 each way.
    for (auto size : {std::make_pair(641, 480), std::make_pair(0, 0), std::make_pair(-640, 480),
                      std::make_pair(640, -480), std::make_pair(5184, 3888)}) {
        // Made anew for each size, because the ISP receives the pixels and the header through
        // non-const pointers.
        RawFrame raw = uniformRaw(640, 480, 100, 100, 100);
        raw.header.biWidth = size.first;
        raw.header.biHeight = size.second;
        EXPECT_EQ(ZelCameraISP(camera.handle(), raw.pixels.data(), &raw.header), nullptr)
            << size.first << "x" << size.second;
    }
}

}  // namespace
