#pragma once

#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;

// A label's text laid out for one font. Shaping and measuring text is the dearest part
// of painting a label, so it is done again only when the text or the font changes, not
// on every paint or hit test. Position and zoom do not enter: labels are drawn in
// overlay pixels at whatever place the shape gives them.
class LabelLayout {
public:
    // Lays the text out anew when it or the font differs from the last call.
    void Update(const QString& strText, const QFont& font);
    // The text's box around the left end of its baseline, as QFontMetrics::boundingRect
    // gives it.
    const QRect& Bounds() const { return m_bounds; }
    // Draws the text with its baseline starting at ptBaseline, pixel for pixel as
    // QPainter::drawText would; the painter's font must be the one laid out for.
    void Draw(QPainter& painter, const QPoint& ptBaseline) const;

private:
    bool m_bLaidOut = false;
    QString m_strText;
    QFont m_font;
    QRect m_bounds;
    qreal m_dAscent = 0.0;
    QStaticText m_glyphs;
};
