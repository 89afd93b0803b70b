/*
 * libzelcam: C interface of the USB microscope camera SDK.
 *
 * This implementation is the demo camera: it lists simulated cameras, renders a
 * stained specimen beside a stage micrometer as a raw Bayer sensor frame and
 * processes it with a real image pipeline (ZelCameraISP).
 *
 * Conventions
 *  - Every function taking a ZelCameraHandle returns 0 on success and 1 on failure,
 *    unless noted. A null handle, a null output pointer or a value outside the
 *    documented range is a failure; outputs are then left unchanged.
 *  - No function throws; all are safe to call from C.
 *  - Property calls may come from any one control thread while frames are delivered
 *    on the camera's own frame thread.
 *
 * Demo cameras
 *  - KORVEX_DEMO_CAMERAS (read by ZelCamera_InitApi) sets how many simulated cameras
 *    are attached: default 1, 0 attaches none, at most ZELCAM_MAX_DEVICES.
 *  - The n-th camera attached since ZelCamera_InitApi (n from 1) is named
 *    "Demo Microscope Camera <n>", vendor id ZELCAM_DEMO_VENDOR_ID, product id
 *    ZELCAM_DEMO_PRODUCT_ID + n - 1. Every second camera (n even) runs in USB 2.0 mode:
 *    both link values are 1, the USB speed type is 1, the super frame speed (level 3)
 *    is refused, and large frames are slower. The others adjust gain in automatic
 *    exposure (ZelCamera_Get_SupportAutoGain), the USB 2.0 ones do not.
 *
 * Raw frames
 *  - 8 bits per pixel, Bayer mosaic RGGB (row 0: R G R G ..., row 1: G B G B ...),
 *    rows top first, width bytes per row.
 *  - The header handed to the frame callback describes the raw frame: biWidth,
 *    biHeight (positive; rows are still top first), biBitCount 8, biCompression
 *    ZELCAM_FOURCC_RGGB, biSizeImage width * height.
 *  - ZelCameraISP rewrites the header to describe the processed frame it returns
 *    (biBitCount 32, biCompression 0, biSizeImage width * height * 4), so the header
 *    can be passed on with the processed frame.
 *
 * Specimen scale
 *  - The stage micrometer has 10 um divisions; a long mark every 50 um and 100 um.
 *    Its pixels per division depend on the resolution (ZELCAM_PIXELS_PER_DIVISION_*).
 *    The scale lies horizontally below the centre of the field, 50 um under it.
 */
#ifndef KORVEX_ZELCAM_H
#define KORVEX_ZELCAM_H

#include <stdint.h>

#ifndef KORVEX_BITMAPINFOHEADER_DEFINED
#define KORVEX_BITMAPINFOHEADER_DEFINED
typedef struct tagBITMAPINFOHEADER { uint32_t biSize; int32_t biWidth; int32_t biHeight; uint16_t biPlanes; uint16_t biBitCount; uint32_t biCompression; uint32_t biSizeImage; int32_t biXPelsPerMeter; int32_t biYPelsPerMeter; uint32_t biClrUsed; uint32_t biClrImportant; } BITMAPINFOHEADER;
#endif

#if defined(_WIN32)
#define ZELCAM_API __declspec(dllexport)
#else
#define ZELCAM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Device list: ZelCamera_Get_DevList writes at most this many records. */
#define ZELCAM_MAX_DEVICES 64
#define ZELCAM_DEVICE_RECORD_SIZE 592
#define ZELCAM_DEVICE_NAME_OFFSET 200

#define ZELCAM_DEMO_VENDOR_ID 0x5A43
#define ZELCAM_DEMO_PRODUCT_ID 0x0500

/* 'RGGB' as a little-endian FourCC. */
#define ZELCAM_FOURCC_RGGB 0x42474752u

/* Device events passed to the event callback. */
#define ZELCAM_EVENT_ARRIVED 1
#define ZELCAM_EVENT_REMOVED 2

