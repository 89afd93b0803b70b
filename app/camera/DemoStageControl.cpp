/*
 * Forwards focus reads and writes to the camera handle taken from the hub, and makes no SDK call
 * when that handle is null.
 */
#include "DemoStageControl.h"

#include "CameraHub.h"

#include <zelcam.h>

DemoStageControl DemoStageControl::ofOpenCamera(const CameraHub& hub)
{
    return DemoStageControl(hub.demoCamera());
}

int DemoStageControl::focus() const
{
    int focus = ZELCAM_DEMO_FOCUS_DEFAULT;
    if (m_camera)
        ZelCamera_Demo_GetFocus(m_camera, &focus);
    return focus;
}

void DemoStageControl::setFocus(int tenthsOfMicrometre) const
{
    if (m_camera)
        ZelCamera_Demo_SetFocus(m_camera, tenthsOfMicrometre);
}
