#pragma once

#include <zelcam.h>

#include <QWidget>

class QLabel;
class QSlider;

// The demo camera's focus knob: moves its stage through the specimen's depth. Only the
// demo camera has one, so the window shows it only for that camera.
class DemoStage : public QWidget {
    Q_OBJECT
public:
    explicit DemoStage(QWidget* parent = nullptr);

    // The camera the knob drives, null for none; the knob takes the camera's focus.
    void setCamera(ZelCameraHandle camera);
    void setFocusCaption(const QString& caption);
    QSlider* focusSlider() const { return m_pSlider; }

private:
    void applyFocus(int tenthsOfMicrometre);
    void showFocus(int tenthsOfMicrometre);

    ZelCameraHandle m_hCamera = nullptr;
    QLabel* m_pCaption = nullptr;
    QLabel* m_pValue = nullptr;
    QSlider* m_pSlider = nullptr;
};
