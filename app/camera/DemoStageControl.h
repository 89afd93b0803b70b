#pragma once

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

private:
    explicit DemoStageControl(ZelCameraDevice* camera) : m_camera(camera) {}

    ZelCameraDevice* m_camera = nullptr;
};
