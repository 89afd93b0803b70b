#pragma once

#include <QSlider>
#include <QTest>

// Drags the handle to position the way QSlider's own mouse handling does, which no
// pixel-exact mouse path could do on a slider with thousands of steps.
inline void dragSlider(QSlider* slider, int position)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

// A left click on the groove at the end away from the handle: one page step, no drag.
inline void clickGrooveAwayFromHandle(QSlider* slider)
{
    const bool handleInLowerHalf = slider->value() - slider->minimum() < slider->maximum() - slider->value();
    const int x = handleInLowerHalf ? slider->width() - 4 : 4;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
}