/* Frame speed levels. */
#define ZELCAM_FRAME_SPEED_NORMAL 1
#define ZELCAM_FRAME_SPEED_HIGH 2
#define ZELCAM_FRAME_SPEED_SUPER 3

/* USB speed types reported by ZelCamera_Get_UsbSpeedType. */
#define ZELCAM_USB_SPEED_USB2 1
#define ZELCAM_USB_SPEED_USB3 2

/* Resolution table of every demo camera, in index order. The last entry is a
 * region of interest: a 1:1 crop of the centre of the full sensor. */
#define ZELCAM_RESOLUTION_COUNT 5
/* index 0: 2592 x 1944, index 1: 1920 x 1080, index 2: 1280 x 960,
 * index 3: 640 x 480, index 4: 800 x 600 (region of interest)
 * Frames per second at frame speed 1 / 2 / 3:
 *   2592 x 1944: 5 / 10 / 15      1920 x 1080: 15 / 25 / 30
 *   1280 x 960: 20 / 30 / 45      640 x 480 and 800 x 600: 30 / 45 / 60
 * In USB 2.0 mode a frame of width * height bytes is limited to 40 MB/s. An exposure
 * longer than the frame time lowers the rate; automatic exposure keeps within the
 * frame time and raises gain first where it may (Get_SupportAutoGain). */
#define ZELCAM_DEFAULT_RESOLUTION_INDEX 2

/* Pixels per 10 um division of the stage micrometer, by resolution index. The full-sensor
 * modes (0 to 3) all show a field 256 um wide, so 2592 pixels make 101.25 per division;
 * the region of interest (4) is a crop at the full sensor's scale. */
#define ZELCAM_PIXELS_PER_DIVISION_0 101.25
#define ZELCAM_PIXELS_PER_DIVISION_1 75
#define ZELCAM_PIXELS_PER_DIVISION_2 50
#define ZELCAM_PIXELS_PER_DIVISION_3 25
#define ZELCAM_PIXELS_PER_DIVISION_4 101.25

/* Property ranges and defaults (int32 unless noted). */
#define ZELCAM_BRIGHTNESS_MIN (-100)
#define ZELCAM_BRIGHTNESS_MAX 100
#define ZELCAM_BRIGHTNESS_DEFAULT 0
#define ZELCAM_CONTRAST_MIN 0
#define ZELCAM_CONTRAST_MAX 256
#define ZELCAM_CONTRAST_DEFAULT 100
#define ZELCAM_HUE_MIN (-180)
#define ZELCAM_HUE_MAX 180
#define ZELCAM_HUE_DEFAULT 0
#define ZELCAM_SATURATION_MIN 0
#define ZELCAM_SATURATION_MAX 200
#define ZELCAM_SATURATION_DEFAULT 100
#define ZELCAM_GAMMA_MIN 1
#define ZELCAM_GAMMA_MAX 255
#define ZELCAM_GAMMA_DEFAULT 100        /* output = input ^ (100 / (2.2 * value)): 100 is
                                           the usual display encoding of linear light */
#define ZELCAM_CHANNEL_GAIN_MIN 10      /* channel gains in hundredths: 100 = 1.0 */
#define ZELCAM_CHANNEL_GAIN_MAX 400
#define ZELCAM_CHANNEL_GAIN_DEFAULT 100
#define ZELCAM_COLOR_TEMPERATURE_MIN 1500
#define ZELCAM_COLOR_TEMPERATURE_MAX 15000
#define ZELCAM_COLOR_TEMPERATURE_DEFAULT 6500 /* kelvin; 6500 = no correction */
#define ZELCAM_LAMP_COLOR_TEMPERATURE 3200    /* the simulated lamp: warm halogen */
#define ZELCAM_ANALOG_GAIN_MIN 100      /* analog gain in hundredths: 100 = 1x */
#define ZELCAM_ANALOG_GAIN_MAX 1600
#define ZELCAM_ANALOG_GAIN_DEFAULT 100
#define ZELCAM_EXPOSURE_MIN_US 100      /* exposure time, 64-bit microseconds */
#define ZELCAM_EXPOSURE_MAX_US 1000000
#define ZELCAM_EXPOSURE_DEFAULT_US 20000
#define ZELCAM_AE_TARGET_DEFAULT 120    /* mean raw level automatic exposure aims at */
#define ZELCAM_AE_TOLERANCE_DEFAULT 15
#define ZELCAM_SHARPEN_LEVEL_MIN 0
#define ZELCAM_SHARPEN_LEVEL_MAX 100
#define ZELCAM_SHARPEN_LEVEL_DEFAULT 50
/* Power frequency: 0 DC (no flicker avoidance), 1 50 Hz, 2 60 Hz. The simulated
 * lamp runs on 50 Hz mains and flickers at 100 Hz; with 1, automatic exposure keeps
 * exposures of 10 ms and more at whole multiples of 10 ms so no bands show. */
