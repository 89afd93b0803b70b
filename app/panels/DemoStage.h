#pragma once

#include "DemoStageControl.h"

#include <QWidget>

class LanguageTexts;
class QCheckBox;
class QLabel;
class QSlider;
class StageMover;

// The demo camera's stage: a focus knob that moves it through the specimen's depth, the
// switches for flat-field references (blank slide, light off), and the controls that
// move it over the slide. Only the demo camera
// has one, so the window shows it only for that camera.
class DemoStage : public QWidget {
    Q_OBJECT
public:
    explicit DemoStage(QWidget* parent = nullptr);

    // The stage the controls drive, which may be none; they take the stage's state, and
    // the stage takes the objective last chosen.
    void setStage(DemoStageControl stage);
    void applyTexts(const LanguageTexts& texts);
    QSlider* focusSlider() const { return m_pSlider; }

    // The objective in use, by magnification (4 ... 100): the demo microscope shades its
    // field as that objective would.
    void setObjective(int magnification);

private:
    void applyFocus(int tenthsOfMicrometre);
    void showFocus(int tenthsOfMicrometre);

    DemoStageControl m_stage;
    int m_nObjective = 0;  // none chosen yet: the stage keeps its own
    QLabel* m_pCaption = nullptr;
    QLabel* m_pValue = nullptr;
    QSlider* m_pSlider = nullptr;
    QCheckBox* m_pBlankSlide = nullptr;
    QCheckBox* m_pLightOff = nullptr;
    StageMover* m_pMover = nullptr;
};
