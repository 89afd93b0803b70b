/*
 * Turns the place of a held pointer into a vector from the pad's centre, never longer than 1, and
 * draws it as a knob. Press, move and release of the left button all end in deflectTo, which
 * stores the vector, schedules a repaint and emits it. Release feeds in the centre itself, so the
 * listener gets a zero vector.
 */
#include "StageDragPad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QPointF pointerOf(const QMouseEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position();
#else
    return event->localPos();
#endif
}

} // namespace

StageDragPad::StageDragPad(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(80, 80);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
}

double StageDragPad::radius() const
{
    // An 80 by 80 pad gives 80 / 2 - 4 = 36. The floor of 1 keeps the division in deflectTo valid
    // when the pad is squeezed to almost nothing.
    return std::max(1.0, std::min(width(), height()) / 2.0 - 4.0);
}

void StageDragPad::deflectTo(QPointF position)
{
    QPointF deflection = (position - QRectF(rect()).center()) / radius();
    const double length = std::hypot(deflection.x(), deflection.y());
    // Beyond the rim just the direction counts: at radius 36 a pointer 72 to the right gives (2,
    // 0), cut to (1, 0).
    if (length > 1.0)
        deflection /= length;
    // Dragging straight outwards past the rim changes nothing, so it neither repaints nor emits.
    if (deflection == m_deflection)
        return;
    m_deflection = deflection;
    update();
    emit deflectionChanged(deflection);
}

void StageDragPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double r = radius();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(centre, r, r);
    painter.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
    painter.drawLine(centre - QPointF(0, r), centre + QPointF(0, r));
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawEllipse(centre + m_deflection * r, r / 5, r / 5);
}

void StageDragPad::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setCursor(Qt::ClosedHandCursor);
    deflectTo(pointerOf(event));
}

void StageDragPad::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own; the held ones are in buttons().
    if (event->buttons() & Qt::LeftButton)
        deflectTo(pointerOf(event));
}

void StageDragPad::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    setCursor(Qt::OpenHandCursor);
    deflectTo(QRectF(rect()).center());
}
