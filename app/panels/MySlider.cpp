#include "MySlider.h"

#include <QWheelEvent>

void MySlider::wheelEvent(QWheelEvent* event)
{
    // Left unaccepted, so the scroll area around the panels scrolls instead.
    event->ignore();
}
