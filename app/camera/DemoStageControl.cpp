/*
 * Drives the demo camera's stage through the SDK's ZelCamera_Demo_ calls. ofOpenCamera takes the
 * handle from the hub once, and the object holds nothing but that borrowed pointer, so getters ask
 * the camera anew on each call. With a null handle the setters do nothing and the getters return
 * their starting values.
 */
#include "DemoStageControl.h"

#include "CameraHub.h"

#include <zelcam.h>

#include <algorithm>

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

// Both switches share this null check by passing their SDK getter in; without a camera the initial
// 0 stays and reads as false.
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

QPointF DemoStageControl::position() const
{
    double x = 0.0, y = 0.0;
    if (m_camera)
        ZelCamera_Demo_GetStagePosition(m_camera, &x, &y);
    return {x, y};
}

void DemoStageControl::moveBy(QPointF micrometres) const
{
    if (!m_camera)
        return;
    const QPointF to = position() + micrometres;
    // Each axis is clamped by itself, so a move that hits the end in x still goes its full way in
    // y.
    ZelCamera_Demo_SetStagePosition(m_camera,
                                    std::clamp(to.x(), ZELCAM_DEMO_STAGE_X_MIN_UM, ZELCAM_DEMO_STAGE_X_MAX_UM),
                                    std::clamp(to.y(), ZELCAM_DEMO_STAGE_Y_MIN_UM, ZELCAM_DEMO_STAGE_Y_MAX_UM));
}

void DemoStageControl::setVelocity(QPointF micrometresPerSecond) const
{
    if (!m_camera)
        return;
    // The limit holds in both directions: a speed below the negative maximum becomes the negative
    // maximum, and 0 passes unchanged.
    const auto limited = [](double speed) {
        return std::clamp(speed, -ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S, ZELCAM_DEMO_STAGE_SPEED_MAX_UM_S);
    };
    ZelCamera_Demo_SetStageVelocity(m_camera, limited(micrometresPerSecond.x()), limited(micrometresPerSecond.y()));
}
