/*
 * Opens a demo camera through a new global CameraHub and takes it down again after the test. The
 * environment variables are set before the hub exists; the hub then lists the cameras, selects one
 * and opens it, while play() starts it separately. TearDown goes the opposite way and puts the
 * globals and the environment back for the next test.
 */
#include "DemoCameraFixture.h"

#include "CameraGlobals.h"
#include "CameraHub.h"

void DemoCameraFixture::openCamera(int demoCameras, int listIndex, bool uvc, UVCFrameCallback onFrame)
{
    qputenv("KORVEX_DEMO_CAMERAS", QByteArray::number(demoCameras));
    if (uvc)
        qputenv("KORVEX_UVC_PLATFORM", "synthetic");
    g_pCameraHub = new CameraHub;
    g_pCameraHub->InitApi();
    g_pCameraHub->GetDevList(g_devList, &g_devCount);
    ASSERT_LT(listIndex, g_devCount);
    g_pCameraHub->SetDevInfo(g_devList[listIndex]);
    g_pCameraHub->GetDevInfo(&g_curDevInfo);
    g_pCameraHub->Open(onFrame, this);
}

void DemoCameraFixture::play()
{
    g_pCameraHub->Play();
}

void DemoCameraFixture::TearDown()
{
    // Still null when a test never opened a camera.
    if (g_pCameraHub) {
        g_pCameraHub->Stop();
        g_pCameraHub->Close();
        g_pCameraHub->UnInitApi();
        delete g_pCameraHub;
        g_pCameraHub = nullptr;
    }
    g_curDevInfo = CameraDeviceInfo{};
    qunsetenv("KORVEX_UVC_PLATFORM");
    qputenv("KORVEX_DEMO_CAMERAS", "1");
    SettingsFixture::TearDown();
}

int64_t DemoCameraFixture::cameraValue(ZelCamVideoProperty property)
{
    // A start value that no test expects, so a read that delivers nothing fails the comparison.
    int64_t value = -12345;
    g_pCameraHub->GetProperty(property, &value, nullptr);
    return value;
}

void DemoCameraFixture::setCameraValue(ZelCamVideoProperty property, int64_t value)
{
    g_pCameraHub->SetProperty(property, value, true);
}

int DemoCameraFixture::cameraResolutionIndex()
{
    int index = -1;
    g_pCameraHub->GetResolutionIndex(&index);
    return index;
}
