#pragma once

#include <QSize>

class QPainter;

// Alignment guides drawn over a view: a crosshair through the picture's centre and a
// square grid centred on it. They belong to the view, not to the picture.
struct ViewGuides {
    bool crosshair = false;
    bool grid = false;
    bool any() const { return crosshair || grid; }
};

// Side of a grid cell in picture pixels: an eighth of the picture's shorter side.
double GridSpacing(const QSize& picture);

// Paints the guides over a picture shown zoom times its size; lineWidth is in painter pixels.
void PaintGuides(QPainter& painter, const ViewGuides& guides, const QSize& picture, double zoom, int lineWidth = 1);
