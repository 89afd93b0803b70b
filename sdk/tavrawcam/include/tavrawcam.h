/* libTavraWCam: client of a WiFi microscope camera.
 *
 * A device monitor watches one camera address and keeps the list of cameras found
 * there, each with its parameter table. A camera is opened by name; while it plays,
 * decoded frames (3 bytes per pixel, red first, rows top to bottom) reach the frame
 * callback on a thread of the library. The wire protocol is described in
 * docs/wifi-camera-protocol.md.
 *
 * Every function returns 0 on success and -1 on failure unless stated otherwise;
 * none of them throws. */
#ifndef TAVRAWCAM_H
#define TAVRAWCAM_H

#include <stdint.h>

#if defined(TAVRAWCAM_BUILDING_LIBRARY)
#define TAVRAWCAM_API __attribute__((visibility("default")))
#else
#define TAVRAWCAM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TAVRAWCAM_MAX_DEVICES 64
#define TAVRAWCAM_NAME_SIZE 284
#define TAVRAWCAM_PARAM_COUNT 19
#define TAVRAWCAM_MAX_RESOLUTIONS 8

/* Parameter codes of TavraWCam_SetPara and of the parameter table. */
enum TavraWCamParamCode {
    TAVRAWCAM_PARAM_HUE = 0,
    TAVRAWCAM_PARAM_SATURATION = 1,
    TAVRAWCAM_PARAM_BRIGHTNESS = 2,
    TAVRAWCAM_PARAM_CONTRAST = 3,
    TAVRAWCAM_PARAM_MONOCHROME = 4,
    TAVRAWCAM_PARAM_HFLIP = 5,
    TAVRAWCAM_PARAM_VFLIP = 6,
    TAVRAWCAM_PARAM_SHARPNESS = 7,
    TAVRAWCAM_PARAM_AUTO_EXPOSURE = 8,
    TAVRAWCAM_PARAM_EXPOSURE_TIME = 9, /* microseconds */
    TAVRAWCAM_PARAM_EXPOSURE_TARGET = 10,
    TAVRAWCAM_PARAM_GAIN = 11,
    TAVRAWCAM_PARAM_POWER_FREQUENCY = 12,
    TAVRAWCAM_PARAM_AUTO_WHITE_BALANCE = 13,
    TAVRAWCAM_PARAM_COLOR_TEMPERATURE = 14,
    TAVRAWCAM_PARAM_ONE_PUSH_WHITE_BALANCE = 15, /* set only */
    TAVRAWCAM_PARAM_RED_GAIN = 16,
    TAVRAWCAM_PARAM_BLUE_GAIN = 17,
    TAVRAWCAM_PARAM_GREEN_GAIN = 18,
    TAVRAWCAM_PARAM_RESOLUTION = 24 /* set only: value is the resolution index */
};

/* Device events. 0 and 3 mean the set of cameras changed. */
enum TavraWCamDeviceEvent {
    TAVRAWCAM_EVENT_ARRIVED = 0,
    TAVRAWCAM_EVENT_STREAM_STARTED = 1,
    TAVRAWCAM_EVENT_STREAM_STOPPED = 2,
    TAVRAWCAM_EVENT_REMOVED = 3
};

/* One entry of a device's parameter table. */
typedef struct TavraWCamParam {
    int32_t value;        /* current value */
    int32_t defaultValue; /* the camera's default */
    int32_t minimum;
    int32_t maximum;
} TavraWCamParam;

/* One device record: 1128 bytes, the parameter table at byte 284. */
typedef struct TavraWCamDeviceInfo {
    char szName[TAVRAWCAM_NAME_SIZE]; /* NUL-terminated */
    TavraWCamParam params[TAVRAWCAM_PARAM_COUNT];
    unsigned char reserved[540];
} TavraWCamDeviceInfo;

/* 18 int32: count, current index, eight widths, eight heights. */
typedef struct TavraWCamResolution {
    int32_t count;
    int32_t current;
    int32_t width[TAVRAWCAM_MAX_RESOLUTIONS];
    int32_t height[TAVRAWCAM_MAX_RESOLUTIONS];
} TavraWCamResolution;

typedef struct TavraWCamCamera TavraWCamCamera; /* opaque camera handle */

/* event: a TavraWCamDeviceEvent; value1..value4: further values, 0 unless the camera sent them. */
typedef void (*TavraWCamDeviceEventCallback)(void* context, int event, int value1, int value2,
                                             int value3, int value4);
/* code: a TavraWCamParamCode; value: its new value; value1..value3: further values. */
typedef void (*TavraWCamParamCallback)(void* context, int code, int value, int value1,
                                       int value2, int value3);
/* stream: always 0; rgb: width * height * 3 bytes, valid during the call; bytes: its size. */
typedef int (*TavraWCamFrameCallback)(void* context, int stream, unsigned char* rgb, int bytes,
                                      int width, int height);

/* Starts watching the camera at address ("host" or "host:port", port 80 by default).
 * Callbacks run on the monitor's thread. Only one monitor runs at a time. */
TAVRAWCAM_API int TavraWCam_InitCameraDeviceMonitorByIp(TavraWCamDeviceEventCallback eventCallback,
                                          TavraWCamParamCallback paramCallback, void* context,
                                          const char* address);
/* Stops the monitor started with this context; no callback runs after it returns.
 * Refused (-1) from inside one of the monitor's own callbacks. */
TAVRAWCAM_API int TavraWCam_UninitCameraDeviceMonitor(void* context);

/* Copies up to TAVRAWCAM_MAX_DEVICES records into table (room for that many is required). */
TAVRAWCAM_API int TavraWCam_GetCameraDeviceList(TavraWCamDeviceInfo* table, int* count);

/* Opens the listed camera of that name; null when it is not listed or no monitor runs. */
TAVRAWCAM_API TavraWCamCamera* TavraWCam_Init(const char* deviceName, TavraWCamFrameCallback frameCallback,
                                void* context);
TAVRAWCAM_API int TavraWCam_Play(TavraWCamCamera* camera, int mode);
/* Stops the stream; no frame callback runs after it returns. Refused (-1) from inside
 * the camera's own frame callback, as is TavraWCam_Uninit. */
TAVRAWCAM_API int TavraWCam_Stop(TavraWCamCamera* camera);
/* Stops and closes the camera; the handle is invalid afterwards. */
TAVRAWCAM_API int TavraWCam_Uninit(TavraWCamCamera* camera);

/* code 0 to 18, or 24 to select resolution index value (0 to 7); flag is 1. */
TAVRAWCAM_API int TavraWCam_SetPara(TavraWCamCamera* camera, int code, int value, unsigned char flag);
/* The camera's answer (or its failure to answer) is reused for up to a second, so a
 * burst of queries costs one request; TavraWCam_SetPara with code 24 asks afresh. */
TAVRAWCAM_API int TavraWCam_GetResolution(TavraWCamCamera* camera, TavraWCamResolution* info);

#ifdef __cplusplus
}
#endif

#endif /* TAVRAWCAM_H */