#define ZELCAM_POWER_FREQUENCY_DEFAULT 1

/* One device record of ZelCamera_Get_DevList: exactly 592 bytes.
 *   offset   0  int32 vendor id
 *   offset   4  int32 product id
 *   offset 200  char[384] NUL-terminated name
 *   offset 584  int32 link value: negotiated bus, 1 USB 2.0, 2 USB 3.x
 *   offset 588  int32 link value: streaming mode, 1 USB 2.0 bandwidth, 2 USB 3.x
 * Both link values 1 mean the camera runs in USB 2.0 mode. */
typedef struct ZelCameraDeviceRecord {
    int32_t nVendorID;
    int32_t nProductID;
    char reserved[ZELCAM_DEVICE_NAME_OFFSET - 8];
    char szName[584 - ZELCAM_DEVICE_NAME_OFFSET];
    int32_t nUsbInfo2; /* offset 584 */
    int32_t nUsbInfo1; /* offset 588 */
} ZelCameraDeviceRecord;

#ifdef __cplusplus
static_assert(sizeof(ZelCameraDeviceRecord) == ZELCAM_DEVICE_RECORD_SIZE, "record layout");
#else
_Static_assert(sizeof(ZelCameraDeviceRecord) == ZELCAM_DEVICE_RECORD_SIZE, "record layout");
#endif

/* An open camera. */
typedef struct ZelCameraDevice* ZelCameraHandle;

/* Device event (ZELCAM_EVENT_ARRIVED or ZELCAM_EVENT_REMOVED), called on an SDK thread. */
typedef int (*ZelCameraEventCallback)(int event, void* user);
/* One raw frame, called on the camera's frame thread; value is the device index the
 * camera was opened with. The frame and header are valid only during the call. */
typedef int (*ZelCameraFrameCallback)(int value, unsigned char* rawFrame,
                                      BITMAPINFOHEADER* header, void* user);
/* Result of a one-shot white balance, called on the frame thread: value is the
 * colour temperature setting (kelvin), red/green/blue the new channel gains. */
typedef int (*ZelCameraWhiteBalanceCallback)(int value, int red, int green, int blue,
                                             void* user);

/* Lifecycle. InitApi and UnInitApi may be called again; UnInitApi closes open cameras. */
ZELCAM_API int ZelCamera_InitApi(void);
ZELCAM_API int ZelCamera_UnInitApi(void);
ZELCAM_API int ZelCamera_Set_EventCall(ZelCameraEventCallback callback, void* user);
/* list: room for ZELCAM_MAX_DEVICES records. */
ZELCAM_API int ZelCamera_Get_DevList(ZelCameraDeviceRecord* list, int* count);

ZELCAM_API ZelCameraHandle ZelCamera_Init(int index, ZelCameraFrameCallback callback,
                                          void* user);
/* Stop and UnInit return only after the last frame callback returned. */
ZELCAM_API int ZelCamera_Play(ZelCameraHandle handle);
ZELCAM_API int ZelCamera_Stop(ZelCameraHandle handle);
ZELCAM_API int ZelCamera_UnInit(ZelCameraHandle handle);

