#pragma once

#include "SettingsFixture.h"
#include "SimulatedCamera.h"

#include <uvcbridge/UVCCamera.h>

#include <memory>

// A real CameraHub as g_pCameraHub with the simulated WiFi camera opened, the way the
// main window opens it, so panels under test talk to the camera as in the program.
class WifiCameraFixture : public SettingsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera changes a parameter by itself (as automatic exposure would); returns
    // once Korvex has been told.
    void cameraChanges(int code, ZelCamVideoProperty property, int value);

    std::unique_ptr<SimulatedCamera> m_sim;

private:
    static int ignoreEvent(int, void*) { return 0; }
    static int ignoreParam(void*, int, int, int, int, int) { return 0; }
    static int ignoreFrame(int, unsigned char*, BITMAPINFOHEADER*, void*) { return 1; }
};
