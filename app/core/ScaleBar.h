#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "PictureScale.h"

class QImage;
class QPainter;

// The bar a reader of a picture recognises as its scale: a round length (1, 2 or 5 times a
// power of ten) covering about a fifth of the view, with its length and unit written on it.

enum class ScaleBarCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct ScaleBarStyle {
    ScaleBarCorner corner = ScaleBarCorner::BottomRight;
    QColor colour = Qt::white;
    int fontPixels = 16;
};

// A bar to draw: the scale of the picture under it and how it looks.
struct ScaleBarDrawing {
    PictureScale scale;
    ScaleBarStyle style;
};

struct ScaleBarLength {
    double length = 0.0; // in the unit below
    QString unit;        // as written on the bar: "µm", "mm", ...
    int pixels = 0;      // bar width in view pixels; 0: no bar
    QString label() const;
};

// The bar for a view viewWidth pixels wide, each of whose pixels covers unitsPerViewPixel
// of unit ("um", "mm", "cm", "inch", "dm"). Micrometres of a thousand and more are written
// in millimetres, millimetres below one in micrometres.
ScaleBarLength chooseScaleBar(double unitsPerViewPixel, const QString& unit, int viewWidth);

// Where the bar itself (without its text) lands in area for the given length and style.
QRect scaleBarRect(const QRect& area, int pixels, const ScaleBarStyle& style);

// Paints the bar into the corner of area that the style names; nothing without a scale.
void paintScaleBar(QPainter& painter, const QRect& area, const PictureScale& scale, double zoom,
                   const ScaleBarStyle& style);

// The same bar into a picture at its own scale (one picture pixel per view pixel).
void paintScaleBarOnPicture(QImage& picture, const PictureScale& scale, const ScaleBarStyle& style);
