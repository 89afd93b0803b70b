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

namespace {

bool readSwitch(ZelCameraHandle camera, int (*get)(ZelCameraHandle, int*))
{
    int on = 0;
    if (camera)
        get(camera, &on);
    return on != 0;
}

void writeSwitch(ZelCameraHandle camera, int (*set)(ZelCameraHandle, int), bool on)
{
    if (camera)
        set(camera, on ? 1 : 0);
}

} // namespace

bool DemoStageControl::blankSlide() const
{
    return readSwitch(m_camera, ZelCamera_Demo_GetBlankSlide);
}

void DemoStageControl::setBlankSlide(bool blank) const
{
    writeSwitch(m_camera, ZelCamera_Demo_SetBlankSlide, blank);
}

bool DemoStageControl::lightOff() const
{
    return readSwitch(m_camera, ZelCamera_Demo_GetLightOff);
}

void DemoStageControl::setLightOff(bool off) const
{
    writeSwitch(m_camera, ZelCamera_Demo_SetLightOff, off);
}

void DemoStageControl::setObjective(int magnification) const
{
    if (m_camera)
        ZelCamera_Demo_SetObjective(m_camera, magnification);
}
