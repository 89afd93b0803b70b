// Public interface of libuvcbridge: UVC microscope cameras for Korvex.
//
// One class, UVCCamera, is a thin front over the library-wide capture engine
// and movie recorder. Every operation returns an int status (0 success,
// 1 failure or not supported) and never throws.
#ifndef UVCBRIDGE_UVCCAMERA_H
#define UVCBRIDGE_UVCCAMERA_H

#include <stdint.h>

#if defined(UVCBRIDGE_BUILDING_LIBRARY)
#define UVCBRIDGE_API __attribute__((visibility("default")))
#else
#define UVCBRIDGE_API
#endif

#ifndef KORVEX_BITMAPINFOHEADER_DEFINED
#define KORVEX_BITMAPINFOHEADER_DEFINED
typedef struct tagBITMAPINFOHEADER { uint32_t biSize; int32_t biWidth; int32_t biHeight; uint16_t biPlanes; uint16_t biBitCount; uint32_t biCompression; uint32_t biSizeImage; int32_t biXPelsPerMeter; int32_t biYPelsPerMeter; uint32_t biClrUsed; uint32_t biClrImportant; } BITMAPINFOHEADER;
#endif

// One attached, supported camera as listed by UVCCam_Get_DevList.
typedef struct _tag_UVCCameraInformation {
    int32_t nIndex;      // the index to pass to UVCCamInit
    int32_t nVendorID;   // USB vendor id of the camera's model
    int32_t nProductID;  // USB product id of the camera's model
    char szName[256];    // UTF-8, NUL-terminated
    char szPort[32];     // USB bus and ports, "1-2.3"; empty off USB
    char szSerial[64];   // USB serial number, UTF-8; empty when the camera has none
} UVCCameraInformation;

// Media-type record of the main program; the library never writes it.
typedef struct _tag_CameraDataFormat {
    int32_t nIndex;
    int32_t nWidth;
    int32_t nHeight;
    uint32_t nFourCC;
} CameraDataFormat;

// The running movie recording, or the last one once it has stopped.
typedef struct _tag_UVCRecordStatus {
    int32_t nRecording;     // 1 while recording
    int32_t nWriteFailed;   // 1 once a write error (disk full) has ended it
    int64_t nFramesTaken;   // frames taken; after stop, the frames the movie holds
    int64_t nFramesDropped; // frames dropped because the encoder fell behind
    int64_t nDurationMs;    // the movie's length so far; after stop, its length
} UVCRecordStatus;

// Results of UVCCamera::RepairRecordFile.
enum {
    UVCRecordRepair_Repaired = 0,     // now an ordinary movie of its complete part
    UVCRecordRepair_Failed = 1,       // left as it was
    UVCRecordRepair_NotNeeded = 2,    // not an unfinished movie
    UVCRecordRepair_RemovedEmpty = 3  // held not one complete frame: removed
};

// Results of UVCCamera::UVCCamPlay besides 0.
enum {
    UVCPlay_HeldByAnotherProgram = 2  // another program streams from the camera: nothing to show
};

// Video properties shared by every camera kind of the program.
typedef enum ZelCamVideoProperty {
    VideoProperty_Brightness = 0,
    VideoProperty_Contrast = 1,
    VideoProperty_Hue = 2,
    VideoProperty_Saturation = 3,
    VideoProperty_Sharpness = 4,
    VideoProperty_Gamma = 5,
    VideoProperty_Reserved6 = 6,
    VideoProperty_WhiteBalanceAuto = 7,
    VideoProperty_Reserved8 = 8,
    VideoProperty_Gain = 9,
    VideoProperty_RedGain = 10,
    VideoProperty_GreenGain = 11,
    VideoProperty_BlueGain = 12,
    VideoProperty_ExposureTarget = 13,
    VideoProperty_ExposureTime = 14,
    VideoProperty_OnePushWhiteBalance = 15,
    VideoProperty_ColorTemperature = 16,
    VideoProperty_Monochrome = 17,
    VideoProperty_PowerFrequency = 18,
    VideoProperty_HorizontalFlip = 19,
    VideoProperty_VerticalFlip = 20,
    VideoProperty_AutoExposure = 21
} ZelCamVideoProperty;

