#pragma once

#include <QSlider>

// A slider that ignores the mouse wheel, so scrolling the dock never changes a camera setting.
class MySlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
