/*
 * Chooses, places and draws a scale bar. paintScaleBar turns scale and zoom into units per view
 * pixel, chooseScaleBar finds a round length and its width in pixels, scaleBarRect puts the bar
 * into its corner, and the label goes directly above it. Margin, thickness and font all follow
 * from the style's font size, so placing and drawing need the same style.
 */
#include "ScaleBar.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kViewFraction = 0.2;
// 10 is included so that a mantissa such as 9 can round up to the next decade instead of down to
// 5.
constexpr std::array<double, 4> kSteps{{1.0, 2.0, 5.0, 10.0}};

// The 1-2-5 value nearest to target on a logarithmic scale, so a bar is never off by more
// than the step between two round lengths.
double nearestRoundLength(double target)
{
    // target must be above zero for the logarithm, which chooseScaleBar ensures. For 38 the decade
    // is 10 and the mantissa 3.8, nearer to 5 than to 2 by ratio, so the result is 50.
    const double decade = std::pow(10.0, std::floor(std::log10(target)));
    const double mantissa = target / decade;
    double best = kSteps[0];
    for (double step : kSteps)
        if (std::abs(std::log(mantissa / step)) < std::abs(std::log(mantissa / best)))
            best = step;
    return best * decade;
}

QString writtenUnit(const QString& unit)
{
    return unit == QLatin1String("um") ? QStringLiteral("µm") : unit;
}

int barThickness(const ScaleBarStyle& style)
{
    return std::max(3, style.fontPixels / 4);
}

int margin(const ScaleBarStyle& style)
{
    return std::max(8, style.fontPixels);
}

QFont labelFont(const ScaleBarStyle& style)
{
    QFont font;
    font.setPixelSize(std::max(6, style.fontPixels));
    font.setBold(true);
    return font;
}

bool atTop(ScaleBarCorner corner)
{
    return corner == ScaleBarCorner::TopLeft || corner == ScaleBarCorner::TopRight;
}

bool atLeft(ScaleBarCorner corner)
{
    return corner == ScaleBarCorner::TopLeft || corner == ScaleBarCorner::BottomLeft;
}

// A shade that keeps the bar readable on pictures as bright or as dark as its colour.
QColor outlineFor(const QColor& colour)
{
    return colour.lightness() > 127 ? QColor(0, 0, 0, 160) : QColor(255, 255, 255, 160);
}

} // namespace

QString ScaleBarLength::label() const
{
    return QString::number(length, 'g', 6) + QLatin1Char(' ') + unit;
}

ScaleBarLength chooseScaleBar(double unitsPerViewPixel, const QString& unit, int viewWidth)
{
    // The negated comparison also rejects NaN. The default result has 0 pixels, which
    // paintScaleBar takes as nothing to draw.
    if (!(unitsPerViewPixel > 0.0) || viewWidth <= 0 || !std::isfinite(unitsPerViewPixel))
        return {};
    const double length = nearestRoundLength(unitsPerViewPixel * viewWidth * kViewFraction);
    // The width is worked out while length is still in the caller's unit; the changes below affect
    // only the label. At 4 um per pixel and a view of 1000, the target 800 becomes 1000 um, so 250
    // pixels labelled "1 mm".
    ScaleBarLength bar{length, writtenUnit(unit), int(std::lround(length / unitsPerViewPixel))};
    if (unit == QLatin1String("um") && length >= 1000.0) {
        bar.length = length / 1000.0;
        bar.unit = QStringLiteral("mm");
    } else if (unit == QLatin1String("mm") && length < 1.0) {
        bar.length = length * 1000.0;
        bar.unit = writtenUnit(QStringLiteral("um"));
    }
    return bar;
}

QRect scaleBarRect(const QRect& area, int pixels, const ScaleBarStyle& style)
{
    const int gap = margin(style);
    const int thickness = barThickness(style);
    const int textHeight = QFontMetrics(labelFont(style)).height();
    // QRect's right() is the last column inside, hence the + 1: in an area 800 wide from 0, a bar
    // of 200 with gap 16 starts at 584 and leaves 16 columns free.
    const int left = atLeft(style.corner) ? area.left() + gap : area.right() + 1 - gap - pixels;
    // The text sits above the bar in every corner, so a top bar goes below its text.
    const int top = atTop(style.corner) ? area.top() + gap + textHeight : area.bottom() + 1 - gap - thickness;
    return QRect(left, top, pixels, thickness);
}

void paintScaleBar(QPainter& painter, const QRect& area, const PictureScale& scale, double zoom,
                   const ScaleBarStyle& style)
{
    if (!scale.isKnown() || zoom <= 0.0)
        return;
    // At zoom 2 a view pixel covers half as many units, so the length shrinks as the view zooms in
    // and the bar keeps to about a fifth of the width.
    const ScaleBarLength bar = chooseScaleBar(scale.unitsPerPixel / zoom, scale.unit, area.width());
    if (bar.pixels <= 0)
        return;
    const QRect rect = scaleBarRect(area, bar.pixels, style);
    const QFont font = labelFont(style);
    const QFontMetrics metrics(font);
    const QString text = bar.label();
    const QRect textRect(rect.center().x() - metrics.horizontalAdvance(text) / 2 - 1,
                         rect.top() - metrics.height(), metrics.horizontalAdvance(text) + 2, metrics.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect.adjusted(-1, -1, 1, 1), outlineFor(style.colour));
    painter.fillRect(rect, style.colour);
    painter.setFont(font);
    painter.setPen(outlineFor(style.colour));
    // The shade goes down first, one pixel right and below, so that the text in the style's colour
    // lies on top of it.
    painter.drawText(textRect.translated(1, 1), Qt::AlignCenter, text);
    painter.setPen(style.colour);
    painter.drawText(textRect, Qt::AlignCenter, text);
    painter.restore();
}

void paintScaleBarOnPicture(QImage& picture, const PictureScale& scale, const ScaleBarStyle& style)
{
    if (!scale.isKnown() || picture.isNull())
        return;
    QPainter painter(&picture);
    paintScaleBar(painter, picture.rect(), scale, 1.0, style);
}