// Called on the capture thread for every frame: width x height BGRA pixels,
// rows top to bottom, valid only during the call. The result is ignored.
typedef int (*UVCFrameCallback)(int cameraIndex, unsigned char* pixels,
                                BITMAPINFOHEADER* header, void* context);

// Called on the library's watcher thread with event 1 when a supported camera
// was plugged in and 2 when one was removed. The result is ignored.
typedef int (*UVCDeviceEventCallback)(int event, void* context);

class UVCBRIDGE_API UVCCamera {
public:
    UVCCamera();
    ~UVCCamera();

    // Lifecycle and streaming.
    int InitializeAPI();
    int UnInitializeAPI();
    int UVCCam_Get_DevList(_tag_UVCCameraInformation* list, int* count);
    int UVCCamInit(int index, UVCFrameCallback callback, void* context);
    int UVCCamUnit();
    // UVCPlay_HeldByAnotherProgram when another program holds the camera, otherwise 0.
    int UVCCamPlay();
    int UVCCamStop();
    int UVCCamPause();
    int UVCPause();
    int UVCTearDownGraph();
    int UVCShowUVCProcessPropertyPages();
    int UVCShowVideoPropertyPages();
    int UVCShowCapPinPropertyPage();
    // Starts reporting cameras plugged in and out; a null callback stops it.
    // UnInitializeAPI stops it too.
    int UVCCam_Set_DeviceEventCall(UVCDeviceEventCallback callback, void* context);

    // Frame size and rates.
    int Camera_Get_ResolutionNumber(int* count);
    int Camera_Get_ResolutionByIndex(int index, int* width, int* height);
    int Camera_Get_ResolutionIndex(int* index);
    int Camera_Set_ResolutionIndex(int index);
    int Camera_Set_Resolution(int width, int height);
    int UVCSetPreviewSize(int width, int height);
    int Camera_Get_Resolution(int* width, int* height);
    int UVCGetPreviewSize(int* width, int* height);
    float Camera_Get_CaptureFrameRate();
    float Camera_Get_DisplayFrameRate();
    int UVCGetFrameRate(float* rate);
    int Camera_GetBitCount();

    // Kept for interface compatibility; they do no work.
    int Camera_Get_StillResolutionNumber(int* count);
    int Camera_Get_StillResolutionByIndex(int index, int* width, int* height);
    int Camera_Get_StillResolutionIndex(int* index);
    int Camera_Set_StillResolutionIndex(int index);
    int Gamera_Get_MediaTypes(_tag_CameraDataFormat* formats, int* count);
    int Gamera_Get_MediaTypeIndex(int* index);
    int Camera_Set_MediaTypeByIndex(int index);
    int CameraCaptureToBuf(unsigned char* buffer, int width, int height);
    int CameraDisplayRgb(unsigned char* buffer);

    // Video properties.
    int Camera_Get_VideoPropertyRane(ZelCamVideoProperty property, long* min, long* max, long* def);
    int Camera_Get_VideoProperty(ZelCamVideoProperty property, long* value, bool* flag);
    // What the camera holds now, read from it (the two above report model defaults);
    // 1 when the camera has no control channel or no such control.
    int Camera_Get_VideoPropertyCurrent(ZelCamVideoProperty property, long* value);
    int Camera_Set_VideoProperty(ZelCamVideoProperty property, long value, bool flag);
    int Camera_Set_VideoDefProperty(ZelCamVideoProperty property);

    // Movie recording of BGRA frames. StartRecord stamps each frame by when
    // it arrives, so the movie plays at true speed; StartRecordAtFixedRate
    // puts frames 1/fps apart, for pictures made into a movie afterwards.
    // StopRecord leaves an ordinary movie, or no file when no frame came.
    int StartRecord(char* path, int width, int height, float fps);
    int StartRecordAtFixedRate(char* path, int width, int height, float fps);
    int AddDataToRecord(char* pixels, int width, int height);
    int StopRecord();
    // Fills status; a write error shows here while recording.
    int GetRecordStatus(UVCRecordStatus* status);
    // Finishes a movie that a crash or a kill left unfinished at path: cut
    // back to its last complete fragment, with its header written.
    int RepairRecordFile(char* path);

private:
    int32_t m_nCameraIndex;
};

#endif
