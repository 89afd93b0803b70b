#pragma once

#include "SettingsFixture.h"

#include <QByteArray>

#include <cstdint>

#include <uvcbridge/UVCCamera.h>

// A real CameraHub as g_pCameraHub with one camera of the merged list opened, the way
// the main window opens it; panels under test talk to it as in the program.
class DemoCameraFixture : public SettingsFixture {
protected:
    void TearDown() override;

    // demoCameras USB SDK demo cameras (and the synthetic UVC camera when uvc is set)
    // are listed; the camera at listIndex is opened but not played.
    // onFrame receives its frames once played.
    void openCamera(int demoCameras, int listIndex, bool uvc = false,
                    UVCFrameCallback onFrame = &DemoCameraFixture::ignoreFrame);
    void play();

    static int64_t cameraValue(ZelCamVideoProperty property);
    static void setCameraValue(ZelCamVideoProperty property, int64_t value);
    static int cameraResolutionIndex();

private:
    static int ignoreFrame(int, unsigned char*, BITMAPINFOHEADER*, void*) { return 1; }
};