/* Processes a raw frame of this camera into 4-byte pixels (blue, green, red, 255),
 * rows of width * 4 bytes, top first. The returned buffer belongs to the handle and
 * stays valid until the next call or UnInit. Null when the header does not give one
 * of the camera's resolutions. */
ZELCAM_API unsigned char* ZelCameraISP(ZelCameraHandle handle, unsigned char* rawFrame,
                                       BITMAPINFOHEADER* header);

/* Image properties. */
ZELCAM_API int ZelCamera_Set_Brightness(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Brightness(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Contrast(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Contrast(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Hue(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Hue(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Saturation(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Saturation(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Gamma(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Gamma(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Monochrome(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_Monochrome(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_HFlip(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_HFlip(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_VFlip(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_VFlip(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_Sharpen(ZelCameraHandle handle, int enable, int level);
ZELCAM_API int ZelCamera_Get_Sharpen(ZelCameraHandle handle, int* enable, int* level);

/* White balance. Set_OnceWB(1) starts a one-shot white balance that runs on the
 * next frame; Get_OnceWB reports 1 while it is pending. Set_OnceWB(0) cancels it. */
ZELCAM_API int ZelCamera_Set_Gain(ZelCameraHandle handle, int red, int green, int blue);
ZELCAM_API int ZelCamera_Get_Gain(ZelCameraHandle handle, int* red, int* green, int* blue);
ZELCAM_API int ZelCamera_Set_ColorTemperature(ZelCameraHandle handle, int kelvin);
ZELCAM_API int ZelCamera_Get_ColorTemperature(ZelCameraHandle handle, int* kelvin);
ZELCAM_API int ZelCamera_Set_OnceWB(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_OnceWB(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_WhiteBlanceCallback(ZelCameraHandle handle,
                                                 ZelCameraWhiteBalanceCallback callback,
                                                 void* user);

/* Exposure. While automatic exposure is on, exposure time (and analog gain, see
 * Get_SupportAutoGain) follow the AE target each frame. The target is held within
 * +/- tolerance / 2. */
ZELCAM_API int ZelCamera_Set_AeState(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_AeState(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Set_AeTarget(ZelCameraHandle handle, int target, int tolerance);
ZELCAM_API int ZelCamera_Get_AeTarget(ZelCameraHandle handle, unsigned char* target);
ZELCAM_API int ZelCamera_Set_ExpoTime(ZelCameraHandle handle, int64_t microseconds);
ZELCAM_API int ZelCamera_Get_ExpoTime(ZelCameraHandle handle, int64_t* microseconds);
ZELCAM_API int ZelCamera_Get_ExpoTimeRange(ZelCameraHandle handle, int64_t* minimum,
                                           int64_t* maximum);
ZELCAM_API int ZelCamera_Set_AnalogGain(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_AnalogGain(ZelCameraHandle handle, int* value);
ZELCAM_API int ZelCamera_Get_AnalogGainRange(ZelCameraHandle handle, int* minimum,
                                             int* maximum);
/* 1 when automatic exposure also adjusts the analog gain; 0 for a null handle. */
ZELCAM_API int ZelCamera_Get_SupportAutoGain(ZelCameraHandle handle);
ZELCAM_API int ZelCamera_Set_PowerFrequency(ZelCameraHandle handle, int value);
ZELCAM_API int ZelCamera_Get_PowerFrequency(ZelCameraHandle handle, int* value);

/* Resolution and timing. A resolution change while playing takes effect with the
 * next frame. The still resolution is the full sensor (index 0). */
ZELCAM_API int ZelCamera_Set_ResolutionIndex(ZelCameraHandle handle, int index);
ZELCAM_API int ZelCamera_Get_ResolutionIndex(ZelCameraHandle handle, int* index);
ZELCAM_API int ZelCamera_Get_StillResolutionIndex(ZelCameraHandle handle, int* index);
ZELCAM_API int ZelCamera_Get_ResolutionNumber(ZelCameraHandle handle, int* count);
ZELCAM_API int ZelCamera_Get_ResolutionByIndex(ZelCameraHandle handle, int index,
                                               int* width, int* height);
/* supported: set to 1, the last resolution is a region of interest. */
ZELCAM_API int ZelCamera_IsSupportROI(ZelCameraHandle handle, int* supported);
/* Levels 1 (normal) to 3 (super); 3 is refused in USB 2.0 mode. */
ZELCAM_API int ZelCamera_Set_FrameSpeed(ZelCameraHandle handle, int level);
ZELCAM_API int ZelCamera_Get_FrameSpeed(ZelCameraHandle handle, int* level);
/* Frames per second over the last second: frames captured by the sensor, and
 * frames processed by ZelCameraISP. -1 for a null handle. */
ZELCAM_API float ZelCamera_Get_CaptureFrameRate(ZelCameraHandle handle);
ZELCAM_API float ZelCamera_Get_DisplayFrameRate(ZelCameraHandle handle);
/* ZELCAM_USB_SPEED_USB2 or ZELCAM_USB_SPEED_USB3; 0 for a null handle. */
ZELCAM_API int ZelCamera_Get_UsbSpeedType(ZelCameraHandle handle);

/* Simulated hot-plug, for tests and demos. Both change the device list and then call
 * the event callback from an SDK thread (ZELCAM_EVENT_ARRIVED or _REMOVED).
 * AttachDemoCamera returns the new camera's index, or -1 when the list is full or the
 * API is not initialised. DetachDemoCamera removes the camera at that list index
 * (later cameras move up); an open handle of it stays valid but delivers no frames. */
ZELCAM_API int ZelCamera_AttachDemoCamera(void);
ZELCAM_API int ZelCamera_DetachDemoCamera(int index);

/* The demo stage, for tests and demos. The specimen is thick: its cells lie at several
 * depths (-6, -3, +3 and +6 um) and the stage micrometer at 0 um. Objects within 0.5 um
 * of the focus are sharp; farther ones blur more the farther they are. A new focus
 * takes effect with the next frame.
 * Focus in tenths of a micrometre, ZELCAM_DEMO_FOCUS_MIN .. ZELCAM_DEMO_FOCUS_MAX.
 * Drift 1 (the default) lets the stage wander by a few um as a real one does, 0 holds
 * it at rest.
 * AllInFocus writes the raw frame the camera would give with every depth in focus (the
 * current resolution, exposure and gain, the stage at rest, a steady lamp, no noise)
 * and its header, as for a frame; raw: room for the largest resolution. */
#define ZELCAM_DEMO_FOCUS_MIN (-200)
#define ZELCAM_DEMO_FOCUS_MAX 200
#define ZELCAM_DEMO_FOCUS_DEFAULT 0
ZELCAM_API int ZelCamera_Demo_SetFocus(ZelCameraHandle handle, int focus);
ZELCAM_API int ZelCamera_Demo_GetFocus(ZelCameraHandle handle, int* focus);
ZELCAM_API int ZelCamera_Demo_SetStageDrift(ZelCameraHandle handle, int drift);
ZELCAM_API int ZelCamera_Demo_AllInFocus(ZelCameraHandle handle, unsigned char* raw,
                                         BITMAPINFOHEADER* header);

/* The demo microscope's optics, for tests and demos. Light reaches the sensor unevenly,
 * as through a real microscope: cos^4 vignetting towards the corners, an off-centre lamp
 * with a gentle tilt, a colour cast towards the edge (red falls off slower and blue
 * faster than green) and the shadows of a few dust specks on the sensor, all fixed to
 * the sensor (the stage drifts beneath them) and all stronger at low magnification.
 * Objective: magnification 4, 10, 20, 40 or 100; only the shading follows it, the
 * specimen's scale stays as above. BlankSlide 1 takes the specimen (and the stage
 * micrometer) away, so the camera sees clear glass: a blank-field reference. LightOff 1
 * switches the lamp off: a dark reference, noise only. Each takes effect with the next
 * frame, and AllInFocus follows them.
 * TrueSpecimen writes what AllInFocus would give through ideal optics: the specimen lit
 * evenly by white light, every site as bright as clear glass lets the lamp's brightest
 * channel through, no dust, whatever the objective and the switches: the truth a
 * flat-field correction aims at, up to one brightness factor. */
#define ZELCAM_DEMO_OBJECTIVE_DEFAULT 10
ZELCAM_API int ZelCamera_Demo_SetObjective(ZelCameraHandle handle, int magnification);
ZELCAM_API int ZelCamera_Demo_GetObjective(ZelCameraHandle handle, int* magnification);
ZELCAM_API int ZelCamera_Demo_SetBlankSlide(ZelCameraHandle handle, int blank);
ZELCAM_API int ZelCamera_Demo_GetBlankSlide(ZelCameraHandle handle, int* blank);
ZELCAM_API int ZelCamera_Demo_SetLightOff(ZelCameraHandle handle, int off);
ZELCAM_API int ZelCamera_Demo_GetLightOff(ZelCameraHandle handle, int* off);
ZELCAM_API int ZelCamera_Demo_TrueSpecimen(ZelCameraHandle handle, unsigned char* raw,
                                           BITMAPINFOHEADER* header);

/* The demo slide and its stage, for tests and demos. The slide is many fields wide: the
 * stage travels ZELCAM_DEMO_STAGE_X_MIN_UM .. _X_MAX_UM and _Y_MIN_UM .. _Y_MAX_UM (23 x 20
 * fields of the full sensor). The stage position is the specimen point, in micrometres,
 * at the centre of the field (the region of interest looks 35 um below it); x grows to
 * the right of the picture and y downwards, so moving the stage by (dx, dy) moves the
 * picture's content by (-dx, -dy) times the pixels per micrometre (ZELCAM_PIXELS_PER_
 * DIVISION_* / 10), to the nearest even pixel. Home, (0, 0) and the default, shows the
 * smear beside the stage micrometer described above, in the slide's top left corner.
 * Beyond lie regions a few fields wide of smear, tissue section and bare glass, with
 * debris strewn over them, and a clear area of 700 x 600 um with nothing on it, centred
 * on ZELCAM_DEMO_CLEAR_AREA_X_UM, _Y_UM. The slide keeps its depths and optics as above.
 * SetStagePosition moves the stage there at once (a jump: no motion blur); positions
 * outside the travel, or not finite, are refused. GetStagePosition reads where it is now.
 * SetStageVelocity moves it continuously, in micrometres per second, each component
 * within -ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S .. +ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S; it stops
 * at the end of its travel, and (0, 0) stops it. A frame taken while the stage moves is
 * blurred along the motion by the distance it moved during the exposure. The slow
 * drift (SetStageDrift) comes on top and is not part of the position. */
#define ZELCAM_DEMO_STAGE_X_MIN_UM 0.0
#define ZELCAM_DEMO_STAGE_X_MAX_UM 6000.0
#define ZELCAM_DEMO_STAGE_Y_MIN_UM 0.0
#define ZELCAM_DEMO_STAGE_Y_MAX_UM 4000.0
#define ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S 5000.0
#define ZELCAM_DEMO_CLEAR_AREA_X_UM 3000.0
#define ZELCAM_DEMO_CLEAR_AREA_Y_UM 2000.0
ZELCAM_API int ZelCamera_Demo_SetStagePosition(ZelCameraHandle handle, double xUm, double yUm);
ZELCAM_API int ZelCamera_Demo_GetStagePosition(ZelCameraHandle handle, double* xUm, double* yUm);
ZELCAM_API int ZelCamera_Demo_SetStageVelocity(ZelCameraHandle handle, double xUmPerSecond,
                                               double yUmPerSecond);

#ifdef __cplusplus
}
#endif

#endif /* KORVEX_ZELCAM_H */
