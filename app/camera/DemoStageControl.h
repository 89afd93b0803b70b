#pragma once

#include <QPointF>

struct ZelCameraDevice;
class CameraHub;

// The demo camera's stage, for the panel that moves it: the facade's door to the calls
// only the demo camera has. Made for any other camera, or none, it controls nothing.
class DemoStageControl {
public:
    DemoStageControl() = default;
    // The stage of the camera hub has open.
    static DemoStageControl ofOpenCamera(const CameraHub& hub);

    bool exists() const { return m_camera != nullptr; }
    // Tenths of a micrometre; the stage's starting focus when there is no stage.
    int focus() const;
    void setFocus(int tenthsOfMicrometre) const;
    // The switches for flat-field references: the slide taken away (a blank field) and
    // the lamp off (a dark frame). Off when there is no stage.
    bool blankSlide() const;
    void setBlankSlide(bool blank) const;
    bool lightOff() const;
    void setLightOff(bool off) const;
    // The objective the demo microscope's field is shaded for, by magnification
    // (4, 10, 20, 40, 100); others are ignored.
    void setObjective(int magnification) const;
    // Where the stage stands over the slide, in micrometres: the specimen point at the
    // centre of the field; home (0, 0) when there is no stage.
    QPointF position() const;
    // Moves the stage by this much at once, stopping at the ends of its travel.
    void moveBy(QPointF micrometres) const;
    // Moves the stage steadily, in micrometres per second ((0, 0) stops it); faster than
    // the stage goes is taken as its top speed.
    void setVelocity(QPointF micrometresPerSecond) const;

private:
    explicit DemoStageControl(ZelCameraDevice* camera) : m_camera(camera) {}

    ZelCameraDevice* m_camera = nullptr;
};
