/*
 * Draws a dashed grid and a crosshair over a zoomed picture. PaintGuides scales both the picture's
 * size and the grid spacing by the zoom, so the lines stay on the same picture points at any zoom.
 */
#include "ViewGuides.h"

#include <QPainter>

#include <cmath>

namespace {

// Alpha below 255 lets the picture show through the guides.
const QColor kGridColor(255, 255, 255, 140);
const QColor kCrosshairColor(255, 64, 64, 220);

// Positions c, c ± step, c ± 2 step ... inside [0, extent].
QVector<double> linesAround(double centre, double step, double extent)
{
    QVector<double> lines;
    // A zero step would divide by zero below and the loop would not advance.
    if (step <= 0)
        return lines;
    // Steps that fit before the centre. With extent 800 and step 75, the centre 400 has 5 before
    // it, so lines run from 25 through 400 to 775.
    const int before = int(std::floor(centre / step));
    for (double at = centre - before * step; at <= extent; at += step)
        lines << at;
    return lines;
}

void paintGrid(QPainter& painter, const QSizeF& view, double step)
{
    for (double x : linesAround(view.width() / 2, step, view.width()))
        painter.drawLine(QPointF(x, 0), QPointF(x, view.height()));
    for (double y : linesAround(view.height() / 2, step, view.height()))
        painter.drawLine(QPointF(0, y), QPointF(view.width(), y));
}

void paintCrosshair(QPainter& painter, const QSizeF& view)
{
    const QPointF centre(view.width() / 2, view.height() / 2);
    painter.drawLine(QPointF(0, centre.y()), QPointF(view.width(), centre.y()));
    painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), view.height()));
}

} // namespace

double GridSpacing(const QSize& picture)
{
    return std::min(picture.width(), picture.height()) / 8.0;
}

void PaintGuides(QPainter& painter, const ViewGuides& guides, const QSize& picture, double zoom, int lineWidth)
{
    if (!guides.any() || picture.isEmpty())
        return;
    const QSizeF view = QSizeF(picture) * zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (guides.grid) {
        painter.setPen(QPen(kGridColor, lineWidth, Qt::DashLine));
        paintGrid(painter, view, GridSpacing(picture) * zoom);
    }
    // Painted after the grid, whose centre lines it covers.
    if (guides.crosshair) {
        painter.setPen(QPen(kCrosshairColor, lineWidth));
        paintCrosshair(painter, view);
    }
    painter.restore();
}
