#pragma once

#include "DemoStageControl.h"

#include <QWidget>

class QLabel;
class QSlider;

// The demo camera's focus knob: moves its stage through the specimen's depth. Only the
// demo camera has one, so the window shows it only for that camera.
class DemoStage : public QWidget {
    Q_OBJECT
public:
    explicit DemoStage(QWidget* parent = nullptr);

    // The stage the knob drives, which may be none; the knob takes the stage's focus.
    void setStage(DemoStageControl stage);
    void setFocusCaption(const QString& caption);
    QSlider* focusSlider() const { return m_pSlider; }

private:
    void applyFocus(int tenthsOfMicrometre);
    void showFocus(int tenthsOfMicrometre);

    DemoStageControl m_stage;
    QLabel* m_pCaption = nullptr;
    QLabel* m_pValue = nullptr;
    QSlider* m_pSlider = nullptr;
};
