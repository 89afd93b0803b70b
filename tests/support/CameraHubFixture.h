#pragma once

#include "CameraGlobals.h"
#include "CameraHub.h"
#include "SettingsFixture.h"

// A settings home of its own and the process's camera hub, as the window makes it, for
// tests of what the facade stores; a test opens the camera it needs.
class CameraHubFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        g_pCameraHub = new CameraHub;
        g_pCameraHub->InitApi();
    }
    void TearDown() override
    {
        g_pCameraHub->Stop();
        g_pCameraHub->Close();
        g_pCameraHub->UnInitApi();
        delete g_pCameraHub;
        g_pCameraHub = nullptr;
        g_cameraKeyPrefix.clear();
        SettingsFixture::TearDown();
    }
    // Makes the camera the selected one, with its settings group.
    static void select(const CameraDeviceInfo& camera)
    {
        g_pCameraHub->SetDevInfo(camera);
        g_pCameraHub->GetDevInfo(&g_curDevInfo);
        g_cameraKeyPrefix = cameraKeyPrefixFor(g_curDevInfo);
    }
};
