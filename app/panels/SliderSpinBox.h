#pragma once

#include <QDoubleSpinBox>

class QSlider;

// How a slider's value reads to the user: one slider step is perStep units, shown with
// the given decimals; logarithmic boxes step through 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8
// times a power of ten, so short and long exposures are equally few steps away.
struct SliderUnit {
    double perStep = 1.0;
    int decimals = 0;
    bool logarithmic = false;
    QString suffix;
};

// The value n steps away from value on the logarithmic scale (n < 0 goes down).
double LogStep(double value, int steps);

// A spin box beside a camera-panel slider: it shows the slider's value in the slider's
// unit and range, and a typed value moves the slider as a drag would, so the panel
// writes the camera exactly as it does for the slider. It follows the slider's enabled
// state and visibility and takes the wheel only when it has the focus, like the wheel-proof slider.
class SliderSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    SliderSpinBox(QSlider* slider, const SliderUnit& unit);

    void stepBy(int steps) override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSliderRange();
    void showSliderValue(int value);
    void moveSlider(double value);

    QSlider* const m_pSlider;
    const SliderUnit m_unit;
};

// Puts a spin box beside every slider of a camera panel, in the unit its value label uses.
void AddSliderSpinBoxes(QWidget* panel);
